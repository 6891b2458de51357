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

// --console's choice, or for `locale` the character set of the environment's LC_CTYPE.
machine::ConsoleEncoding console_encoding(ConsoleChoice choice);

}  // namespace host
