// What the fuzz targets share: a way to fail loudly, a scratch folder, and the hook by which each
// target's corpus replay says whether the seed corpus still reaches what it is there for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Prints "NAME fuzz: WHAT" and aborts, so libFuzzer keeps the input that did it.
[[noreturn]] void fail(const char* target, const char* what);

// A fresh folder for the whole run (in /dev/shm when there is one: the targets write and sync files
// on every input), removed at exit.
const std::string& scratchFolder();

// Whole file or "" (and false) when it cannot be read.
bool readWhole(const std::string& path, std::string& out);
// Plain write, not atomic: the targets lay out what a player's disk might hold.
void writeWhole(const std::string& path, std::string_view bytes);

// Defined by each target: after a replay of its seed corpus, prints what the corpus reached and
// returns 0 when it still reaches every path it is there for.
int replayVerdict();

}  // namespace fuzz
