/*
 * Formats a message with its Shift-JIS format string and writes the bytes to the console, with
 * print handing its arguments to print_list.
 */
#include "services/text_output.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/platform.h"
#include "shift_jis/shift_jis.h"

namespace app {
namespace {

// Every text is a literal, so its Shift-JIS form is made once and kept by its address.
const std::string& shift_jis_format(const char* utf8_format) {
    // The key is the pointer, not the text: a buffer refilled at the same address would get the
    // earlier text's conversion.
    static std::unordered_map<const char*, std::string> converted;
    auto found = converted.find(utf8_format);
    if (found == converted.end()) found = converted.emplace(utf8_format, shift_jis::from_utf8(utf8_format)).first;
    return found->second;
}

}  // namespace

void print_list(const char* utf8_format, va_list arguments) {
    const std::string& format = shift_jis_format(utf8_format);
    char buffer[8192];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int length = std::vsnprintf(buffer, sizeof buffer, format.c_str(), arguments);
#pragma GCC diagnostic pop
    if (length <= 0) return;
    // vsnprintf returns the untruncated length, so a text of 9000 bytes is written as the 8191
    // that fit before the terminating zero.
    size_t count = static_cast<size_t>(length) < sizeof buffer ? static_cast<size_t>(length) : sizeof buffer - 1;
    platform::console_write(buffer, count);
}

void print(const char* utf8_format, ...) {
    va_list arguments;
    va_start(arguments, utf8_format);
    print_list(utf8_format, arguments);
    va_end(arguments);
}

}  // namespace app
