#include "host/console_encoding.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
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

std::string_view ctype_locale_name() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

bool names_utf8_or_ascii(std::string_view locale_name) {
    if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX") return true;
    // language_TERRITORY.codeset@modifier
    const size_t dot = locale_name.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = locale_name.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string name;
    for (char c : codeset)
        if (c != '-' && c != '_') name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name == "UTF8";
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
    // Loading a locale costs a short run a tenth of a millisecond; a name that says the answer
    // spares it. A locale of that name either exists with that character set or cannot be
    // loaded, which leaves the C locale's: UTF-8 for the console either way.
    if (names_utf8_or_ascii(ctype_locale_name())) return machine::ConsoleEncoding::utf8;
    // Only asked, then put back: the program's character handling stays that of the C locale.
    std::setlocale(LC_CTYPE, "");
    machine::ConsoleEncoding encoding = encoding_of_codeset(::nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, "C");
    return encoding;
}

}  // namespace host
