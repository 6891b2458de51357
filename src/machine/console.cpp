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

// A line of restart notes ("RST0: RST1: ...") may grow long before the message that ends it;
// its end is what is kept.
void Console::keep_last_line(std::string_view bytes) {
    size_t end = bytes.find_last_not_of('\n');
    if (end == std::string_view::npos) {
        line_ended_ = line_ended_ || !bytes.empty();
        return;
    }
    size_t start = bytes.rfind('\n', end);
    if (start != std::string_view::npos || line_ended_) last_line_.clear();
    start = start == std::string_view::npos ? 0 : start + 1;
    last_line_.append(bytes.substr(start, end + 1 - start));
    if (last_line_.size() > 2 * LAST_LINE_KEPT) last_line_.erase(0, last_line_.size() - LAST_LINE_KEPT);
    line_ended_ = end + 1 < bytes.size();
}

void Console::write(const char* bytes, size_t count) {
    text_screen.write(bytes, count);
    keep_last_line({bytes, count});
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
