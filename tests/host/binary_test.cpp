// The built program as a process: what only its exit status and its standard output show.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "machine/processor.h"
#include "shift_jis/shift_jis.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

struct Process {
    int code;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the binary in `directory` with arguments (passed as they are, byte for byte) under the
// environment settings `environment` ("LC_ALL=C.UTF-8"), away from any display server and, in a
// session of its own, from the controlling terminal, so that neither a window nor the terminal
// front end takes a developer's screen. A run that hangs is ended after a minute, or as `timeout`
// gives it (the arguments of timeout(1): "--preserve-status -s INT 0.5" is a Ctrl-C after half
// a second, and the program's own exit status).
Process run_binary(const std::string& directory, const std::vector<std::string>& arguments,
                   const std::string& environment = "", const std::string& timeout = "60") {
    std::string err_file = directory + "/.stderr";
    std::string command = "cd '" + directory + "' && setsid -w env -u DISPLAY -u WAYLAND_DISPLAY " + environment +
                          " timeout " + timeout + " '" MIRUPIX_BINARY "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " 2>'" + err_file + "' </dev/null";
    Process process{-1, "", ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return process;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) process.out.append(buffer, got);
    int status = ::pclose(pipe);
    process.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    process.err = test_support::read_file(err_file);
    std::filesystem::remove(err_file);
    return process;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const USAGE_POINTER = "mirupix: the program showed its usage; mirupix --help explains it in English (exit 1)\n";

class Binary : public ::testing::Test {
protected:
    test_support::TestMachine t;  // for its scratch directory
};

// A pipe gets what the terminal would show: UTF-8 under a UTF-8 or the C locale; the program's
// own bytes with --console=sjis.
TEST_F(Binary, TheProgramsTextOnAPipeFollowsTheLocaleOrTheConsoleOption) {
    const std::string usage = "使用法 : MIRUPIX [options] filename\n";
    struct Case {
        std::vector<std::string> arguments;
        const char* environment;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "LC_ALL=C.UTF-8", usage},
        {{}, "LC_ALL=C", usage},
        {{}, "LC_ALL=POSIX", usage},
        {{"--console=sjis"}, "LC_ALL=C.UTF-8", shift_jis::from_utf8(usage)},
        {{"--console=utf8"}, "LC_ALL=C", usage},
    };
    for (const Case& c : cases) {
        Process p = run_binary(t.directory, c.arguments, c.environment);
        EXPECT_EQ(p.code, 1);
        EXPECT_EQ(p.out.rfind("JPEG Viewer for Chromaplane  Ver 1.04", 0), 0u);
        EXPECT_TRUE(holds(p.out, c.expected)) << c.environment;
        EXPECT_EQ(p.err, USAGE_POINTER);
    }
}

TEST_F(Binary, ExitCodesOfTheCommandLine) {
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(run_binary(t.directory, {"-m4", "PIC"}).code, 2);
    EXPECT_EQ(run_binary(t.directory, {"MISSING"}).code, 2);
    EXPECT_EQ(run_binary(t.directory, {"-?"}).code, 1);
    EXPECT_EQ(run_binary(t.directory, {"--display=none", "-w0", "PIC"}).code, 0);
}

TEST_F(Binary, HelpVersionAndARefusedHostOption) {
    Process help = run_binary(t.directory, {"--help", "PIC"});
    EXPECT_EQ(help.code, 0);
    for (const char* part : {"-mN  output mode", "(1280)", "--keys=FILE", "--console=utf8|sjis|locale",
                             "A:/home/me/pic.jpg", "Page Up", "Exit codes", "Examples"})
        EXPECT_TRUE(holds(help.out, part)) << part;
    EXPECT_FALSE(holds(help.out, "JPEG Viewer")) << "the program does not start";

    // The program's version is the one its title line gives.
    Process version = run_binary(t.directory, {"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("mirupix " + std::string(MIRUPIX_PROJECT_VERSION) + "\n", 0), 0u);
    std::string title = run_binary(t.directory, {}).out;
    std::string program_version = title.substr(0, title.find(" , "));
    EXPECT_TRUE(holds(version.out, program_version)) << program_version;

    Process refused = run_binary(t.directory, {"--scale=0", "PIC"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(holds(refused.err, "from 1 to 16"));
    EXPECT_EQ(refused.out, "") << "the program does not start";
}

TEST_F(Binary, AHostPathAnOptionAndTheEndOfHostOptions) {
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    const std::string absolute = std::filesystem::canonical(t.directory).string() + "/PIC";
    ASSERT_EQ(absolute[0], '/');
    Process path = run_binary(t.directory, {"--display=none", "-w0", absolute});
    EXPECT_EQ(path.code, 0);
    EXPECT_TRUE(holds(path.out, "ファイル名 = A:" + absolute + ".jpg\n")) << path.out;

    Process options = run_binary(t.directory, {"--display=none", "/m6", "/Y", "/w0", "PIC"});
    EXPECT_EQ(options.code, 0);
    EXPECT_TRUE(holds(options.out, "ファイル名 = PIC.jpg\n")) << options.out;

    // After "--" nothing is the host's: a host option and a host path reach the program as typed.
    Process ended = run_binary(t.directory, {"--display=none", "--", "--keys=k", "PIC"});
    EXPECT_EQ(ended.code, 2);
    EXPECT_TRUE(holds(ended.out, "パラメタ（--keys=k）の指定が間違っています．")) << ended.out;
    Process raw = run_binary(t.directory, {"--display=none", "--", absolute});
    EXPECT_EQ(raw.code, 2);
    EXPECT_TRUE(holds(raw.out, "パラメタ（" + absolute + "）")) << raw.out;
    // One command line as typed at the prompt: the program takes one name and refuses the second.
    Process two = run_binary(t.directory, {"--display=none", "--", "PIC.jpg", "b.jpg"});
    EXPECT_EQ(two.code, 2);
    EXPECT_TRUE(holds(two.out, "パラメタ（b.jpg）の指定が間違っています．")) << two.out;
    EXPECT_FALSE(holds(two.out, "ファイル名")) << two.out;
}

TEST_F(Binary, SeveralNamesFromTheShellRunOneAfterAnother) {
    t.add_file("a.jpg", "\xFF\xD8\xFF\xD9");
    t.add_file("b.jpg", "\xFF\xD8\xFF");  // ends too soon: exit code 3
    t.add_file("c.jpg", "\xFF\xD8\xFF\xD9");
    t.add_file("go", "space space space");
    t.add_file("stop", "space esc space");
    Process bad = run_binary(t.directory, {"--display=none", "--keys=go", "a.jpg", "b.jpg", "c.jpg"});
    EXPECT_EQ(bad.code, 3);
    EXPECT_TRUE(holds(bad.out, "a.jpg") && holds(bad.out, "b.jpg") && holds(bad.out, "c.jpg")) << bad.out;

    Process escaped = run_binary(t.directory, {"--display=none", "--keys=stop", "a.jpg", "c.jpg", "b.jpg"});
    EXPECT_EQ(escaped.code, 0);
    EXPECT_TRUE(holds(escaped.out, "c.jpg"));
    EXPECT_FALSE(holds(escaped.out, "b.jpg")) << "ESC in the second name ends the sequence";
}

// A failing run adds one line on standard error, naming the file as it was typed (under the
// program's own wildcard, the file it was on) and saying why; standard output stays the program's.
TEST_F(Binary, AFailingRunSaysOnStandardErrorWhichFileAndWhy) {
    const std::string picture = test_support::encode_jpeg({}, test_support::test_pattern(64, 64, 3));
    t.add_file("a.jpg", picture);
    t.add_file("cut.jpg", picture.substr(0, picture.size() / 2));
    t.add_file("pics/a.jpg", picture);
    t.add_file("pics/b.jpg", picture.substr(0, picture.size() / 2));
    std::filesystem::create_directory(t.directory + "/pics/x");
    t.add_file("pics/x/c.jpg", picture);
    const std::string cut_short = ": the data ends inside the picture (exit 3)\n";
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"pics/nothere.jpg"}, 2, "mirupix: pics/nothere.jpg: cannot be opened (exit 2)\n"},
        {{"cut"}, 3, "mirupix: cut" + cut_short},
        {{"pics/*.jpg"}, 3, "mirupix: pics/b.jpg" + cut_short},
        {{"pics\\?.JPG"}, 3, "mirupix: pics\\b.jpg" + cut_short},
        {{"pics/*.png"}, 2, "mirupix: pics/*.png: no file matches (exit 2)\n"},
        {{"a", "cut.jpg", "missing", "pics/x/c"}, 2,
         "mirupix: cut.jpg" + cut_short + "mirupix: missing: cannot be opened (exit 2)\n"},
        {{"-m4", "a"}, 2, "mirupix: a: the program does not take the argument -m4; mirupix --help lists what it takes (exit 2)\n"},
        {{"-h"}, 2, "mirupix: the program does not take the argument -h; mirupix --help lists what it takes (exit 2)\n"},
        {{"-w0"}, 2, "mirupix: no file name was given; mirupix --help shows how to give one (exit 2)\n"},
        {{"-?"}, 1, USAGE_POINTER},
        {{"a"}, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--display=none", "-w0"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        Process p = run_binary(t.directory, arguments, "LC_ALL=C.UTF-8");
        EXPECT_EQ(p.code, c.code) << c.arguments[0];
        EXPECT_EQ(p.err, c.err) << c.arguments[0];
        // Standard output is the program's, as a run on a machine without a host gives it.
        test_support::TestMachine same;
        for (const char* name : {"a.jpg", "cut.jpg", "pics/a.jpg", "pics/b.jpg"})
            same.add_file(name, test_support::read_file(t.directory + "/" + name));
        if (c.arguments.size() == 1) {
            EXPECT_EQ(same.run({"-w0", c.arguments[0]}), c.code);
            EXPECT_EQ(p.out, same.output()) << c.arguments[0];
        }
    }
}

// Real files by others: a progressive one, and one that ends amid its coded data.
TEST_F(Binary, RealFilesOfEachFailingClassAreNamedWithTheirReason) {
    const std::string images = test_support::shared_test_images();
    if (images.empty()) GTEST_SKIP() << "no shared test images";
    struct Case {
        const char* file;
        std::string reason;
    };
    const Case cases[] = {
        {"libjpeg-turbo/testimgp.jpg", "progressive JPEG, which this viewer does not decode (exit 3)\n"},
        {"jpeg-decoder/imagetestsuite/32d08f4a5eb10332506ebedbb9bc7257.jpg", "the data ends inside the picture (exit 3)\n"},
    };
    for (const Case& c : cases) {
        const std::string path = images + "/" + c.file;
        Process p = run_binary(t.directory, {"--display=none", "-w0", path});
        EXPECT_EQ(p.code, 3) << c.file;
        EXPECT_EQ(p.err, "mirupix: " + path + ": " + c.reason);
    }
}

// 表 is 95h 5Ch in Shift-JIS: no UTF-8, and its second byte is the backslash's.
TEST_F(Binary, ANameInShiftJisBytesIsOpened) {
    t.add_file("\x95\x5C.jpg", "\xFF\xD8\xFF\xD9");
    Process p = run_binary(t.directory, {"--display=none", "-w0", "\x95\x5C"});
    EXPECT_EQ(p.code, 0);
    EXPECT_TRUE(holds(p.out, "ファイル名 = 表.jpg\n")) << p.out;
}

TEST_F(Binary, HostOutputsThatCannotBeWrittenAreRefusedBeforeTheRun) {
    std::filesystem::create_directory(t.directory + "/dir");
    struct Case {
        std::vector<std::string> arguments;
        const char* error_holds;
    };
    const Case cases[] = {
        {{"--snapshot=/no/such/dir/x.png"}, "cannot write /no/such/dir/x.png"},
        {{"--frame-dump=dir"}, "cannot write dir"},
        {{"--port-trace=/no/such/dir/t.txt"}, "cannot write /no/such/dir/t.txt"},
        // The check of one leaves no file behind when another is refused.
        {{"--snapshot=s.png", "--frame-dump=dir/missing/f.png"}, "cannot write dir/missing/f.png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("--display=none");
        arguments.push_back("PIC");
        Process p = run_binary(t.directory, arguments);
        EXPECT_EQ(p.code, 2) << c.arguments[0];
        EXPECT_TRUE(holds(p.err, c.error_holds)) << p.err;
        EXPECT_EQ(p.out, "") << "the program does not start";
    }
    EXPECT_FALSE(std::filesystem::exists(t.directory + "/s.png"));
}

// /dev/full opens, so the check before the run lets it pass; the writing at the end fails, and
// the host says so in its own words alone, the PNG library's complaint kept off the terminal.
TEST_F(Binary, AnOutputThatFailsAtTheEndIsReportedOnceInTheHostsWords) {
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    for (const char* option : {"--snapshot=/dev/full", "--frame-dump=/dev/full"}) {
        Process p = run_binary(t.directory, {option, "--display=none", "-w0", "PIC"});
        EXPECT_EQ(p.code, 2) << option;
        EXPECT_EQ(p.err, "mirupix: cannot write /dev/full\n") << option;
    }
}

TEST_F(Binary, PicturesAndPortTraceAreWrittenAtTheEnd) {
    // The usage path ends the program at once; the files come all the same.
    Process p = run_binary(t.directory, {"--port-trace=t.txt", "--snapshot=s.png", "--frame-dump=f.png"});
    EXPECT_EQ(p.code, 1);
    EXPECT_TRUE(std::filesystem::exists(t.directory + "/t.txt"));
    std::string snapshot = test_support::read_file(t.directory + "/s.png");
    std::string dump = test_support::read_file(t.directory + "/f.png");
    ASSERT_GT(snapshot.size(), 24u);
    ASSERT_GT(dump.size(), 24u);
    auto be32 = [](const std::string& bytes, size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    };
    EXPECT_EQ(snapshot.substr(1, 3), "PNG");
    EXPECT_EQ(be32(snapshot, 16), 640u);  // IHDR width and height
    EXPECT_EQ(be32(snapshot, 20), 400u);
    EXPECT_EQ(be32(dump, 16), 640u);
    EXPECT_EQ(be32(dump, 20), 808u);
}

TEST_F(Binary, KeyScripts) {
    t.add_file("a.jpg", "\xFF\xD8\xFF\xD9");
    t.add_file("b.jpg", "\xFF\xD8\xFF\xD9");
    t.add_file("keys", "space\nreturn\n");
    t.add_file("bad", "space jump");
    Process both = run_binary(t.directory, {"--keys=keys", "*"});
    EXPECT_EQ(both.code, 0);
    EXPECT_NE(both.out.find("b.jpg"), std::string::npos);
    // Without a script the first read finds ESC, which ends the sequence.
    EXPECT_EQ(run_binary(t.directory, {"*"}).out.find("b.jpg"), std::string::npos);

    Process bad = run_binary(t.directory, {"--keys=bad", "*"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("\"jump\""), std::string::npos);
    EXPECT_EQ(run_binary(t.directory, {"--keys=none", "*"}).code, 2);
}

// A key script is a regular file of at most 16 MiB: what would hang, read without end or be
// taken silently as an empty script is refused with a word.
TEST_F(Binary, KeyScriptsThatAreNoRegularFileOrTooLargeAreRefused) {
    t.add_file("a.jpg", "\xFF\xD8\xFF\xD9");
    std::filesystem::create_directory(t.directory + "/keys.d");
    ASSERT_EQ(::mkfifo((t.directory + "/fifo").c_str(), 0600), 0);
    std::filesystem::resize_file((std::ofstream(t.directory + "/huge"), t.directory + "/huge"), (16u << 20) + 1);
    struct Case {
        std::string file;
        const char* error_holds;
    };
    const Case cases[] = {
        {"keys.d", "the key script keys.d is a directory"},
        {"fifo", "the key script fifo is not a regular file"},
        {"/dev/zero", "the key script /dev/zero is not a regular file"},
        {"huge", "the key script huge is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        Process p = run_binary(t.directory, {"--display=none", "--keys=" + c.file, "a"});
        EXPECT_EQ(p.code, 2) << c.file;
        EXPECT_TRUE(holds(p.err, c.error_holds)) << p.err;
        EXPECT_EQ(p.out, "");
    }
}

// SIGINT, as a shell's Ctrl-C sends it, ends a run that reads a long file (one without a start
// of image is read to its end: seconds for the longest file MS-DOS holds) within a fraction of
// a second, with the break's exit code.
TEST_F(Binary, SigintEndsTheReadingOfALongFile) {
    t.add_file("LONG.jpg", "");
    std::filesystem::resize_file(t.directory + "/LONG.jpg", 0xFFFFFFFF);  // sparse
    const auto start = std::chrono::steady_clock::now();
    Process p = run_binary(t.directory, {"--display=none", "LONG"}, "", "--preserve-status -s INT 0.5");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(p.code, 2) << p.out;
    EXPECT_TRUE(p.out.ends_with("ファイル名 = LONG.jpg\n")) << p.out;
    EXPECT_EQ(p.err, "mirupix: LONG: the break key ended the run (exit 2)\n");
}

}  // namespace

// Each form of the decoding kernels, chosen by --simd or MIRUPIX_SIMD, draws the same frame and
// prints the same listing in every mode whose kernels have forms of their own. On a processor
// without AVX2 (the C library's loader told to hide it), --simd=avx2 says so and runs in the
// widest form there is; MIRUPIX_SIMD=avx2 runs the same without a word.
TEST_F(Binary, EveryFormOfTheKernelsDrawsTheSameFrame) {
    test_support::EncodeOptions options;
    options.width = 200;
    options.height = 120;
    options.h_samp[0] = options.v_samp[0] = 2;
    t.add_file("PIC.jpg", test_support::encode_jpeg(options, test_support::test_pattern(200, 120, 3, 7)));
    const std::string no_avx2 = "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2_Usable,-AVX2";
    struct Case {
        const char* option;  // "" for none
        const char* environment;
        bool without_avx2;
    };
    const Case cases[] = {
        {"--simd=scalar", "", false},
        {"--simd=sse2", "", false},
        {"--simd=avx2", "", false},
        {"--simd=auto", "", false},
        {"--simd=auto", "MIRUPIX_SIMD=scalar", false},
        {"", "MIRUPIX_SIMD=sse2", false},
        {"", "MIRUPIX_SIMD=neon", false},
        {"--simd=avx2", "", true},
        {"", "MIRUPIX_SIMD=avx2", true},
    };
    const bool has_avx2 = machine::runnable_simd_forms().back() == platform::SimdForm::avx2;
    for (const char* mode : {"-m0", "-m1", "-m2", "-m8"}) {
        std::string first_out, first_frame;
        for (const Case& c : cases) {
            const std::string environment = c.environment + (c.without_avx2 ? " " + no_avx2 : "");
            const std::string name = std::string(mode) + " " + c.option + " " + environment;
            std::vector<std::string> arguments = {"--display=none", "--frame-dump=f.png", "-w0", "-i2", mode, "PIC"};
            if (*c.option != '\0') arguments.insert(arguments.begin(), c.option);
            Process p = run_binary(t.directory, arguments, environment);
            EXPECT_EQ(p.code, 0) << name;
            const bool told = std::string(c.option) == "--simd=avx2" && (c.without_avx2 || !has_avx2);
            EXPECT_EQ(p.err, told ? "mirupix: --simd=avx2: this processor lacks it; the widest form it runs is taken\n" : "")
                << name;
            const std::string frame = test_support::read_file(t.directory + "/f.png");
            ASSERT_GT(frame.size(), 100u) << name;
            if (first_out.empty()) first_out = p.out, first_frame = frame;
            EXPECT_EQ(p.out, first_out) << name;
            EXPECT_TRUE(frame == first_frame) << name;
        }
    }
}
