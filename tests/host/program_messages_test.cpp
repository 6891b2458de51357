// The English lines of failing runs, held against the program's own sources: every message the
// program can end a run with has its row, with the exit code it ends with.
#include "host/program_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "services/exit_codes.h"

namespace {

namespace fs = std::filesystem;

// One message found by the search. The same text may be listed several times, once for each call
// that writes it.
struct SourceMessage {
    int code;
    std::string text;   // the format as the source writes it, its escapes undone
    std::string where;  // the file below src/
};

// A file that cannot be opened gives an empty text, and so adds no messages.
std::string read_source(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only \n turns into another character; any other escaped character stands for itself, as in \"
// and \\. A lone backslash at the very end is kept.
std::string unescaped(const std::string& literal) {
    std::string text;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) {
            ++i;
            text += literal[i] == 'n' ? '\n' : literal[i];
        } else {
            text += literal[i];
        }
    }
    return text;
}

// Every app::fail of the program's folders: with its message written in the call, or with a
// parameter of the function around it, whose callers then write the messages. `unresolved`
// names a call whose message the search could not find.
std::vector<SourceMessage> messages_in_sources(std::string& unresolved) {
    // Maps the names as the sources spell them to their values. A name that is not listed here is
    // reported through `unresolved` instead of being skipped, so a new exit code must be added
    // here too.
    static const std::map<std::string, int> CODES = {
        {"EXIT_USAGE", app::EXIT_USAGE},           {"EXIT_BAD_COMMAND", app::EXIT_BAD_COMMAND},
        {"EXIT_BAD_DATA", app::EXIT_BAD_DATA},     {"EXIT_BOARD_OR_IMAGE", app::EXIT_BOARD_OR_IMAGE},
        {"EXIT_EMS_MAPPING", app::EXIT_EMS_MAPPING}};
    // Group 1 is the exit code's name, group 2 the text of a literal, group 3 the name of a
    // parameter passed on instead. The literal's pattern steps over escaped characters, so an
    // escaped quote does not end it.
    static const std::regex fail_call(R"re(\bfail\(\s*(?:app::)?(EXIT_\w+)\s*,\s*(?:"((?:[^"\\]|\\.)*)"|(\w+)))re");
    const fs::path source = fs::path(MIRUPIX_SOURCE_DIR) / "src";
    std::map<std::string, std::string> files;
    for (const char* folder : {"app", "viewer", "file_decoding", "output", "ems", "jpeg", "board", "services"})
        for (const auto& entry : fs::recursive_directory_iterator(source / folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), source).generic_string()] = read_source(entry.path());

    // The texts are all loaded before the search starts, because a function that fails with its
    // parameter may be called from a file other than its own.
    std::vector<SourceMessage> messages;
    for (const auto& [file, text] : files) {
        for (std::sregex_iterator call(text.begin(), text.end(), fail_call), end; call != end; ++call) {
            const auto code = CODES.find((*call)[1]);
            if (code == CODES.end()) {
                unresolved += file + ": the exit code " + (*call)[1].str() + "\n";
                continue;
            }
            // Group 2 takes part in the match only when the call writes its message itself;
            // otherwise group 3 holds a name to follow.
            if ((*call)[2].matched) {
                messages.push_back({code->second, unescaped((*call)[2]), file});
                continue;
            }
            std::smatch function;
            // Looks in the same file for a function whose only parameter is a const char* of that
            // name. For fail(EXIT_BAD_DATA, why) it would find stop(const char* why) and take
            // "stop" as the function to follow.
            const std::regex taking("(\\w+)\\(const char\\* " + (*call)[3].str() + "\\)");
            if (!std::regex_search(text, function, taking)) {
                unresolved += file + ": the message " + (*call)[3].str() + "\n";
                continue;
            }
            // Matches only calls that begin with a string literal, so the function's own
            // declaration is passed over. Each such call gives a message with the exit code of the
            // fail inside the function, filed under the caller's file.
            const std::regex caller("\\b" + function[1].str() + R"re(\(\s*"((?:[^"\\]|\\.)*)")re");
            for (const auto& [caller_file, caller_text] : files)
                for (std::sregex_iterator at(caller_text.begin(), caller_text.end(), caller), none; at != none; ++at)
                    messages.push_back({code->second, unescaped((*at)[1]), caller_file});
        }
    }
    return messages;
}

// What printf makes of a message with plain values.
std::string printed(const std::string& format) {
    // One sample value for each conversion the messages may use. A message with another conversion
    // makes at() below throw, which fails the test until a value is added here.
    static const std::map<char, std::string> VALUES = {{'d', "7"}, {'u', "9"}, {'X', "C4"}, {'s', "x.jpg"}};
    std::string text;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            text += format[i];
            continue;
        }
        while (format[i + 1] >= '0' && format[i + 1] <= '9') ++i;
        // The digits of a width are already skipped, so i moves on to the conversion letter: %02X
        // passes 0 and 2 and gives C4, without any padding.
        text += VALUES.at(format[++i]);
    }
    // Drops the line ends, as failure_reason is given a line without them. For a text of nothing
    // but line ends the search gives npos, and npos + 1 is 0, so the result is empty.
    return text.substr(0, text.find_last_not_of('\n') + 1);
}

// Checks both directions: each message found in the sources needs a row, and each row needs a
// message in the sources. A message reworded on one side only therefore fails twice, once in each
// loop.
TEST(ProgramMessages, EveryMessageThatEndsARunHasARowOfItsCode) {
    std::string unresolved;
    const std::vector<SourceMessage> messages = messages_in_sources(unresolved);
    EXPECT_EQ(unresolved, "");
    // The search itself: a message written in its call and one handed to a function that fails.
    auto found = [&](const std::string& text) {
        return std::any_of(messages.begin(), messages.end(), [&](const SourceMessage& m) { return m.text == text; });
    };
    // Stops here if the search has gone blind, since the loop below would pass without checking
    // anything on an empty list.
    ASSERT_TRUE(found("ＪＰＥＧファイルが途中で終りました。\n"));
    ASSERT_TRUE(found("SOFのパラメタ域が長すぎます(%u)。\n"));

    for (const SourceMessage& message : messages) {
        const auto rows = host::program_messages();
        // Text and code must both agree, and a row with a first_value does not count: each message
        // needs a row that is not tied to one value.
        bool has_row = std::any_of(rows.begin(), rows.end(), [&](const host::ProgramMessage& row) {
            return row.text == message.text && row.code == message.code && row.first_value.empty();
        });
        EXPECT_TRUE(has_row) << message.where << ": " << message.text << " (exit " << message.code << ")";
        // Having a row is not enough; the row must also be recognised once the values are printed.
        // The SOF message, for instance, is tried with (9) in place of (%u).
        EXPECT_NE(host::failure_reason(message.code, printed(message.text)), "") << message.where << ": " << message.text;
    }
    // Here first_value is not looked at, so the rows for particular values must belong to a
    // message of the sources as well.
    for (const host::ProgramMessage& row : host::program_messages())
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const SourceMessage& m) {
            return m.text == row.text && m.code == row.code;
        })) << "a row for no message of the program: " << row.text;
}

TEST(ProgramMessages, TheReasonFollowsTheMessageItsValuesAndItsCode) {
    struct Case {
        int code;
        const char* last_line;
        const char* reason;
    };
    // The marker numbers in the first messages are decimal: 194 is C2h, 201 is C9h and 216 is D8h.
    // One message thus gives different reasons by its value. The name a（b）.jpg holds the same wide
    // brackets as the message around it, so the value has to run to the last closing one. A value
    // that is missing, or followed by a stray h, makes the line no match.
    const Case cases[] = {
        {3, "未サポートのＪＰＥＧフォーマット(194)です。", "progressive JPEG, which this viewer does not decode"},
        {3, "未サポートのＪＰＥＧフォーマット(195)です。", "lossless JPEG, which this viewer does not decode"},
        {3, "未サポートのＪＰＥＧフォーマット(197)です。",
         "hierarchical JPEG (frame marker 197), which this viewer does not decode"},
        {3, "フレームが見つかりません(201)。", "arithmetic-coded JPEG, which this viewer does not decode"},
        {3, "フレームが見つかりません(216)。", "no frame header where the picture begins (marker 216 came first)"},
        {3, "画像サイズ(-5 X 0)が異常です。", "a picture size the program cannot take (-5 x 0)"},
        {3, "データ中にマーカー(D9)が現れました。", "the data ends inside the picture (an end-of-image marker)"},
        {3, "データ中にマーカー(D0)が現れました。", "marker D0h amid the picture's coded data"},
        // Restart notes before the message on its line.
        {3, "RST0: RST1: データ中に不正なハフマン符号が現れました。", "an invalid Huffman code in the picture's data"},
        {2, "パラメタ（-h）の指定が間違っています．",
         "the program does not take the argument -h; mirupix --help lists what it takes"},
        {2, "パラメタ（a（b）.jpg）の指定が間違っています．",
         "the program does not take the argument a（b）.jpg; mirupix --help lists what it takes"},
        {2, "ＪＰＥＧファイルが指定されてません。", "no file name was given; mirupix --help shows how to give one"},
        // Not a message of that code, not at the line's end, or no message at all.
        {2, "ＪＰＥＧファイルが途中で終りました。", ""},
        {3, "ＪＰＥＧファイルが途中で終りました。 ", ""},
        {3, "データ中にマーカー(D9h)が現れました。", ""},
        {3, "画像サイズ( X 8)が異常です。", ""},
        {3, "ファイル名 = a.jpg", ""},
        {3, "", ""},
    };
    // An empty reason means that the line was not recognised; failure_line then has to find other
    // words, as the next test shows.
    for (const Case& c : cases) EXPECT_EQ(host::failure_reason(c.code, c.last_line), c.reason) << c.last_line;
}

TEST(ProgramMessages, TheLineNamesTheFileTheReasonAndTheCode) {
    struct Case {
        int code;
        const char* last_line;
        const char* name;
        const char* line;
    };
    // An empty name leaves out its part of the line. A last line that is no known message falls
    // back on the code: 2 is told as the break key, 4 as a plain failure. Code 0 gives no line at
    // all, whatever was printed last.
    const Case cases[] = {
        {3, "ＪＰＥＧファイルが途中で終りました。", "cut.jpg", "mirupix: cut.jpg: the data ends inside the picture (exit 3)\n"},
        {2, "ＪＰＥＧファイルをオープンできません。", "pics/nothere.jpg",
         "mirupix: pics/nothere.jpg: cannot be opened (exit 2)\n"},
        {1, "　　　　　　連続表示中はESCで画面を残したまま途中終了", "",
         "mirupix: the program showed its usage; mirupix --help explains it in English (exit 1)\n"},
        {2, "ファイル名 = a.jpg", "a.jpg", "mirupix: a.jpg: the break key ended the run (exit 2)\n"},
        {4, "something new", "a.jpg", "mirupix: a.jpg: the program failed (exit 4)\n"},
        {0, "ファイル名 = a.jpg", "a.jpg", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(host::failure_line(c.code, c.last_line, c.name), c.line) << c.last_line;
}

}  // namespace
