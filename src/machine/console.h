// Standard output of the program: the bytes it writes (Shift-JIS), put on the text screen,
// passed on to the host as they come and kept for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/text_screen.h"
#include "shift_jis/shift_jis.h"

namespace machine {

// How the program's bytes reach the host: converted to UTF-8, or as the Shift-JIS they are.
enum class ConsoleEncoding : uint8_t { utf8, shift_jis };

class Console {
public:
    // From now on the bytes also go to this host file descriptor, in this encoding, whether it
    // is a terminal, a pipe or a file (a character split across two writes still converts).
    void pass_through_to(int fd, ConsoleEncoding encoding);
    void write(const char* bytes, size_t count);
    const std::string& output() const { return output_; }
    // The last line with text that the program wrote, without its line feed: the one it is
    // writing, else the one it ended last; of a longer line than LAST_LINE_KEPT bytes, at least
    // that much of its end. A run that fails ends on its message, which the host tells in English.
    const std::string& last_line() const { return last_line_; }
    static constexpr size_t LAST_LINE_KEPT = 1024;

    TextScreen text_screen;

    // Off for runs from the command line, so that a run over thousands of files keeps nothing.
    bool keep_output = true;

private:
    void keep_last_line(std::string_view bytes);

    std::string output_;
    std::string last_line_;
    bool line_ended_ = false;
    int fd_ = -1;
    ConsoleEncoding encoding_ = ConsoleEncoding::utf8;
    shift_jis::StreamDecoder decoder_;
};

}  // namespace machine
