// Standard output of the program: the bytes it writes (Shift-JIS), put on the text screen,
// passed on to the host as they come and kept for tests.
#pragma once

#include <cstddef>
#include <string>

#include "machine/text_screen.h"
#include "platform/shift_jis.h"

namespace machine {

class Console {
public:
    // From now on the bytes also go to this host file descriptor: unchanged when it is not a
    // terminal, as UTF-8 when it is (a character split across two writes still converts).
    void pass_through_to(int fd);
    void write(const char* bytes, size_t count);
    const std::string& output() const { return output_; }

    TextScreen text_screen;

    // Off for runs from the command line, so that a run over thousands of files keeps nothing.
    bool keep_output = true;

private:
    std::string output_;
    int fd_ = -1;
    bool terminal_ = false;
    shift_jis::StreamDecoder decoder_;
};

}  // namespace machine
