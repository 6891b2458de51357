// Every way a run ends, one row each: every exit code, with and without -y, before and after the
// display set-up of the file. Whatever the row, the run gives back all it took: the user's nine
// key assignments, the text display and the EMS pages; and no way out breaks the board's
// protocol.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/board_clean.h"
#include "support/give_back.h"
#include "support/marker_builder.h"
#include "support/photo.h"
#include "support/scripted_person.h"
#include "support/test_machine.h"

namespace {

using test_support::encode;
using test_support::MarkerBuilder;
using test_support::SAMPLING_2X2;

// 640 x 1200 in a 640 x 808 frame: the top 392 lines go to the EMS line store while it is
// drawn, and the text display goes off at line 192.
const std::string& tall_photo() {
    static const std::string jpeg = encode(SAMPLING_2X2, 640, 1200, 5);
    return jpeg;
}

// A small first image of a -y file: drawn, so the display is set up when the second begins.
const std::string& first_image() {
    static const std::string jpeg = encode(SAMPLING_2X2, 64, 16);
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

// A photo whose EOI is preceded by a marker code that has no meaning: met by the EOI search
// after the picture was drawn.
std::string error_marker_after_the_data() {
    std::string jpeg = first_image();
    return jpeg.insert(jpeg.size() - 2, "\xFF\x01");
}

std::string image_with_bad_dht() {
    const std::string dc_table_2 = std::string("\x02\x01", 2) + std::string(15, '\0') + std::string(1, '\0');
    return MarkerBuilder().soi().segment(0xC4, dc_table_2).eoi().bytes();
}
std::string image_with_bad_dqt() {
    return MarkerBuilder().soi().segment(0xDB, "\x05" + std::string(64, '\x01')).eoi().bytes();
}
std::string image_of_12_bit_precision() {
    return MarkerBuilder().soi().sof(0xC0, 16, 16, {{1, 1, 1, 0}}, 12).eoi().bytes();
}
// Two components in one interleaved scan, with the tables an earlier image of the file left.
std::string image_of_two_components() {
    return MarkerBuilder().soi().sof(0xC0, 16, 16, {{1, 1, 1, 0}, {2, 1, 1, 0}}).sos({{1, 0, 0}, {2, 0, 0}}).raw(
        std::string(8, '\0')).eoi().bytes();
}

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

using Prepare = std::function<std::unique_ptr<machine::FrontEnd>(machine::Machine&)>;

struct WayOut {
    const char* name;
    std::string file;  // PIC.jpg; none when empty
    std::vector<std::string> arguments;
    Prepare prepare;  // faults and key scripts; may give a front end, which lives as long as the run
    int code;
    std::string last_text;  // how standard output ends
    bool set_up;            // the display of the file was set up (keys taken) before the end
    bool store_used;        // lines went into the EMS line store before the end
};

Prepare keys(const char* script) {
    return [script](machine::Machine& m) -> std::unique_ptr<machine::FrontEnd> {
        std::string error;
        EXPECT_TRUE(m.key_script.load(script, error)) << error;
        return nullptr;
    };
}
Prepare machine_fault(std::function<void(machine::Machine&)> fault) {
    return [fault](machine::Machine& m) -> std::unique_ptr<machine::FrontEnd> {
        fault(m);
        return nullptr;
    };
}
Prepare person(const char* script, std::function<void(machine::Machine&, int stop)> at_stop) {
    return [script, at_stop](machine::Machine& m) -> std::unique_ptr<machine::FrontEnd> {
        return std::make_unique<test_support::ScriptedPerson>(script, [&m, at_stop](int stop) { at_stop(m, stop); });
    };
}

const std::string MAPPING_FAILED = "ＥＭＳの割り当てに失敗しました。\n";
const std::string NOT_OPENED = "ＪＰＥＧファイルをオープンできません。\n";

const std::vector<WayOut>& ways_out() {
    static const std::vector<WayOut> rows = {
        // ---- exit code 0 ----
        {"space in the Viewer", tall_photo(), {"PIC"}, keys("up:500 space"), 0, "\a", true, true},
        {"ESC in the Viewer", tall_photo(), {"PIC"}, keys("esc"), 0, "\a", true, true},
        {"no Viewer", tall_photo(), {"-w0", "PIC"}, nullptr, 0, "画像サイズ = 640 X 1200\n", true, false},
        {"a file without an image", MarkerBuilder().soi().eoi().bytes(), {"PIC"}, keys("space"), 0,
         "画像のないデータです。\n\a", false, false},
        {"-y: two images", first_image() + first_image(), {"-y", "PIC"}, keys("space"), 0, "\a", true, false},
        // ---- exit code 1 ----
        {"usage", "", {}, nullptr, 1, "連続表示中はESCで画面を残したまま途中終了\n", false, false},
        {"-y: usage asked for", "", {"-y", "-?"}, nullptr, 1, "途中終了\n", false, false},
        // ---- exit code 2 ----
        {"a bad option", "", {"-m4", "PIC"}, nullptr, 2, "パラメタ（-m4）の指定が間違っています．\n", false, false},
        {"no file name", "", {"-c0"}, nullptr, 2, "ＪＰＥＧファイルが指定されてません。", false, false},
        {"-y: no such file", "", {"-y", "NONE"}, nullptr, 2, NOT_OPENED, false, false},
        {"no file matches", "", {"Q*"}, nullptr, 2, "ファイルが見つかりません。\n", false, false},
        {"a break while drawing", tall_photo(), {"PIC"},
         [](machine::Machine&) { return std::make_unique<BreakAtStatusCheck>(60); }, 2, "画像サイズ = 640 X 1200\n",
         true, true},
        {"a break while viewing", tall_photo(), {"PIC"},
         person("up:500 space", [](machine::Machine& m, int stop) { if (stop == 1) m.break_pending = true; }), 2, "\a",
         true, true},
        {"-y: a break while drawing the second image", first_image() + tall_photo(), {"-y", "PIC"},
         [](machine::Machine&) { return std::make_unique<BreakAtStatusCheck>(20); }, 2, "画像サイズ = 640 X 1200\n",
         true, false},
        // ---- exit code 3 ----
        {"a bad header", std::string("\xFF\xD8\xFF\x01", 4), {"PIC"}, nullptr, 3,
         "解釈できないマーカー(1)が現れました。\n", false, false},
        {"the end of the file in its headers", first_image().substr(0, 100), {"PIC"}, nullptr, 3,
         "ＪＰＥＧファイルが途中で終りました。\n", false, false},
        {"a marker in the data", with_marker_in_the_data(), {"PIC"}, nullptr, 3,
         "データ中にマーカー(C4)が現れました。\n", true, true},
        {"the end of the file in the data", cut_short(), {"PIC"}, nullptr, 3, "ＪＰＥＧファイルが途中で終りました。\n",
         true, true},
        {"an error marker after the data", error_marker_after_the_data(), {"PIC"}, nullptr, 3,
         "解釈できないマーカー(1)が現れました。\n", true, false},
        {"-y: a bad DQT in the first image", image_with_bad_dqt(), {"-y", "PIC"}, nullptr, 3,
         "量子化テーブルの番号(5)が異常です。\n", false, false},
        {"-y: a second image with a bad DHT", first_image() + image_with_bad_dht(), {"-y", "PIC"}, nullptr, 3,
         "ＤＣハフマンテーブルの番号(2)が異常です。\n", true, false},
        {"-y: a second image with a bad DQT", first_image() + image_with_bad_dqt(), {"-y", "PIC"}, nullptr, 3,
         "量子化テーブルの番号(5)が異常です。\n", true, false},
        {"-y: a second image with a bad SOF", first_image() + image_of_12_bit_precision(), {"-y", "PIC"}, nullptr, 3,
         "データ精度の値(12)が異常です。\n", true, false},
        // ---- exit code 4 ----
        {"no board", tall_photo(), {"PIC"}, machine_fault([](machine::Machine& m) { m.bus.detach(m.board); }), 4,
         "Ｃｈｒｏｍａｐｌａｎｅがありません\n", false, false},
        {"a board that stays busy", tall_photo(), {"PIC"},
         machine_fault([](machine::Machine& m) { m.board.settings.always_busy = true; }), 4,
         "Ｃｈｒｏｍａｐｌａｎｅの初期化で異常が発生しました\n", false, false},
        {"no band memory", tall_photo(), {"PIC"}, machine_fault([](machine::Machine& m) { m.heap.limit_bytes = 1000; }),
         4, "メモリーが足りません。\n", false, false},
        {"two components", MarkerBuilder().soi().dqt(0).dht(0, 0).dht(1, 0).bytes() + image_of_two_components().substr(2),
         {"PIC"}, nullptr, 4, "色空間が未知なので表示できません。\n", false, false},
        {"-y: no band memory for the second image", first_image() + encode(SAMPLING_2X2, 2000, 16, 6), {"-y", "PIC"},
         machine_fault([](machine::Machine& m) { m.heap.limit_bytes = 50000; }), 4, "メモリーが足りません。\n", true,
         false},
        {"-y: a second image of two components", first_image() + image_of_two_components(), {"-y", "PIC"}, nullptr, 4,
         "色空間が未知なので表示できません。\n", true, false},
        // ---- exit code 5 (the line store is never used with -y) ----
        {"a failed mapping while drawing", tall_photo(), {"PIC"},
         machine_fault([](machine::Machine& m) { m.ems.settings.mappings_before_failure = 100; }), 5, MAPPING_FAILED,
         true, true},
        {"a failed mapping while viewing", tall_photo(), {"PIC"},
         person("up:500",
                [](machine::Machine& m, int stop) {
                    if (stop == 0) m.ems.settings.mappings_before_failure = static_cast<int32_t>(m.ems.map_calls());
                }),
         5, MAPPING_FAILED, true, true},
    };
    return rows;
}

TEST(WaysOut, EachGivesBackAllTheRunTook) {
    for (const WayOut& way : ways_out()) {
        SCOPED_TRACE(way.name);
        test_support::TestMachine t;
        machine::Machine& m = t.machine;
        const test_support::KeyAssignments users = test_support::give_user_assignments(m.keyboard);
        if (!way.file.empty()) t.add_file("PIC.jpg", way.file);
        std::unique_ptr<machine::FrontEnd> front_end = way.prepare ? way.prepare(m) : nullptr;
        m.front_end = front_end.get();
        std::vector<std::string> arguments = way.arguments;
        if (!arguments.empty()) arguments.insert(arguments.begin(), "-c0");
        EXPECT_EQ(t.run(arguments), way.code) << t.output();
        m.front_end = nullptr;

        EXPECT_TRUE(t.output().ends_with(way.last_text)) << t.output();
        EXPECT_EQ(m.break_handler != nullptr, way.set_up) << "the break handler is installed when the keys are taken";
        EXPECT_EQ(m.ems.map_calls() > 0, way.store_used);
        EXPECT_EQ(test_support::left_held(m, users), "");
        test_support::expect_board_clean(m.board);
    }
}

// Each file of a wildcard run takes the keys over and gives them back, and gives its line store
// back before the next file's; the second file here ends in its data, after its own take-over.
TEST(WaysOut, AWildcardRunWhoseSecondFileEndsEarly) {
    test_support::TestMachine t;
    machine::Machine& m = t.machine;
    const test_support::KeyAssignments users = test_support::give_user_assignments(m.keyboard);
    t.add_file("A.JPG", tall_photo());
    t.add_file("B.JPG", cut_short());
    std::string error;
    ASSERT_TRUE(m.key_script.load("space", error)) << error;
    EXPECT_EQ(t.run({"*"}), 3);
    EXPECT_GT(m.ems.map_calls(), 0u);
    EXPECT_NE(t.output().find("\nファイル名 = B.JPG\n"), std::string::npos) << t.output();
    EXPECT_EQ(test_support::left_held(m, users), "");
}

}  // namespace
