// The file name and the runs over one file or a wildcard, through whole runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/program_driver.h"
#include "services/decoder_state.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;
const auto announced = test_support::announced_files;

const std::string BANNER = "JPEG Viewer for Chromaplane  Ver 1.04 , simulated PC-9801\n";
const std::string CANNOT_OPEN = "ＪＰＥＧファイルをオープンできません。\n";

void press(TestMachine& t, const std::string& script) {
    std::string error;
    ASSERT_TRUE(t.machine.key_script.load(script, error)) << error;
}


// The DOS spelling of a host directory, from the root of the drive.
std::string dos_absolute(const std::string& host_directory) {
    std::string dos = "A:" + host_directory;
    for (char& c : dos)
        if (c == '/') c = '\\';
    return dos;
}

TEST(FileName, ResolvesTheDefaultExtensionAndTheDirectoryPart) {
    struct Case {
        std::string argument;
        std::string host_file;  // what must exist for the run to open it
        std::string path;       // the path the run opens and announces
    };
    const Case cases[] = {
        {"PIC", "PIC.jpg", "PIC.jpg"},
        {"PIC.", "PIC.", "PIC."},
        {"PIC.JPEG", "PIC.JPEG", "PIC.JPEG"},
        {"DIR.X\\PIC", "DIR.X/PIC.jpg", "DIR.X\\PIC.jpg"},  // the dot in the directory is forgotten
        {"DIR.X/PIC", "DIR.X/PIC.jpg", "DIR.X/PIC.jpg"},
        {"A:PIC", "PIC.jpg", "A:PIC.jpg"},
        {"写真", "写真.jpg", "写真.jpg"},
        {"x.表", "x.表", "x.表"},  // 表 is 95h 5Ch: its second byte is no separator
    };
    for (const Case& c : cases) {
        TestMachine t;
        t.add_file(c.host_file, "\xFF\xD8\xFF\xD9");
        EXPECT_EQ(t.run({c.argument}), 0) << c.argument << "\n" << t.output();
        EXPECT_EQ(announced(t.output()), std::vector<std::string>{c.path}) << c.argument;
    }
}

TEST(FileName, ADriveAndABackslashStartAtTheHostsRoot) {
    TestMachine t;
    t.add_file("DIR.X/PIC.jpg", "\xFF\xD8\xFF\xD9");
    std::string name = dos_absolute(t.directory) + "\\DIR.X\\PIC";
    EXPECT_EQ(t.run({name}), 0) << t.output();
    EXPECT_EQ(announced(t.output()), std::vector<std::string>{name + ".jpg"});
}

// A name given on the command line may hold what a directory search never finds: its control
// bytes, a tab and a line break included, are shown as '?' and drive no terminal.
TEST(FileName, ControlBytesOfANameAreShownAsQuestionMarks) {
    struct Case {
        std::string argument;
        std::string shown;
    };
    const Case cases[] = {
        {"RED\x1B[31m", "RED?[31m.jpg"},
        {"T\x1B]0;title\x07", "T?]0;title?.jpg"},
        {"A\tB\rC\nD\x7F", "A?B?C?D?.jpg"},
        {"表\x1B", "表?.jpg"},
    };
    for (const Case& c : cases) {
        TestMachine t;
        t.add_file(c.argument + ".jpg", "\xFF\xD8\xFF\xD9");
        EXPECT_EQ(t.run({c.argument}), 0) << t.output();
        EXPECT_EQ(announced(t.output()), std::vector<std::string>{c.shown});
    }
}

TEST(FileName, AFileThatCannotBeOpenedEndsTheRunWithCode2) {
    const std::string names[] = {"MISSING", "PHOTO.", "PIC.jpg\\"};
    for (const std::string& name : names) {
        TestMachine t;
        t.add_file("PHOTO/A.jpg", "\xFF\xD8\xFF\xD9");  // PHOTO is a directory, no file
        t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
        EXPECT_EQ(t.run({name}), 2) << name;
        EXPECT_EQ(t.output(), BANNER + CANNOT_OPEN) << name;
    }
}

TEST(FileName, ANameLongerThanItsRoomIsRefusedLikeAFileThatCannotBeOpened) {
    for (size_t length : {sizeof jpeg::state.param_buffer - 4, sizeof jpeg::state.param_buffer, size_t{20000}}) {
        TestMachine t;
        EXPECT_EQ(t.run({std::string(length, 'A')}), 2) << length;
        EXPECT_EQ(t.output(), BANNER + CANNOT_OPEN) << length;
        EXPECT_EQ(t.run({std::string(length, 'A') + "*"}), 2) << length;
    }
}

TEST(SingleRun, RunsTheViewerOnlyWithKeyWaitAndAnInformationLevelAboveZero) {
    struct Case {
        std::vector<std::string> arguments;
        bool viewer;
    };
    const Case cases[] = {
        {{"PIC"}, true}, {{"-w0", "PIC"}, false}, {{"-i0", "PIC"}, false}, {{"-i2", "-w1", "PIC"}, true}};
    for (const Case& c : cases) {
        TestMachine t;
        t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
        press(t, "return");
        EXPECT_EQ(t.run(c.arguments), 0);
        // The Viewer leaves its ending key behind.
        EXPECT_EQ(jpeg::state.last_key, c.viewer ? 0x0D : 0) << c.arguments[0];
        EXPECT_EQ(t.machine.files.open_count(), 0);
        EXPECT_TRUE(t.machine.display.text_on);
    }
}

class WildcardRun : public ::testing::Test {
protected:
    void SetUp() override {
        t.add_file("b.JPG", "\xFF\xD8\xFF\xD9");
        t.add_file("a.jpg", "\xFF\xD8\xFF\xD9");
        t.add_file("c.jpg", "\xFF\xD8\xFF\xD9");
        t.add_file("d.png", "\xFF\xD8\xFF\xD9");
        t.add_file(".hidden.jpg", "\xFF\xD8\xFF\xD9");
        t.add_file("dir.jpg/inner.jpg", "\xFF\xD8\xFF\xD9");
        t.add_file("PHOTO/P1.JPG", "\xFF\xD8\xFF\xD9");
        t.add_file("PHOTO/README", "\xFF\xD8\xFF\xD9");
    }
    TestMachine t;
};

TEST_F(WildcardRun, RunsEveryMatchingOrdinaryFileInSortedOrder) {
    press(t, "space space space");
    EXPECT_EQ(t.run({"*"}), 0);
    EXPECT_EQ(announced(t.output()), (std::vector<std::string>{"a.jpg", "b.JPG", "c.jpg"}));
    // An empty line stands before each further file's listing; the Viewer rings the bell between.
    EXPECT_NE(t.output().find("a.jpg\n画像のないデータです。\n\a\nファイル名 = b.JPG\n画像のないデータです。\n\a\nファイル名 = c.jpg\n"), std::string::npos) << t.output();
    EXPECT_EQ(t.machine.files.open_count(), 0);
}

// A FIFO with no writer and a directory are no ordinary files, and a file of 1 TiB is too large
// for MS-DOS to open: the run passes over all three, at once, wherever they stand.
TEST_F(WildcardRun, AFifoADirectoryAndAFileTooLargeArePassedOver) {
    ASSERT_EQ(::mkfifo((t.directory + "/a0.jpg").c_str(), 0600), 0);
    t.add_file("b0.jpg", "");
    std::filesystem::resize_file(t.directory + "/b0.jpg", uintmax_t{1} << 40);  // sparse
    press(t, "space space space");
    EXPECT_EQ(t.run({"*.jpg"}), 0);
    EXPECT_EQ(announced(t.output()), (std::vector<std::string>{"a.jpg", "b.JPG", "c.jpg"}));
    EXPECT_EQ(t.output().find(CANNOT_OPEN), std::string::npos) << t.output();
    EXPECT_EQ(t.machine.files.open_count(), 0);
}

TEST_F(WildcardRun, ADirectoryPrefixIsKeptInEveryPath) {
    press(t, "space space");
    EXPECT_EQ(t.run({"PHOTO\\*.*"}), 0);
    EXPECT_EQ(announced(t.output()), (std::vector<std::string>{"PHOTO\\P1.JPG", "PHOTO\\README"}));
}

TEST_F(WildcardRun, QuestionMarksAndAJapaneseDirectory) {
    t.add_file("表/表a.jpg", "\xFF\xD8\xFF\xD9");
    t.add_file("表/表bb.jpg", "\xFF\xD8\xFF\xD9");
    press(t, "space space");
    EXPECT_EQ(t.run({"表\\表?"}), 0);
    EXPECT_EQ(announced(t.output()), std::vector<std::string>{"表\\表a.jpg"});
}

TEST_F(WildcardRun, EscInTheViewerEndsTheSequence) {
    press(t, "space esc space");
    EXPECT_EQ(t.run({"*.jpg"}), 0);
    EXPECT_EQ(announced(t.output()), (std::vector<std::string>{"a.jpg", "b.JPG"}));
    EXPECT_EQ(jpeg::state.last_key, 0x1B);
}

TEST_F(WildcardRun, WithoutKeyWaitEveryFileRuns) {
    EXPECT_EQ(t.run({"-w0", "*.jpg"}), 0);
    EXPECT_EQ(announced(t.output()).size(), 3u);
}

TEST_F(WildcardRun, NoMatchEndsWithCode2) {
    EXPECT_EQ(t.run({"*.gif"}), 2);
    EXPECT_EQ(t.output(), BANNER + "ファイルが見つかりません。\n");
    EXPECT_EQ(t.run({"NOWHERE\\*"}), 2);
}

// Removes a file at the first key read of the run, so that a file the search has found can no
// longer be opened when its turn comes.
class FileRemover : public machine::FrontEnd {
public:
    explicit FileRemover(std::string path) : path_(std::move(path)) {}
    void poll(machine::Machine&) override { std::filesystem::remove(path_); }
    void wait_for_key(machine::Machine&) override {}

private:
    std::string path_;
};

TEST_F(WildcardRun, ALaterFileThatCannotBeOpenedIsSkippedSilently) {
    FileRemover remover(t.directory + "/b.JPG");
    t.machine.front_end = &remover;
    press(t, "space space space");
    EXPECT_EQ(t.run({"*"}), 0);
    EXPECT_EQ(announced(t.output()), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_EQ(t.output().find("オープンできません"), std::string::npos);
    t.machine.front_end = nullptr;
}

}  // namespace
