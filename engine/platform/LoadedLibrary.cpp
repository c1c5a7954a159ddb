#include "engine/platform/LoadedLibrary.h"

#include <dlfcn.h>

namespace tl {

LoadedLibrary::LoadedLibrary(const char* soname) : soname_(soname) {
    // Bound now, so a missing entry shows here rather than as a crash mid-game; kept local, so two
    // libraries' names never mix.
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = "cannot load " + soname_ + (why ? std::string(": ") + why : std::string());
    }
}

LoadedLibrary::Entry LoadedLibrary::entry(const char* name) {
    if (!handle_) return nullptr;
    ::dlerror();
    void* address = ::dlsym(handle_, name);
    if (!address) {
        if (error_.empty()) error_ = soname_ + " has no " + name;
        return nullptr;
    }
    return reinterpret_cast<Entry>(address);
}

}  // namespace tl
