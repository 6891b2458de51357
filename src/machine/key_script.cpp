#include "machine/key_script.h"

#include <optional>

#include "shift_jis/shift_jis.h"

namespace machine {
namespace {

struct NamedKey {
    std::string_view name;
    HostKey key;
    uint8_t character;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"up", HostKey::up, 0},
    {"down", HostKey::down, 0},
    {"left", HostKey::left, 0},
    {"right", HostKey::right, 0},
    {"rollup", HostKey::roll_up, 0},
    {"rolldown", HostKey::roll_down, 0},
    {"home", HostKey::home, 0},
    {"ins", HostKey::ins, 0},
    {"del", HostKey::del, 0},
    {"space", HostKey::character, 0x20},
    {"return", HostKey::character, 0x0D},
    {"esc", HostKey::character, 0x1B},
};

constexpr uint8_t ESC = 0x1B;

std::optional<NamedKey> find_key(std::string_view name) {
    for (const NamedKey& named : NAMED_KEYS)
        if (named.name == name) return named;
    if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7F)
        return NamedKey{name, HostKey::character, static_cast<uint8_t>(name[0])};
    return std::nullopt;
}

// Decimal digits only, at most nine of them.
std::optional<uint32_t> parse_count(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool KeyScript::load(std::string_view text, std::string& error) {
    keys_.clear();
    next_ = 0;
    active_ = true;
    // A wait belongs to the key after it; waits in a row add up, a wait at the end is idle.
    bool waiting = false;
    uint32_t wait_checks = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (is_blank(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !is_blank(text[end])) ++end;
        std::string_view token = text.substr(at, end - at);
        at = end;
        auto bad = [&] {
            std::string shown(token);
            shift_jis::make_printable(shown, shift_jis::TextLayout::one_line);
            error = "key script: \"" + shown + "\" is not a key token";
            return false;
        };

        if (token.rfind("wait:", 0) == 0) {
            std::optional<uint32_t> checks = parse_count(token.substr(5));
            if (!checks) return bad();
            waiting = true;
            wait_checks += *checks;
            continue;
        }
        std::string_view rest = token;
        bool shift = rest.size() > 6 && rest.rfind("shift+", 0) == 0;
        if (shift) rest.remove_prefix(6);
        uint32_t held_queries = 1;
        // The colon of NAME:N; a one-character name may itself be a colon.
        size_t colon = rest.find(':', 1);
        if (colon != std::string_view::npos) {
            std::optional<uint32_t> queries = parse_count(rest.substr(colon + 1));
            if (!queries) return bad();
            held_queries = *queries;
            rest = rest.substr(0, colon);
        }
        std::optional<NamedKey> named = find_key(rest);
        if (!named) return bad();
        keys_.push_back({named->key, named->character, shift, held_queries, waiting, wait_checks});
        waiting = false;
        wait_checks = 0;
    }
    checks_left_ = keys_.empty() ? 0 : keys_[0].wait_checks;
    return true;
}

void KeyScript::press(Keyboard& keyboard) {
    const ScriptedKey& scripted = keys_[next_++];
    keyboard.set_shift(scripted.shift);
    keyboard.press_for_queries(scripted.key, scripted.character, scripted.held_queries);
    if (next_ < keys_.size()) checks_left_ = keys_[next_].wait_checks;
}

void KeyScript::press_next(Keyboard& keyboard) {
    if (next_ < keys_.size()) {
        press(keyboard);
    } else {
        keyboard.set_shift(false);
        keyboard.key_down(HostKey::character, ESC);
    }
}

void KeyScript::count_status_check(Keyboard& keyboard) {
    if (next_ >= keys_.size() || !keys_[next_].waits) return;
    if (checks_left_ == 0)
        press(keyboard);
    else
        --checks_left_;
}

}  // namespace machine
