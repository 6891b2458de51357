// What the program's messages mean, in English. The program speaks Japanese on standard output,
// where a person at a desktop may never look, and its messages do not say which file they are
// about; after a run that fails the host adds one line on standard error that does both.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace host {

struct ProgramMessage {
    int code;                      // the exit code the program ends with after printing it
    std::string_view text;         // as the program prints it: UTF-8, printf-style (%d %u %X %s)
    std::string_view first_value;  // a row for this value of the first conversion only; "" for any
    std::string_view reason;       // in English; each "{}" takes the next value the message holds
};

// Every message the program ends a run with, one row each (a message whose meaning depends on a
// value has a row for each such value before its general row).
std::span<const ProgramMessage> program_messages();

// Why a run that ended with `code` failed, when the last line it printed (UTF-8, without its
// line feed) ends with a message of that code: the first such row's reason, its values put in;
// "" otherwise.
std::string failure_reason(int code, std::string_view last_line);

// The line for standard error after a run: "mirupix: NAME: REASON (exit N)\n", or without the
// name when the run had none; "" for a run that ended with 0. A run ended with 1 has shown its
// usage, and one with 2 and no message was ended by the break key.
std::string failure_line(int code, std::string_view last_line, std::string_view name);

}  // namespace host
