// The table of the program's messages. A new message of the program is one row here.
#include "host/program_messages.h"

#include <vector>

namespace host {
namespace {

// failure_reason() takes the first row that fits, so order is part of the data: were the general
// "未サポートの" row above the one for "194", the progressive row could not be reached. The values fill
// a reason's holes from left to right, so a reason cannot leave out an early value and name a
// later one. A reason without holes simply drops them.
constexpr ProgramMessage PROGRAM_MESSAGES[] = {
    // The command line and the files.
    {2, "パラメタ（%s）の指定が間違っています．\n", "",
     "the program does not take the argument {}; mirupix --help lists what it takes"},
    {2, "ＪＰＥＧファイルが指定されてません。", "", "no file name was given; mirupix --help shows how to give one"},
    {2, "ＪＰＥＧファイルをオープンできません。\n", "", "cannot be opened"},
    {2, "ファイルが見つかりません。\n", "", "no file matches"},

    // The file's data.
    {3, "ＪＰＥＧファイルが途中で終りました。\n", "", "the data ends inside the picture"},
    {3, "ＪＰＥＧファイルの読み込み中にエラーが発生しました。\n", "", "the file could not be read"},
    // The frame markers the program knows but does not decode, by their code in decimal.
    {3, "未サポートのＪＰＥＧフォーマット(%d)です。\n", "194", "progressive JPEG, which this viewer does not decode"},
    {3, "未サポートのＪＰＥＧフォーマット(%d)です。\n", "195", "lossless JPEG, which this viewer does not decode"},
    {3, "未サポートのＪＰＥＧフォーマット(%d)です。\n", "", "hierarchical JPEG (frame marker {}), which this viewer does not decode"},
    {3, "フレームが見つかりません(%d)。\n", "201", "arithmetic-coded JPEG, which this viewer does not decode"},
    {3, "フレームが見つかりません(%d)。\n", "202", "arithmetic-coded progressive JPEG, which this viewer does not decode"},
    {3, "フレームが見つかりません(%d)。\n", "203", "arithmetic-coded lossless JPEG, which this viewer does not decode"},
    {3, "フレームが見つかりません(%d)。\n", "205", "arithmetic-coded hierarchical JPEG, which this viewer does not decode"},
    {3, "フレームが見つかりません(%d)。\n", "206", "arithmetic-coded hierarchical JPEG, which this viewer does not decode"},
    {3, "フレームが見つかりません(%d)。\n", "207", "arithmetic-coded hierarchical JPEG, which this viewer does not decode"},
    {3, "フレームが見つかりません(%d)。\n", "", "no frame header where the picture begins (marker {} came first)"},
    {3, "解釈できないマーカー(%X)が現れました。\n", "", "a marker the program cannot interpret ({}h)"},
    {3, "SOFのパラメタ域が長すぎます(%u)。\n", "", "the frame header is too long ({} bytes)"},
    {3, "１２ビット精度は未サポートです。\n", "", "12-bit samples, which this viewer does not decode"},
    {3, "データ精度の値(%d)が異常です。\n", "", "a sample precision of {} bits; the viewer decodes 8"},
    {3, "画像サイズ(%d X %d)が異常です。\n", "", "a picture size the program cannot take ({} x {})"},
    {3, "コンポーネントの数(%d)が多すぎます。\n", "", "{} components in the frame, more than 4"},
    {3, "水平方向のサンプリング比の値(%d)が異常です。\n", "", "a horizontal sampling factor of {}, outside 1 to 4"},
    {3, "垂直方向のサンプリング比の値(%d)が異常です。\n", "", "a vertical sampling factor of {}, outside 1 to 4"},
    {3, "量子化テーブルＩＤの値(%d)が異常です。\n", "", "a quantisation table id of {} in the frame, outside 0 to 3"},
    {3, "予期しないマーカー(%d)が現れました。\n", "", "marker {} after the frame header, where a scan should begin"},
    {3, "SOSのパラメタ域が長すぎます(%u)。\n", "", "the scan header is too long ({} bytes)"},
    {3, "スキャンの数(%d)が多すぎます。\n", "", "{} components in a scan, more than 4"},
    {3, "未定義のＤＣハフマンテーブル(%d)を使用しています。\n", "", "the scan uses DC Huffman table {}, which is not defined"},
    {3, "未定義のＡＣハフマンテーブル(%d)を使用しています。\n", "", "the scan uses AC Huffman table {}, which is not defined"},
    {3, "未定義の成分(%d)がスキャンに現れました。\n", "", "the scan names component {}, which the frame does not have"},
    {3, "未定義の量子化テーブル(%d)を使用しています。\n", "", "quantisation table {} is used but not defined"},
    {3, "ＤＨＴのパラメタ域が長すぎます(%u)。\n", "", "a Huffman table segment is too long ({} bytes)"},
    {3, "ＤＣハフマンテーブルの番号(%d)が異常です。\n", "", "a DC Huffman table numbered {}, not 0 or 1"},
    {3, "ＡＣハフマンテーブルの番号(%d)が異常です。\n", "", "an AC Huffman table whose class and number byte is {}, not 16 or 17"},
    {3, "ハフマンテーブルのシンボル数(%u)が異常です。\n", "", "a Huffman table of {} symbols, more than it or its segment holds"},
    {3, "ＤＱＴのパラメタ域が長すぎます(%u)。\n", "", "a quantisation table segment is too long ({} bytes)"},
    {3, "量子化テーブルの番号(%d)が異常です。\n", "", "a quantisation table numbered {}, outside 0 to 3"},
    {3, "量子化テーブルの精度(%d)が異常です。\n", "", "a quantisation table of precision code {}, neither 0 (8 bits) nor 1 (16)"},
    {3, "量子化テーブルの長さ(%u)が異常です。\n", "", "a quantisation table longer than the {} bytes left of its segment"},
    {3, "ＤＲＩのパラメタ域が長すぎます(%u)。\n", "", "the restart interval segment is too long ({} bytes)"},
    {3, "ＤＮＬのパラメタ域が長すぎます(%u)。\n", "", "the number-of-lines segment is too long ({} bytes)"},
    // An end of image amid the coded data is what a file cut short and closed again holds.
    {3, "データ中にマーカー(%X)が現れました。\n", "D9", "the data ends inside the picture (an end-of-image marker)"},
    {3, "データ中にマーカー(%X)が現れました。\n", "", "marker {}h amid the picture's coded data"},
    {3, "データ中に予期しないマーカー(%X)が現れました。\n", "", "marker {}h where a restart marker should be"},
    {3, "データ中に不正なハフマン符号が現れました。\n", "", "an invalid Huffman code in the picture's data"},

    // The picture's layout, the memory and the board.
    {4, "その機能は未サポートです。\n", "", "the output mode chosen does not serve this kind of picture"},
    {4, "色空間が未知なので表示できません。\n", "", "a colour space the program does not know (neither grey nor YCbCr)"},
    {4, "Non-interleave はサポートしていません。\n", "",
     "a colour picture in a scan for each component (non-interleaved), which this viewer does not decode"},
    {4, "メモリーが足りません。\n", "", "not enough memory for a band of the picture"},
    {4, "Ｃｈｒｏｍａｐｌａｎｅがありません\n", "", "no Chromaplane board was found"},
    {4, "Ｃｈｒｏｍａｐｌａｎｅの初期化で異常が発生しました\n", "", "the Chromaplane board failed to start"},
    {5, "ＥＭＳの割り当てに失敗しました。\n", "", "an expanded-memory page could not be mapped"},
};

// Capitals only, as %X prints them: "D9" passes, "d9" does not.
bool is_digit(char c, bool hexadecimal) {
    return (c >= '0' && c <= '9') || (hexadecimal && c >= 'A' && c <= 'F');
}

// Whether printf could have made `text` of `format`; the values of its conversions into
// `values`, in order. A field width ("%4d") allows the blanks it pads with.
bool matches(std::string_view format, std::string_view text, std::vector<std::string_view>& values) {
    // Format and text must run out together. The match is thus tied to the end of the line, and
    // failure_reason() need only vary where it starts.
    if (format.empty()) return text.empty();
    // Literals are compared byte by byte, which suits UTF-8: a Japanese character is just several
    // bytes that must all agree.
    if (format[0] != '%') return !text.empty() && text[0] == format[0] && matches(format.substr(1), text.substr(1), values);
    // Steps over the "%" and a width. For "%4d" `at` goes from 1 to 2, the conversion is "d" and
    // the rest begins at 3.
    size_t at = 1;
    while (at < format.size() && format[at] >= '0' && format[at] <= '9') ++at;
    // A format that breaks off after "%" or its width matches nothing.
    if (at == format.size()) return false;
    const char conversion = format[at];
    std::string_view rest = format.substr(at + 1);
    // "%%" stands for one percent sign and adds no value.
    if (conversion == '%') return !text.empty() && text[0] == '%' && matches(rest, text.substr(1), values);
    // The blanks are skipped for the digit test only; the stored value still begins at 0 and keeps
    // them, which is why its readers call without_padding().
    size_t first = 0;
    while (first < text.size() && text[first] == ' ') ++first;
    // Only %d may carry a sign; a "-" before a %u or %X value makes the row fail.
    if (conversion == 'd' && first < text.size() && text[first] == '-') ++first;
    // For %s this is the shortest length tried, so an empty string is possible. With "（%s）" and
    // "（/Z）" lengths 0 and 1 fail on the closing bracket, and 2 gives "/Z".
    size_t end = first;
    if (conversion != 's') {
        while (end < text.size() && is_digit(text[end], conversion == 'X')) ++end;
        // A number needs at least one digit; blanks or a sign alone are no value.
        if (end == first) return false;
    }
    // A number is read whole; a string is tried at every length the rest of the text allows.
    for (size_t length = end; length <= text.size(); ++length) {
        if (matches(rest, text.substr(length), values)) {
            // The rest has already stored its values, so this one goes in front: for "(%d X %d)"
            // and "(70000 X 5)" first "5" is stored, then "70000" before it. Nothing is stored
            // until the whole rest has matched, so a failed try leaves `values` as it was. The
            // entries are views into `text` and must not outlive it.
            values.insert(values.begin(), text.substr(0, length));
            return true;
        }
        if (conversion != 's') break;
    }
    return false;
}

// Returns a view into the same characters; a value of blanks alone becomes "".
std::string_view without_padding(std::string_view value) {
    size_t first = value.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : value.substr(first);
}

}  // namespace

std::span<const ProgramMessage> program_messages() { return PROGRAM_MESSAGES; }

// Tries the rows of the given code in table order, each at every start in the line, and builds the
// English from the first that fits. The values found are views into `last_line`; the reason
// returned is a string of its own.
std::string failure_reason(int code, std::string_view last_line) {
    for (const ProgramMessage& message : PROGRAM_MESSAGES) {
        if (message.code != code) continue;
        // The line comes without its line feed, so the row's must go too or no match could reach
        // the end. A row that has none keeps its full length.
        std::string_view text = message.text.substr(0, message.text.find_last_not_of('\n') + 1);
        std::vector<std::string_view> values;
        // The message ends the line: restart notes may stand before it on the same line.
        bool found = false;
        for (size_t start = 0; start <= last_line.size() && !found; ++start) {
            values.clear();
            found = matches(text, last_line.substr(start), values);
        }
        if (!found) continue;
        // Compared as printed text, not as a number, so the %X row says "D9". A row for another
        // value is passed over: "(195)" skips the "194" row and stops at its own, while a value
        // without a row of its own goes on to the general one.
        if (!message.first_value.empty() && (values.empty() || without_padding(values[0]) != message.first_value))
            continue;
        std::string reason;
        size_t next = 0;
        // Copies the reason piece by piece, putting a value at each hole: with "70000" and "5" the
        // end "({} x {})" becomes "(70000 x 5)".
        for (std::string_view rest = message.reason; !rest.empty();) {
            size_t hole = rest.find("{}");
            reason += rest.substr(0, hole);
            // The text after the last hole has just been added whole, since substr() up to npos
            // takes all that is left.
            if (hole == std::string_view::npos) break;
            // A hole with no value left adds nothing.
            if (next < values.size()) reason += without_padding(values[next++]);
            rest = rest.substr(hole + 2);
        }
        return reason;
    }
    return "";
}

std::string failure_line(int code, std::string_view last_line, std::string_view name) {
    // Success is silent whatever the last line says.
    if (code == 0) return "";
    std::string reason = failure_reason(code, last_line);
    // These guesses by exit code serve only when no row matched. A run that ended with 2 after a
    // message of the table has its reason already, so 2 means the break key here only in the
    // absence of one.
    if (reason.empty()) {
        constexpr int USAGE = 1, BREAK = 2;
        reason = code == USAGE   ? "the program showed its usage; mirupix --help explains it in English"
                 : code == BREAK ? "the break key ended the run"
                                 : "the program failed";
    }
    std::string line = "mirupix: ";
    if (!name.empty()) line += std::string(name) + ": ";
    return line + reason + " (exit " + std::to_string(code) + ")\n";
}

}  // namespace host
