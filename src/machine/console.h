// Standard output of the program: the bytes it writes (Shift-JIS), kept for tests.
#pragma once

#include <cstddef>
#include <string>

namespace machine {

class Console {
public:
    void write(const char* bytes, size_t count) { output_.append(bytes, count); }
    const std::string& output() const { return output_; }

private:
    std::string output_;
};

}  // namespace machine
