#include "engine/net/CurlLibrary.h"

#include <atomic>

namespace tl::network {

namespace {
std::atomic<const CurlLibrary*> gStandIn{nullptr};
}  // namespace

void useCurlLibraryForTests(const CurlLibrary* table) { gStandIn = table; }

const CurlLibrary& curlLibrary() {
    if (const CurlLibrary* standIn = gStandIn.load()) return *standIn;
    static const CurlLibrary curl = [] {
        CurlLibrary c = TL_LOAD_LIBRARY_TABLE(CurlLibrary, TESSALOO_CURL_SONAME, TL_CURL_ENTRIES, curl_);
        // A load error short-circuits this, so its message is kept.
        if (c.error.empty() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.error = "libcurl would not start";
        return c;
    }();
    return curl;
}

}  // namespace tl::network
