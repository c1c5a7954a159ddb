// A shared library opened when it is first needed instead of at exec. Sound, fonts and the network
// each pull in dozens of further libraries (codecs, TLS, Kerberos, PulseAudio...); binding them at
// exec costs the first frame tens of milliseconds, although none is used before the splash.
//
// Each user keeps a table of the entries it calls, typed from the library's own header, and fills it
// once through `bind`. A library or entry that is missing leaves the table unusable with a reason
// to log; the caller then carries on without that feature, as it would on a failed device.
#pragma once

#include <string>

namespace tl {

class LoadedLibrary {
public:
    // `soname` is the file name the dynamic loader knows, e.g. "libcurl.so.4".
    explicit LoadedLibrary(const char* soname);
    // The library stays loaded for the life of the process: libraries that start threads or register
    // exit handlers are not safe to unload, and a later user would only load it again.
    ~LoadedLibrary() = default;
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // True while the library opened and every entry bound so far was found.
    bool ok() const { return error_.empty(); }
    // The first thing that went wrong, empty while ok().
    const std::string& error() const { return error_; }

    // Points `slot` at the entry `name`, or at nothing (and records why) when it cannot be found.
    template <class Fn>
    void bind(Fn*& slot, const char* name) {
        slot = reinterpret_cast<Fn*>(entry(name));
    }

private:
    using Entry = void (*)();
    Entry entry(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;
};

}  // namespace tl

// A table of entries is declared from a list ENTRIES(X, prefix) that expands to X(prefix, name) for
// each entry, e.g. X(curl_, easy_init): the slot `easy_init` gets the type of ::curl_easy_init.
// Tables also carry `std::string error`, empty when the library and all its entries were found.
#define TL_LIBRARY_SLOT(prefix, name) decltype(&::prefix##name) name = nullptr;
#define TL_LIBRARY_BIND(prefix, name) library.bind(table.name, #prefix #name);

// Opens `soname` and fills a `Table` declared from ENTRIES.
#define TL_LOAD_LIBRARY_TABLE(Table, soname, ENTRIES, prefix) \
    [] {                                                       \
        Table table;                                           \
        ::tl::LoadedLibrary library(soname);                   \
        ENTRIES(TL_LIBRARY_BIND, prefix)                       \
        table.error = library.error();                         \
        return table;                                          \
    }()
