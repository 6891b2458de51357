// The program's texts: written in UTF-8 where they are printed, they leave the program on
// standard output as Shift-JIS bytes. Arguments for %s are already Shift-JIS (file names,
// comments) and pass unchanged once made printable (shift_jis::make_printable).
#pragma once

#include <cstdarg>

namespace app {

// printf-style formatted output to standard output.
void print(const char* utf8_format, ...) __attribute__((format(printf, 1, 2)));
void print_list(const char* utf8_format, va_list arguments) __attribute__((format(printf, 1, 0)));

}  // namespace app
