// The program's texts: written in UTF-8 where they are printed, they leave the program on
// standard output as Shift-JIS bytes. Arguments for %s are already Shift-JIS (file names,
// comments) and pass unchanged once made printable.
#pragma once

#include <cstdarg>

namespace app {

// printf-style formatted output to standard output.
void print(const char* utf8_format, ...) __attribute__((format(printf, 1, 2)));
void print_list(const char* utf8_format, va_list arguments) __attribute__((format(printf, 1, 0)));

// Text from outside the program (a comment, a file name, an argument) bound for the user's
// terminal, where a byte below 20h or 7Fh could start an escape sequence: each becomes '?',
// in place. Text of several lines keeps its line feeds, carriage returns and tabs; a name
// stays on its one line. Shift-JIS trail bytes are never below 40h and never 7Fh, so Japanese
// text passes unchanged.
enum class TextLayout { one_line, lines };
void make_printable(char* text, TextLayout layout);

}  // namespace app
