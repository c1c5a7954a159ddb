// libcurl, opened on the first transfer (see LoadedLibrary): the entries the transfer thread calls.
#pragma once

#include <curl/curl.h>

#include <string>

#include "engine/platform/LoadedLibrary.h"

namespace tl::network {

#define TL_CURL_ENTRIES(X, p)                                                                      \
    X(p, global_init) X(p, easy_init) X(p, easy_cleanup) X(p, easy_setopt) X(p, easy_getinfo)     \
    X(p, easy_strerror) X(p, multi_init) X(p, multi_cleanup) X(p, multi_add_handle)               \
    X(p, multi_remove_handle) X(p, multi_perform) X(p, multi_poll) X(p, multi_info_read)          \
    X(p, multi_wakeup)

struct CurlLibrary {
    TL_CURL_ENTRIES(TL_LIBRARY_SLOT, curl_)
    std::string error;  // also set when curl_global_init fails
};

// Loads libcurl and runs its global set-up the first time, from whichever thread asks first.
const CurlLibrary& curlLibrary();

// Tests stand a table of their own in for libcurl (nullptr puts libcurl back). Transfer threads
// started after the call use it.
void useCurlLibraryForTests(const CurlLibrary* table);

}  // namespace tl::network
