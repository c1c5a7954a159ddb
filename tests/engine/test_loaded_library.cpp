// Libraries opened on first use: entries bound by name and callable, and the reasons a table ends up
// unusable (no such library, no such entry), which the callers log before going on without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/LoadedLibrary.h"

namespace tl {
namespace {

// Two plain C entries of the C library, not overloaded in C++, so their types come straight from
// the header as they do for curl or SDL_mixer.
#define TEST_LIBC_ENTRIES(X, p) X(p, strlen) X(p, atoi)

struct LibcTable {
    TEST_LIBC_ENTRIES(TL_LIBRARY_SLOT, )
    std::string error;
};

TEST(LoadedLibraryTest, ATableBindsEveryEntryAndTheyCallThrough) {
    LibcTable libc = TL_LOAD_LIBRARY_TABLE(LibcTable, "libc.so.6", TEST_LIBC_ENTRIES, );
    EXPECT_EQ(libc.error, "");
    ASSERT_NE(libc.strlen, nullptr);
    ASSERT_NE(libc.atoi, nullptr);
    EXPECT_EQ(libc.strlen("tiara"), 5u);
    EXPECT_EQ(libc.atoi("42"), 42);
}

TEST(LoadedLibraryTest, AMissingLibraryNamesItselfAndBindsNothing) {
    LoadedLibrary library("libtessaloo-not-installed.so.9");
    EXPECT_FALSE(library.ok());
    EXPECT_EQ(library.error().rfind("cannot load libtessaloo-not-installed.so.9: ", 0), 0u) << library.error();

    decltype(&::strlen) slot = &::strlen;
    library.bind(slot, "strlen");
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(library.error().rfind("cannot load", 0), 0u) << "the first reason stays";
}

TEST(LoadedLibraryTest, AMissingEntryIsReportedAndTheFirstReasonKept) {
    LoadedLibrary library("libc.so.6");
    ASSERT_TRUE(library.ok()) << library.error();

    decltype(&::strlen) gone = &::strlen;
    library.bind(gone, "tessaloo_no_such_entry");
    EXPECT_EQ(gone, nullptr);
    EXPECT_FALSE(library.ok());
    EXPECT_EQ(library.error(), "libc.so.6 has no tessaloo_no_such_entry");

    decltype(&::atoi) atoiSlot = nullptr;
    library.bind(atoiSlot, "atoi");
    ASSERT_NE(atoiSlot, nullptr) << "later entries still bind";
    EXPECT_EQ(atoiSlot("7"), 7);
    library.bind(gone, "tessaloo_another_missing_entry");
    EXPECT_EQ(library.error(), "libc.so.6 has no tessaloo_no_such_entry");
}

}  // namespace
}  // namespace tl
