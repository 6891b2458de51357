// A script that drives the keyboard so that no person is needed (--keys=FILE): tokens separated
// by white space.
//   NAME       the key, pressed when the program reads a key and none is waiting
//   NAME:N     the key stays held for the next N key-group queries of the BIOS (plain NAME: 1)
//   shift+NAME with SHIFT down (until the next key of the script)
//   wait:N     the key after it presses itself after N console status checks, so that it arrives
//              while the program is busy; without a wait, status checks find no key waiting
// NAME is up down left right rollup rolldown home ins del space return esc, or one printable
// character. Once the script is used up, every key read finds ESC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"

namespace machine {

class KeyScript {
public:
    // Takes the script; false, with `error` naming the token, when one is not of the grammar.
    bool load(std::string_view text, std::string& error);
    // A script has been loaded; it then decides every key read that finds nothing waiting.
    bool active() const { return active_; }

    // A key read found nothing waiting: the next key, or ESC once the script is used up.
    void press_next(Keyboard& keyboard);
    // A console status check: counts down the wait of the next key.
    void count_status_check(Keyboard& keyboard);

private:
    struct ScriptedKey {
        HostKey key;
        uint8_t character;
        bool shift;
        uint32_t held_queries;
        bool waits;           // arrives by itself after wait_checks status checks
        uint32_t wait_checks;
    };

    void press(Keyboard& keyboard);

    std::vector<ScriptedKey> keys_;
    size_t next_ = 0;
    uint32_t checks_left_ = 0;
    bool active_ = false;
};

}  // namespace machine
