#include "platform/shift_jis.h"

#include <iconv.h>

#include <cerrno>

namespace shift_jis {
namespace {

// Microsoft's code page 932 is the Shift-JIS of MS-DOS on the PC-98 for every character
// the program prints. One converter for each direction, opened at its first use and kept for the
// thread: opening one costs more than most conversions.
class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from)), from_utf8_(std::string_view(from) == "UTF-8") {}
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string convert(std::string_view input, std::string_view replacement) {
        std::string out;
        out.reserve(input.size() * 2);
        char buffer[256];
        char* in = const_cast<char*>(input.data());
        size_t in_left = input.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (in_left > 0) {
            char* dst = buffer;
            size_t dst_left = sizeof buffer;
            size_t result = iconv(cd_, &in, &in_left, &dst, &dst_left);
            out.append(buffer, dst - buffer);
            if (result == static_cast<size_t>(-1) && errno != E2BIG) {
                // An invalid or unconvertible sequence: replace one byte (or, for UTF-8 input,
                // one whole character) and go on.
                size_t skip = 1;
                if (from_utf8_) {
                    skip = utf8_length(static_cast<unsigned char>(*in));
                    if (skip > in_left) skip = in_left;
                } else if (is_lead_byte(static_cast<unsigned char>(*in)) && in_left >= 2) {
                    skip = 2;
                }
                out.append(replacement);
                in += skip;
                in_left -= skip;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t cd_;
    bool from_utf8_;
};

}  // namespace

std::string from_utf8(std::string_view utf8) {
    thread_local Converter converter("CP932", "UTF-8");
    return converter.convert(utf8, "?");
}

std::string to_utf8(std::string_view sjis) {
    thread_local Converter converter("UTF-8", "CP932");
    return converter.convert(sjis, "\xEF\xBF\xBD");
}

std::string StreamDecoder::feed(std::string_view sjis) {
    std::string joined;
    if (has_pending_) {
        joined.push_back(pending_lead_);
        has_pending_ = false;
    }
    joined.append(sjis);
    // Hold back a trailing lead byte; a lead byte's second byte may itself look like a lead
    // byte, so walk from the start.
    size_t i = 0;
    size_t complete = joined.size();
    while (i < joined.size()) {
        if (is_lead_byte(static_cast<unsigned char>(joined[i]))) {
            if (i + 1 == joined.size()) {
                complete = i;
                break;
            }
            i += 2;
        } else {
            i += 1;
        }
    }
    if (complete < joined.size()) {
        pending_lead_ = joined[complete];
        has_pending_ = true;
        joined.resize(complete);
    }
    return to_utf8(joined);
}

void make_printable(std::span<char> text, TextLayout layout) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keeps_lines = c == '\n' || c == '\r' || c == '\t';
        if ((byte < 0x20 || byte == 0x7F) && !(layout == TextLayout::lines && keeps_lines)) c = '?';
    }
}

}  // namespace shift_jis
