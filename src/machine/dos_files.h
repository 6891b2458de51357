// MS-DOS files over the host's file system: one drive, whose current directory is a host
// directory. Paths arrive as the program holds them, in Shift-JIS: "\" and "/" both separate
// directories, "X:\..." starts at the host's root and "X:name" is relative to the current
// directory, like a name without a drive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace machine {

class DosFiles {
public:
    DosFiles();
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    // MS-DOS holds a file's size and position in 32 bits: no file of 4 GiB or more opens, and no
    // more than this is read of any file, whatever size it reports (/proc/self/pagemap reports
    // none and reads on for hundreds of GiB).
    static constexpr uint64_t MOST_FILE_BYTES = 0xFFFFFFFF;

    // -1 when the path names nothing, something other than a file, or a file too large.
    int16_t open_read(const char* sjis_path);
    int16_t read(int16_t handle, uint8_t* buffer, uint16_t count);
    void close(int16_t handle);
    // Wildcards "*" and "?" in the last component, matched without regard to case. Only
    // ordinary files are found, whatever the attributes (the program asks for 0 only): no
    // directories, no hidden dot-files, and no name a DOS name could not be (a control
    // character, a character with no Shift-JIS form). Names come in sorted order.
    bool find_first(const char* sjis_pattern, uint8_t attributes, platform::FindRecord& record);
    bool find_next(platform::FindRecord& record);

    // The host directory that relative DOS paths start from.
    std::string current_directory = ".";
    // Files open now; a test checks that every run closes what it opened.
    int open_count() const;
    // MS-DOS closes the files a process left open when it ends; here when the next run starts,
    // so that a test still sees what a run left.
    void close_all();

    // The host path that a DOS path names: in UTF-8, or in Shift-JIS where only that exists.
    std::string host_path(const char* sjis_path) const;

    // A file held in memory, opened by exactly this DOS path (Shift-JIS) before the host's file
    // system is asked; directory searches do not see it. Fuzzing runs the program on one
    // input thousands of times a second without touching the disk.
    void add_memory_file(const std::string& sjis_path, std::string bytes);

private:
    struct OpenFile {
        int host_fd = -1;                     // a host file, or
        const std::string* memory = nullptr;  // a memory file
        uint64_t position = 0;                // bytes handed out so far
        bool open() const { return host_fd >= 0 || memory != nullptr; }
    };
    OpenFile* open_file(int16_t handle);
    // A path with "/" separators, the drive taken off, from the current directory unless absolute.
    std::string on_host(std::string path) const;

    static constexpr int MAX_HANDLES = 16;
    OpenFile open_files_[MAX_HANDLES];
    std::map<std::string, std::string> memory_files_;
    std::vector<std::string> found_;  // Shift-JIS names of the last search
};

}  // namespace machine
