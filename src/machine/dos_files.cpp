#include "machine/dos_files.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/shift_jis.h"

namespace machine {

// DOS handles 0 to 4 are the standard devices; files get 5 and up.
constexpr int FIRST_FILE_HANDLE = 5;

DosFiles::DosFiles() {
    for (int& fd : host_fds_) fd = -1;
}

DosFiles::~DosFiles() {
    for (int fd : host_fds_)
        if (fd >= 0) ::close(fd);
}

std::string DosFiles::host_path(const char* sjis_path) const {
    std::string path = shift_jis::to_utf8(sjis_path);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!path.empty() && path[0] == '/') return path;
    return current_directory + "/" + path;
}

int16_t DosFiles::open_read(const char* sjis_path) {
    int slot = 0;
    while (slot < MAX_HANDLES && host_fds_[slot] >= 0) ++slot;
    if (slot == MAX_HANDLES) return -1;
    int fd = ::open(host_path(sjis_path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    host_fds_[slot] = fd;
    return static_cast<int16_t>(slot + FIRST_FILE_HANDLE);
}

int16_t DosFiles::read(int16_t handle, uint8_t* buffer, uint16_t count) {
    int slot = handle - FIRST_FILE_HANDLE;
    if (slot < 0 || slot >= MAX_HANDLES || host_fds_[slot] < 0) return -1;
    size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(host_fds_[slot], buffer + done, count - done);
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int16_t>(done);
}

void DosFiles::close(int16_t handle) {
    int slot = handle - FIRST_FILE_HANDLE;
    if (slot < 0 || slot >= MAX_HANDLES || host_fds_[slot] < 0) return;
    ::close(host_fds_[slot]);
    host_fds_[slot] = -1;
}

bool DosFiles::find_first(const char*, uint8_t, platform::FindRecord&) { return false; }

bool DosFiles::find_next(platform::FindRecord&) { return false; }

int DosFiles::open_count() const {
    int count = 0;
    for (int fd : host_fds_) count += fd >= 0;
    return count;
}

}  // namespace machine
