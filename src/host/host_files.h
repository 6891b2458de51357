// The host's own files around a run: the key script read before it, the outputs written after
// it (--snapshot, --frame-dump, --port-trace). Each is checked before the run starts, so that a
// name that cannot serve is refused at once instead of after a run that then reports success.
#pragma once

#include <string>

#include "machine/key_script.h"

namespace host {

// The most a key script may hold: far more keys than a person presses in a day.
constexpr size_t KEY_SCRIPT_LIMIT = 16u << 20;

// Reads a key script into `script`. Only a regular file of at most KEY_SCRIPT_LIMIT bytes is
// taken, opened without blocking: a FIFO, a device or a directory is refused, so that nothing
// hangs or reads without end. False, with `error` in English, otherwise.
bool load_key_script(const std::string& path, machine::KeyScript& script, std::string& error);

// Whether a file can be written at `path`, found by opening it for writing without touching
// what it holds (a file made for the test is taken away again). False, with `error`, otherwise.
bool can_write(const std::string& path, std::string& error);

}  // namespace host
