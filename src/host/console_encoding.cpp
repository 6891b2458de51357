#include "host/console_encoding.h"

#include <langinfo.h>

#include <clocale>
#include <string>

namespace host {

machine::ConsoleEncoding encoding_of_codeset(std::string_view codeset) {
    // Compared as upper-case letters and digits: "Shift_JIS", "SHIFT-JIS" and "sjis" alike.
    std::string name;
    for (char c : codeset) {
        if (c >= 'a' && c <= 'z') name += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
    }
    constexpr std::string_view SHIFT_JIS_NAMES[] = {"SHIFTJIS", "SJIS", "CP932", "WINDOWS31J", "MSKANJI"};
    for (std::string_view shift_jis_name : SHIFT_JIS_NAMES)
        if (name == shift_jis_name) return machine::ConsoleEncoding::shift_jis;
    return machine::ConsoleEncoding::utf8;
}

machine::ConsoleEncoding console_encoding(ConsoleChoice choice) {
    switch (choice) {
        case ConsoleChoice::utf8:
            return machine::ConsoleEncoding::utf8;
        case ConsoleChoice::sjis:
            return machine::ConsoleEncoding::shift_jis;
        case ConsoleChoice::locale:
            break;
    }
    // Only asked, then put back: the program's character handling stays that of the C locale.
    std::setlocale(LC_CTYPE, "");
    machine::ConsoleEncoding encoding = encoding_of_codeset(::nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, "C");
    return encoding;
}

}  // namespace host
