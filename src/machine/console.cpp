#include "machine/console.h"

#include <unistd.h>

#include <cerrno>

namespace machine {
namespace {

void write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // a closed or failing output loses the text, as a DOS console would
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

}  // namespace

void Console::pass_through_to(int fd, ConsoleEncoding encoding) {
    fd_ = fd;
    encoding_ = encoding;
}

void Console::write(const char* bytes, size_t count) {
    text_screen.write(bytes, count);
    if (keep_output) output_.append(bytes, count);
    if (fd_ < 0) return;
    if (encoding_ == ConsoleEncoding::utf8) {
        std::string utf8 = decoder_.feed({bytes, count});
        write_all(fd_, utf8.data(), utf8.size());
    } else {
        write_all(fd_, bytes, count);
    }
}

}  // namespace machine
