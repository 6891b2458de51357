// MS-DOS files over the host's file system: one drive, whose current directory is a host
// directory. Paths arrive as the program holds them, in Shift-JIS.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace machine {

class DosFiles {
public:
    DosFiles();
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    int16_t open_read(const char* sjis_path);
    int16_t read(int16_t handle, uint8_t* buffer, uint16_t count);
    void close(int16_t handle);
    bool find_first(const char* sjis_pattern, uint8_t attributes, platform::FindRecord& record);
    bool find_next(platform::FindRecord& record);

    // The host directory that relative DOS paths start from.
    std::string current_directory = ".";
    // Files open now; a test checks that every run closes what it opened.
    int open_count() const;

    // The host path (UTF-8) that a DOS path names.
    std::string host_path(const char* sjis_path) const;

private:
    static constexpr int MAX_HANDLES = 16;
    int host_fds_[MAX_HANDLES];
};

}  // namespace machine
