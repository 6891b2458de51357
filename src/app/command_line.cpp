#include "app/command_line.h"

#include <string>

#include "services/exit_codes.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "services/decoder_state.h"
#include "services/output_mode.h"
#include "platform/platform.h"
#include "shift_jis/shift_jis.h"

namespace app {
namespace {

using jpeg::DecoderState;
using jpeg::state;

// The "%d" scan of a 16-bit C run-time: leading blanks, a sign, then digits, the value wrapping
// at 16 bits; what follows the number is ignored. False, and the value untouched, when no digit
// comes.
bool scan_decimal(const char* text, int16_t& value) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    if (*text < '0' || *text > '9') return false;
    uint16_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        magnitude = static_cast<uint16_t>(magnitude * 10u + static_cast<uint16_t>(*text - '0'));
    value = static_cast<int16_t>(negative ? static_cast<uint16_t>(0u - magnitude) : magnitude);
    return true;
}

struct ValueOption {
    char letter;
    int16_t DecoderState::*field;
    bool (*accepts)(int16_t);
};

constexpr ValueOption VALUE_OPTIONS[] = {
    {'M', &DecoderState::output_mode, [](int16_t v) { return output::is_output_mode(v); }},
    {'L', &DecoderState::max_frame_width, [](int16_t v) { return v >= 640 && v <= 1280; }},
    {'O', &DecoderState::screen_offset, [](int16_t) { return true; }},
    {'C', &DecoderState::clear_mode, [](int16_t v) { return v >= 0 && v <= 2; }},
    {'W', &DecoderState::key_wait, [](int16_t v) { return v == 0 || v == 1; }},
    {'E', &DecoderState::exit_mode, [](int16_t v) { return v == 0 || v == 1; }},
};

[[noreturn]] void reject(const char* argument) {
    std::string shown(argument);
    shift_jis::make_printable(shown, shift_jis::TextLayout::one_line);
    fail(EXIT_BAD_COMMAND, "パラメタ（%s）の指定が間違っています．\n", shown.c_str());
}

void take_option(const char* argument) {
    char letter = argument[1];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    const char* value = argument + 2;
    if (letter == '?') {
        print_usage();
        leave_run(EXIT_USAGE);
    }
    if (letter == 'Y') {
        state.multi_image = -1;
        return;
    }
    if (letter == 'I') {
        // Never rejected: nothing after the letter, or a negative value, gives level 1.
        scan_decimal(value, state.info_level);
        if (*value == '\0' || state.info_level < 0) state.info_level = 1;
        return;
    }
    for (const ValueOption& option : VALUE_OPTIONS) {
        if (option.letter != letter) continue;
        if (*value == '\0') reject(argument);
        scan_decimal(value, state.*option.field);
        if (!option.accepts(state.*option.field)) reject(argument);
        return;
    }
    reject(argument);
}

}  // namespace

void print_usage() {
    print("使用法 : MIRUPIX [options] filename\n");
    print("options:  -m数字 = 出力モード [0:ｶﾗｰ原寸,1:ﾓﾉｸﾛ,2:1/2縮小,3:ﾌﾞﾛｯｸ ]\n");
    print("(省略値)                      [5:横640縮小,6:640x400縮小,8:1/8ｸｲｯｸ]   (0)\n");
    print("          -l数値 = Ｘ軸方向のサイズの上限              [640 - 1280](1280)\n");
    print("          -o数値 = 画面左端からのオフセット表示                       (0)\n");
    print("          -c数値 = 画面消去条件 [0:消去せず 1:部分画像時のみ 2:必ず]  (1)\n");
    print("          -i数値 = 詳細情報表示                                       (1)\n");
    print("          -w数値 = 表示後のキー待ち               [0:しない,1:する]   (1)\n");
    print("          -e数値 = 終了時モード [0:互換モードへ,1:拡張モードのまま]   (0)\n");
    print("          -y     = マルチリソース対応                               (ｼﾅｲ)\n");
    print("          filename にはワイルドカード(*,?)が使用可能\n\n");
    print("キー待ち時: カーソル／カーソル＋シフト／２／４／６／８でスクロール、\n");
    print("　　　　　　ROLL UPで拡大表示、ROLL DOWNで縮小表示、HOMEで等倍表示、\n");
    print("　　　　　　スペース／リターンで画面を消し終了、ESCで画面を残し終了\n");
    print("　　　　　　連続表示中はESCで画面を残したまま途中終了\n");
}

FileName parse_command_line(int argc, char** argv) {
    FileName name;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] == '-' || argument[0] == '/')
            take_option(argument);
        else if (name.text == nullptr)
            name.text = argument;
        else
            reject(argument);
    }
    if (name.text == nullptr) {
        fail(EXIT_BAD_COMMAND, "ＪＰＥＧファイルが指定されてません。");
    }
    return name;
}

// A two-byte Shift-JIS character is stepped over whole: its second byte may be 5Ch, the
// backslash, as in 表 (95h 5Ch), and is no separator. "/" separates directories as "\" does,
// so that host paths such as photos/*.jpg keep their directory part.
void resolve_file_name(FileName& name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.text);
    bool has_dot = false;
    for (size_t i = 0; bytes[i] != '\0'; ++i) {
        unsigned char c = bytes[i];
        if (shift_jis::is_lead_byte(c) && bytes[i + 1] != '\0') {
            ++i;
        } else if (c == ':' || c == '\\' || c == '/') {
            name.directory_end = i + 1;
            has_dot = false;
        } else if (c == '.') {
            has_dot = true;
        } else if (c == '*' || c == '?') {
            name.wildcard = true;
        }
    }
    name.extension = has_dot ? "" : ".jpg";
}

}  // namespace app
