// Scrolling as a person steers it: the keys held for times of the machine's clock, which the
// test moves, so that the lines a tap and a held key move are counted exactly however busy the
// host is. A key script and the drawing itself are not paced.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/fake_clock.h"
#include "support/tall_picture.h"
#include "support/test_machine.h"

namespace {

using machine::HostKey;
using std::chrono::milliseconds;

// Follows the picture line at the top of the screen from the board's origin, which the frame
// wraps, at every call of the program, and each time the program waits for a key notes it and
// presses the next key: a special key held for its time, or a character key followed by
// another key ('x') after its time, which ends the number keys' scrolling. ESC after the last.
class TimedPerson final : public machine::FrontEnd {
public:
    struct Press {
        HostKey key;
        uint8_t character;
        milliseconds time;
    };
    TimedPerson(machine::MachineClock& clock, std::vector<Press> presses) : clock_(clock), presses_(std::move(presses)) {}

    void poll(machine::Machine& m) override {
        if (origin_ >= 0) follow_top(m);  // from the Viewer's start on
        if (!pressing_ || clock_.now() < until_) return;
        pressing_ = false;
        if (press_.key == HostKey::character)
            m.keyboard.key_down(HostKey::character, 'x');
        else
            m.keyboard.key_up(press_.key);
    }
    void wait_for_key(machine::Machine& m) override {
        follow_top(m);
        tops.push_back(top_);
        if (next_ == presses_.size()) {
            m.keyboard.key_down(HostKey::character, 0x1B);
            return;
        }
        press_ = presses_[next_++];
        m.keyboard.key_down(press_.key, press_.character);
        pressing_ = true;
        until_ = clock_.now() + press_.time;
    }
    bool driven_by_person() const override { return true; }

    std::vector<int> tops;  // the top line at every wait for a key

private:
    // The view starts at the bottom of the 3,000-line picture; between two calls it moves less
    // than half a frame.
    void follow_top(const machine::Machine& m) {
        const int frame_lines = m.board.display().frame_lines;
        const int origin = m.board.display().origin_y;
        if (origin_ < 0) {
            EXPECT_EQ(origin, 2600 % frame_lines);
            top_ = 2600;
        } else {
            top_ += (origin - origin_ + frame_lines + frame_lines / 2) % frame_lines - frame_lines / 2;
        }
        origin_ = origin;
    }

    machine::MachineClock& clock_;
    int origin_ = -1;
    int top_ = 0;
    std::vector<Press> presses_;
    size_t next_ = 0;
    bool pressing_ = false;
    Press press_{};
    machine::MachineClock::Duration until_{};
};

class SteeredScrolling : public testing::Test {
protected:
    void SetUp() override {
        test_support::add_tall_picture(t);
        t.machine.clock = &clock;
    }
    // The lines each press moved the view up, the first starting at the bottom of the picture.
    std::vector<int> lines_moved(const std::vector<TimedPerson::Press>& presses, const char* pattern = "PIC") {
        TimedPerson person(clock, presses);
        t.machine.front_end = &person;
        EXPECT_EQ(t.run({pattern}), 0) << t.output();
        t.machine.front_end = nullptr;
        std::vector<int> moved;
        for (size_t i = 1; i < person.tops.size(); ++i) moved.push_back(person.tops[i - 1] - person.tops[i]);
        return moved;
    }

    test_support::TestMachine t;
    test_support::FakeClock clock;
};

TEST_F(SteeredScrolling, ATapMovesAFewLinesAndAHeldKeyAboutFiveHundredASecond) {
    const std::vector<int> moved = lines_moved({
        {HostKey::up, 0, milliseconds(40)},
        {HostKey::up, 0, milliseconds(99)},
        {HostKey::up, 0, milliseconds(1000)},
        {HostKey::up, 0, milliseconds(2000)},
    });
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_GE(moved[0], 1);
    EXPECT_LE(moved[1], 8) << "a tap under a tenth of a second";
    EXPECT_LT(moved[0], moved[1]);
    EXPECT_GE(moved[2], 300) << "a held second";
    EXPECT_LE(moved[2], 600);
    // Steady: the second second of a hold in the same bounds, without the first's single steps.
    const int second_second = moved[3] - moved[2];
    EXPECT_GE(second_second, moved[2]);
    EXPECT_LE(second_second, 600);
}

TEST_F(SteeredScrolling, AHeldKeyCrossesThreeThousandLinesInFiveToTenSeconds) {
    EXPECT_LT(lines_moved({{HostKey::up, 0, milliseconds(5000)}}), std::vector<int>{2600})
        << "not at the top after five seconds";
    EXPECT_EQ(lines_moved({{HostKey::up, 0, milliseconds(10000)}}), std::vector<int>{2600}) << "the top within ten";
}

TEST_F(SteeredScrolling, TheNumberKeysScrollAtTheSamePace) {
    const std::vector<int> held = lines_moved({{HostKey::up, 0, milliseconds(1000)}});
    const std::vector<int> number = lines_moved({{HostKey::character, '8', milliseconds(1000)}});
    ASSERT_EQ(held.size(), 1u);
    ASSERT_EQ(number.size(), 1u);
    EXPECT_NEAR(number[0], held[0], 8);
}

TEST_F(SteeredScrolling, AKeyScriptAndTheDrawingAreNotPaced) {
    std::string error;
    ASSERT_TRUE(t.machine.key_script.load("up:500", error)) << error;
    lines_moved({});
    const auto& display = t.machine.board.display();
    EXPECT_EQ(display.origin_y, (2600 - 500) % display.frame_lines);
    EXPECT_EQ(clock.sleeps, 0);

    // Two files, the second drawn after the Viewer of the first ended on space: its status
    // checks, once a band, do not wait for the retrace.
    t.machine.key_script = {};
    t.add_file("PIC2.jpg", test_support::read_file(t.directory + "/PIC.jpg"));
    lines_moved({{HostKey::character, ' ', milliseconds(0)}}, "PIC*");
    EXPECT_EQ(clock.sleeps, 0);
}

}  // namespace
