// Every way a run of a tall photo can end, normal or fatal: the nine special keys send what the
// user had given them before the run, the text display is on where the program switches it
// back, and no page of expanded memory stays allocated.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "end_to_end/scripted_person.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

using Assignment = std::array<uint8_t, 6>;
constexpr uint16_t FIRST_KEY_NUMBER = 0x15;
constexpr uint16_t LAST_KEY_NUMBER = 0x1D;

std::string photo(int width, int height, unsigned seed = 5) {
    test_support::EncodeOptions options;
    options.width = width;
    options.height = height;
    return test_support::encode_jpeg(options, test_support::test_pattern(width, height, 3, seed));
}

// 640 x 1200 in a 640 x 808 frame: the top 392 lines go to the line store while it is drawn.
const std::string& tall_photo() {
    static const std::string jpeg = photo(640, 1200);
    return jpeg;
}

// The tall photo with a marker four fifths into its entropy-coded data, or cut off there.
std::string with_marker_in_the_data() {
    std::string jpeg = tall_photo();
    size_t at = jpeg.size() * 4 / 5;
    while (jpeg[at - 1] == '\xFF') ++at;
    return jpeg.insert(at, "\xFF\xC4");
}
std::string cut_short() { return tall_photo().substr(0, tall_photo().size() * 4 / 5); }

// Breaks in at the program's nth console status check; the scan driver makes one per band of
// 16 lines, so the 60th comes while line 944 is drawn.
class BreakAtStatusCheck : public machine::FrontEnd {
public:
    explicit BreakAtStatusCheck(int n) : left_(n) {}
    void poll(machine::Machine& m) override {
        if (--left_ == 0) m.break_pending = true;
    }
    void wait_for_key(machine::Machine& m) override { m.keyboard.key_down(machine::HostKey::character, ' '); }

private:
    int left_;
};

struct WayOut {
    const char* name;
    std::string file;
    std::vector<std::string> options;
    // Sets the machine up; may give it a front end, which lives as long as the run.
    std::function<std::unique_ptr<machine::FrontEnd>(machine::Machine&)> prepare;
    int code;
    std::string last_text;  // what the output ends with
    bool store_used;  // lines went into the line store before the end
};

std::unique_ptr<machine::FrontEnd> keys(machine::Machine& m, const char* script) {
    std::string error;
    EXPECT_TRUE(m.key_script.load(script, error)) << error;
    return nullptr;
}

std::unique_ptr<machine::FrontEnd> person(const char* script, std::function<void(int)> at_stop) {
    return std::make_unique<test_support::ScriptedPerson>(script, std::move(at_stop));
}

std::vector<WayOut> ways_out() {
    const std::string mapping_failed = "ＥＭＳの割り当てに失敗しました。\n";
    return {
        {"space in the Viewer", tall_photo(), {}, [](machine::Machine& m) { return keys(m, "up:500 space"); }, 0, "\a", true},
        {"ESC in the Viewer", tall_photo(), {}, [](machine::Machine& m) { return keys(m, "esc"); }, 0, "\a", true},
        {"no Viewer", tall_photo(), {"-w0"}, nullptr, 0, "画像サイズ = 640 X 1200\n", false},
        {"a marker in the data", with_marker_in_the_data(), {}, nullptr, 3, "データ中にマーカー(C4)が現れました。\n", true},
        {"the end of the file in the data", cut_short(), {}, nullptr, 3, "ＪＰＥＧファイルが途中で終りました。\n", true},
        {"no band memory for the second image", photo(64, 16) + photo(2000, 16, 6), {"-y"},
         [](machine::Machine& m) {
             m.heap.limit_bytes = 50000;
             return nullptr;
         },
         4, "メモリーが足りません。\n", false},
        {"no board", tall_photo(), {},
         [](machine::Machine& m) {
             m.bus.detach(m.board);
             return nullptr;
         },
         4, "Ｃｈｒｏｍａｐｌａｎｅがありません\n", false},
        {"a board that stays busy", tall_photo(), {},
         [](machine::Machine& m) {
             m.board.settings.always_busy = true;
             return nullptr;
         },
         4, "Ｃｈｒｏｍａｐｌａｎｅの初期化で異常が発生しました\n", false},
        {"a failed mapping while drawing", tall_photo(), {},
         [](machine::Machine& m) {
             m.ems.settings.mappings_before_failure = 100;
             return nullptr;
         },
         5, mapping_failed, true},
        {"a failed mapping while viewing", tall_photo(), {},
         [](machine::Machine& m) {
             return person("up:500", [&m](int stop) {
                 if (stop == 0) m.ems.settings.mappings_before_failure = static_cast<int32_t>(m.ems.map_calls());
             });
         },
         5, mapping_failed, true},
        {"a break while viewing", tall_photo(), {},
         [](machine::Machine& m) {
             return person("up:500 space", [&m](int stop) {
                 if (stop == 1) m.break_pending = true;
             });
         },
         2, "\a", true},
        {"a break while drawing", tall_photo(), {}, [](machine::Machine&) { return std::make_unique<BreakAtStatusCheck>(60); },
         2, "画像サイズ = 640 X 1200\n", true},
    };
}

TEST(ConsoleGiveBack, EveryWayOutOfATallPhotosRun) {
    for (const WayOut& way : ways_out()) {
        SCOPED_TRACE(way.name);
        test_support::TestMachine t;
        machine::Machine& m = t.machine;
        std::vector<Assignment> users;
        for (uint16_t key = FIRST_KEY_NUMBER; key <= LAST_KEY_NUMBER; ++key) {
            users.push_back({'F', static_cast<uint8_t>('0' + key - FIRST_KEY_NUMBER), '\r', 0, 0, 0});
            m.keyboard.set_assignment(key, users.back().data());
        }
        t.add_file("PIC.jpg", way.file);
        std::unique_ptr<machine::FrontEnd> front_end = way.prepare ? way.prepare(m) : nullptr;
        m.front_end = front_end.get();
        std::vector<std::string> arguments = way.options;
        arguments.push_back("PIC");
        EXPECT_EQ(t.run(arguments), way.code);
        m.front_end = nullptr;

        EXPECT_TRUE(t.output().ends_with(way.last_text)) << t.output();
        for (uint16_t key = FIRST_KEY_NUMBER; key <= LAST_KEY_NUMBER; ++key) {
            Assignment now;
            m.keyboard.get_assignment(key, now.data());
            EXPECT_EQ(now, users[key - FIRST_KEY_NUMBER]) << "key " << key;
        }
        EXPECT_TRUE(m.display.text_on);
        EXPECT_EQ(m.ems.map_calls() > 0, way.store_used);
        EXPECT_EQ(m.ems.allocated_pages(), 0);
        EXPECT_EQ(m.ems.open_handles(), 0);
        EXPECT_EQ(m.board.violation_count(), 0u) << m.board.violation_list();
    }
}

// Each file of a wildcard run takes the keys over and gives them back, and gives its line store
// back before the next file's; the second file here ends in its data, after its own take-over.
TEST(ConsoleGiveBack, AWildcardRunWhoseSecondFileEndsEarly) {
    test_support::TestMachine t;
    machine::Machine& m = t.machine;
    const Assignment users = {'R', 'U', 'N', '\r', 0, 0};
    m.keyboard.set_assignment(0x19, users.data());
    t.add_file("A.JPG", tall_photo());
    t.add_file("B.JPG", cut_short());
    std::string error;
    ASSERT_TRUE(m.key_script.load("space", error)) << error;
    EXPECT_EQ(t.run({"*"}), 3);
    EXPECT_GT(m.ems.map_calls(), 0u);
    EXPECT_NE(t.output().find("\nファイル名 = B.JPG\n"), std::string::npos) << t.output();
    Assignment now;
    m.keyboard.get_assignment(0x19, now.data());
    EXPECT_EQ(now, users);
    EXPECT_TRUE(m.display.text_on);
    EXPECT_EQ(m.ems.allocated_pages(), 0);
}

}  // namespace
