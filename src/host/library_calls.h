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

}  // namespace host
