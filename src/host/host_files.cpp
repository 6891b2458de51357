#include "host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

bool load_key_script(const std::string& path, machine::KeyScript& script, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the key script " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "the key script " + path + " is " + (S_ISDIR(status.st_mode) ? "a directory" : "not a regular file");
    } else if (static_cast<uint64_t>(status.st_size) > KEY_SCRIPT_LIMIT) {
        error = "the key script " + path + " is larger than 16 MiB";
    } else {
        // The file may grow while it is read; the limit holds all the same.
        char buffer[65536];
        for (ssize_t got; error.empty() && (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) error = "cannot read the key script " + path + ": " + std::strerror(errno);
            else if (text.size() + static_cast<size_t>(got) > KEY_SCRIPT_LIMIT)
                error = "the key script " + path + " is larger than 16 MiB";
            else text.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return error.empty() && script.load(text, error);
}

bool can_write(const std::string& path, std::string& error) {
    // Without blocking: a FIFO that nobody reads is refused rather than waited on.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    bool made = fd >= 0;
    if (!made && errno == EEXIST) fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    if (made) ::unlink(path.c_str());
    return true;
}

}  // namespace host
