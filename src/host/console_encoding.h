// The encoding the program's standard output gets on the host.
#pragma once

#include <string_view>

#include "host/host_options.h"
#include "machine/console.h"

namespace host {

// A locale's character set (nl_langinfo(CODESET)) to the console's encoding: Shift-JIS for a
// Shift-JIS locale, UTF-8 for every other (the C locale's ASCII included), so that a pipe or a
// file gets what the terminal would show.
machine::ConsoleEncoding encoding_of_codeset(std::string_view codeset);

// The locale LC_CTYPE takes from the environment: LC_ALL, else LC_CTYPE, else LANG (the first
// that is set and not empty); "" when none is.
std::string_view ctype_locale_name();

// Whether a locale of this name has the C locale's character set or UTF-8, as its name says:
// the C and POSIX locales (and no name), or a name whose character set part reads UTF-8. Such a
// name needs no locale loaded to know the console's encoding.
bool names_utf8_or_ascii(std::string_view locale_name);

// --console's choice, or for `locale` the character set of the environment's LC_CTYPE.
machine::ConsoleEncoding console_encoding(ConsoleChoice choice);

}  // namespace host
