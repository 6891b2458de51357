// The key script through the machine's console calls, as the program meets it.
#include "machine/key_script.h"

#include <gtest/gtest.h>

#include "machine/machine.h"

namespace {

class KeyScriptRun : public ::testing::Test {
protected:
    void load(const std::string& script) {
        std::string error;
        ASSERT_TRUE(m.key_script.load(script, error)) << error;
    }
    machine::Machine m;
};

TEST_F(KeyScriptRun, KeysArePressedAtReadsAndEscFollowsTheEnd) {
    load("a space return\n\tesc up 8 : ");
    std::string read;
    for (int i = 0; i < 9; ++i) read.push_back(static_cast<char>(m.console_read_char()));
    EXPECT_EQ(read, std::string("a \r\x1B\x0B" "8:\x1B\x1B"));
}

TEST_F(KeyScriptRun, StatusChecksFindNothingWithoutAWait) {
    load("x");
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(m.console_input_ready());
    EXPECT_EQ(m.console_read_char(), 'x');
}

TEST_F(KeyScriptRun, AWaitedKeyArrivesAfterItsStatusChecks) {
    load("8 wait:100 esc");
    EXPECT_EQ(m.console_read_char(), '8');
    for (int i = 0; i < 100; ++i) ASSERT_FALSE(m.console_input_ready()) << "check " << i + 1;
    EXPECT_TRUE(m.console_input_ready());
    EXPECT_EQ(m.console_read_char(), 0x1B);
}

TEST_F(KeyScriptRun, WaitsAtTheStartInARowAndOfZero) {
    load("wait:2 wait:1 a wait:0 b");
    for (int i = 0; i < 3; ++i) ASSERT_FALSE(m.console_input_ready());
    EXPECT_TRUE(m.console_input_ready());
    EXPECT_EQ(m.console_read_char(), 'a');
    EXPECT_TRUE(m.console_input_ready());
    EXPECT_EQ(m.console_read_char(), 'b');
}

TEST_F(KeyScriptRun, AReadDoesNotWaitForAWaitedKey) {
    load("wait:50 q");
    EXPECT_EQ(m.console_read_char(), 'q');
}

TEST_F(KeyScriptRun, HeldKeysAndShift) {
    load("up:3 shift+left:2 right");
    m.console_read_char();
    EXPECT_EQ(m.keyboard.shift_state(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.keyboard.key_group_state(7), 0x04) << i;
    EXPECT_EQ(m.keyboard.key_group_state(7), 0);

    m.console_read_char();
    EXPECT_EQ(m.keyboard.shift_state(), 1);
    EXPECT_EQ(m.keyboard.key_group_state(7), 0x08);
    EXPECT_EQ(m.keyboard.shift_state(), 1) << "the shift-state query does not count";
    EXPECT_EQ(m.keyboard.key_group_state(7), 0x08);
    EXPECT_EQ(m.keyboard.key_group_state(7), 0);

    m.console_read_char();
    EXPECT_EQ(m.keyboard.shift_state(), 0);
    EXPECT_EQ(m.keyboard.key_group_state(7), 0x10) << "plain NAME is held for one query";
    EXPECT_EQ(m.keyboard.key_group_state(7), 0);
}

TEST_F(KeyScriptRun, AColonKeyMayBeHeldToo) {
    load("::2 shift+:");
    EXPECT_EQ(m.console_read_char(), ':');
    EXPECT_EQ(m.console_read_char(), ':');
    EXPECT_EQ(m.keyboard.shift_state(), 1);
}

TEST(KeyScript, RefusesTokensOutsideTheGrammar) {
    struct Case {
        const char* token;
        const char* shown;  // in the message: a control byte must not drive the user's terminal
    };
    const Case bad[] = {{"upp", "upp"}, {"UP", "UP"}, {"up:", "up:"}, {"up:x", "up:x"}, {"up:-1", "up:-1"},
                        {"wait:", "wait:"}, {"wait:x", "wait:x"}, {"wait:-1", "wait:-1"}, {"wait", "wait"},
                        {"shift+", "shift+"}, {"shift+wait:1", "shift+wait:1"}, {"shift+upp", "shift+upp"},
                        {"ab", "ab"}, {"up:1234567890", "up:1234567890"}, {"\x01", "\"?\""},
                        {"\x1b]0;title\x07", "\"?]0;title?\""}, {"\xE3\x81\x82", "\xE3\x81\x82"}};
    for (const Case& c : bad) {
        machine::KeyScript script;
        std::string error;
        EXPECT_FALSE(script.load(std::string("esc ") + c.token + " esc", error)) << c.token;
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    }
}

TEST(KeyScript, AnEmptyScriptIsUsedUpAtOnce) {
    machine::Machine m;
    std::string error;
    ASSERT_TRUE(m.key_script.load(" \n", error));
    EXPECT_TRUE(m.key_script.active());
    EXPECT_EQ(m.console_read_char(), 0x1B);
}

// Without a script the front end is asked to wait for a key; with neither, a read finds ESC.
class PressingFrontEnd : public machine::FrontEnd {
public:
    void poll(machine::Machine&) override { ++polls; }
    void wait_for_key(machine::Machine& m) override {
        ++waits;
        if (waits == 2) m.keyboard.key_down(machine::HostKey::character, 'k');
    }
    int polls = 0;
    int waits = 0;
};

TEST(KeyReads, WaitForTheFrontEndWhenThereIsNoScript) {
    machine::Machine m;
    PressingFrontEnd front_end;
    m.front_end = &front_end;
    EXPECT_EQ(m.console_read_char(), 'k');
    EXPECT_EQ(front_end.waits, 2);
    EXPECT_FALSE(m.console_input_ready());
    EXPECT_EQ(front_end.polls, 2);
    m.front_end = nullptr;
    EXPECT_EQ(m.console_read_char(), 0x1B);
}

}  // namespace
