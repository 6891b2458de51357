// The calls of a shared library that the program loads only when a run first needs it.
#pragma once

#include <dlfcn.h>

namespace host {

// The call `name` of a library dlopen gave, in `call`; false when the library has none.
template <typename Call>
bool look_up(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

// The library `soname`, loaded at the first ask and kept for the life of the process, with its
// calls found by find_calls(library, calls) (each through look_up): the calls, or nullptr with
// the reason in `error` when the library or one of its calls is not there. Each place that asks
// (each find_calls) keeps its own.
template <typename Calls, typename FindCalls>
const Calls* library_calls(const char* soname, FindCalls find_calls, const char*& error) {
    struct Loaded {
        const Calls* calls;
        const char* error;
    };
    static const Loaded loaded = [&] {
        static Calls calls;
        void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr || !find_calls(library, calls)) return Loaded{nullptr, dlerror()};
        return Loaded{&calls, nullptr};
    }();
    error = loaded.error;
    return loaded.calls;
}

}  // namespace host
