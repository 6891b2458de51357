#include "machine/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "shift_jis/shift_jis.h"

namespace machine {
namespace {

// DOS handles 0 to 4 are the standard devices; files get 5 and up.
constexpr int FIRST_FILE_HANDLE = 5;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Where the last component of a Shift-JIS path starts: after its last separator (a two-byte
// character's second byte may be 5Ch and is none) or after the drive.
size_t last_component(std::string_view sjis) {
    size_t start = has_drive(sjis) ? 2 : 0;
    for (size_t i = start; i < sjis.size(); ++i) {
        if (shift_jis::is_lead_byte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size())
            ++i;
        else if (is_separator(sjis[i]))
            start = i + 1;
    }
    return start;
}

size_t character_length(std::string_view s, size_t at) {
    return shift_jis::is_lead_byte(static_cast<unsigned char>(s[at])) && at + 1 < s.size() ? 2 : 1;
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "*" any run of characters, "?" one character (a two-byte one counts as one); letters match
// in either case.
bool matches(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t n = 0;
    size_t star = std::string_view::npos;  // pattern position after the last "*"
    size_t star_name = 0;                  // name position that "*" has swallowed up to
    while (n < name.size()) {
        size_t length = character_length(name, n);
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            star_name = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += length;
        } else if (p < pattern.size() && character_length(pattern, p) == length &&
                   (length == 1 ? fold(pattern[p]) == fold(name[n]) : pattern.substr(p, 2) == name.substr(n, 2))) {
            p += length;
            n += length;
        } else if (star != std::string_view::npos) {
            p = star;
            star_name += character_length(name, star_name);
            n = star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// A DOS name has a dot between name and extension even when the extension is empty, so "*.*"
// finds "README" as MS-DOS does.
bool matches_dos_name(std::string_view pattern, const std::string& name) {
    if (matches(pattern, name)) return true;
    return name.find('.') == std::string::npos && matches(pattern, name + ".");
}

// A host name that the program may see: no dot-file, no control character, no backslash or
// colon (which the path would take for a separator or a drive), and a Shift-JIS form that turns
// back into the same name (so that opening it finds it again).
bool dos_name_of(const char* host_name, std::string& sjis) {
    if (host_name[0] == '.') return false;
    for (const char* c = host_name; *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F || *c == '\\' || *c == ':') return false;
    sjis = shift_jis::from_utf8(host_name);
    return sjis.size() < sizeof platform::FindRecord::name && shift_jis::to_utf8(sjis) == host_name;
}

bool fill(platform::FindRecord& record, const std::vector<std::string>& found) {
    if (record.position >= found.size()) return false;
    const std::string& name = found[record.position];
    std::memcpy(record.name, name.c_str(), name.size() + 1);
    return true;
}

}  // namespace

DosFiles::DosFiles() = default;

DosFiles::~DosFiles() {
    for (const OpenFile& file : open_files_)
        if (file.host_fd >= 0) ::close(file.host_fd);
}

std::string DosFiles::host_path(const char* sjis_path) const {
    // Converted first: in UTF-8 a 5Ch byte is always the backslash itself.
    std::string converted = shift_jis::to_utf8(sjis_path);
    std::replace(converted.begin(), converted.end(), '\\', '/');
    converted = on_host(converted);
    struct stat status;
    if (::stat(converted.c_str(), &status) == 0) return converted;
    // A name kept in Shift-JIS on the host, as a PC-98's disk holds it: the bytes as they
    // stand, where a 5Ch that is the second byte of a character is no separator.
    std::string bytes = sjis_path;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (shift_jis::is_lead_byte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ++i;
        else if (bytes[i] == '\\') bytes[i] = '/';
    }
    bytes = on_host(bytes);
    return ::stat(bytes.c_str(), &status) == 0 ? bytes : converted;
}

std::string DosFiles::on_host(std::string path) const {
    if (has_drive(path)) path.erase(0, 2);
    if (!path.empty() && path[0] == '/') return path;
    return current_directory + "/" + path;
}

void DosFiles::add_memory_file(const std::string& sjis_path, std::string bytes) {
    memory_files_[sjis_path] = std::move(bytes);
}

DosFiles::OpenFile* DosFiles::open_file(int16_t handle) {
    int slot = handle - FIRST_FILE_HANDLE;
    if (slot < 0 || slot >= MAX_HANDLES || !open_files_[slot].open()) return nullptr;
    return &open_files_[slot];
}

int16_t DosFiles::open_read(const char* sjis_path) {
    int slot = 0;
    while (slot < MAX_HANDLES && open_files_[slot].open()) ++slot;
    if (slot == MAX_HANDLES) return -1;
    OpenFile& file = open_files_[slot];
    if (auto memory = memory_files_.find(sjis_path); memory != memory_files_.end()) {
        file = OpenFile{.memory = &memory->second};
        return static_cast<int16_t>(slot + FIRST_FILE_HANDLE);
    }
    // Opened without waiting: a FIFO with no writer or a line with no carrier would otherwise
    // hold the open for ever, where no break key reaches it. Only a regular file is kept, and it
    // reads as it would have without the flag.
    int fd = ::open(host_path(sjis_path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > MOST_FILE_BYTES ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    file = OpenFile{.host_fd = fd};
    return static_cast<int16_t>(slot + FIRST_FILE_HANDLE);
}

int16_t DosFiles::read(int16_t handle, uint8_t* buffer, uint16_t count) {
    OpenFile* file = open_file(handle);
    if (file == nullptr) return -1;
    size_t done = 0;
    if (file->memory != nullptr) {
        done = std::min<size_t>(count, file->memory->size() - file->position);
        std::memcpy(buffer, file->memory->data() + file->position, done);
    } else {
        // The whole count is asked for even near the end of what is handed out: some files of
        // /proc refuse a read of a length they do not expect.
        while (done < count) {
            ssize_t got = ::read(file->host_fd, buffer + done, count - done);
            if (got < 0) return -1;
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
    }
    done = static_cast<size_t>(std::min<uint64_t>(done, MOST_FILE_BYTES - file->position));
    file->position += done;
    return static_cast<int16_t>(done);
}

void DosFiles::close(int16_t handle) {
    OpenFile* file = open_file(handle);
    if (file == nullptr) return;
    if (file->host_fd >= 0) ::close(file->host_fd);
    *file = OpenFile{};
}

bool DosFiles::find_first(const char* sjis_pattern, uint8_t, platform::FindRecord& record) {
    found_.clear();
    std::string_view pattern(sjis_pattern);
    size_t split = last_component(pattern);
    std::string directory = host_path(std::string(pattern.substr(0, split)).c_str());
    std::string_view wildcard = pattern.substr(split);

    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            std::string name;
            if (!dos_name_of(entry->d_name, name) || !matches_dos_name(wildcard, name)) continue;
            struct stat status;
            std::string host = directory + "/" + entry->d_name;
            if (::stat(host.c_str(), &status) == 0 && S_ISREG(status.st_mode)) found_.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(found_.begin(), found_.end());
    record.position = 0;
    return fill(record, found_);
}

bool DosFiles::find_next(platform::FindRecord& record) {
    ++record.position;
    return fill(record, found_);
}

void DosFiles::close_all() {
    for (int slot = 0; slot < MAX_HANDLES; ++slot) close(static_cast<int16_t>(slot + FIRST_FILE_HANDLE));
}

int DosFiles::open_count() const {
    int count = 0;
    for (const OpenFile& file : open_files_) count += file.open();
    return count;
}

}  // namespace machine
