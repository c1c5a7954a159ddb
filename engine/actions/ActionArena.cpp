/*
 * Serves small blocks from one free list per size class, backed by a pointer that moves through
 * large chunks. allocate reuses a freed block of the class if there is one, and otherwise cuts a
 * new one from the current chunk; deallocate pushes the block back on its list. Both work out the
 * class from the byte count, so the two counts have to agree.
 */
#include "engine/actions/ActionArena.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TL_ARENA_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TL_ARENA_PLAIN 1
#endif
#endif

namespace tl::action_arena {

#ifdef TL_ARENA_PLAIN

void* allocate(size_t bytes) { return ::operator new(bytes); }
void deallocate(void* block, size_t) noexcept { ::operator delete(block); }
bool pooled() { return false; }

#else

namespace {

constexpr size_t kGrain = 16;  // every block is 16-byte aligned, like the ordinary heap's
constexpr size_t kClasses = kLargestBlock / kGrain;
constexpr size_t kChunkBytes = size_t{2} << 20;

// Lives inside the freed block itself, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

struct Arena {
    // Indexed by class, 1 to 32; classOf does not give 0, so slot 0 stays empty.
    std::array<FreeBlock*, kClasses + 1> freeLists{};
    char* bump = nullptr;  // the unused end of the newest chunk
    char* bumpEnd = nullptr;
    std::vector<void*> chunks;  // kept for reuse; see the header
#ifndef NDEBUG
    std::thread::id owner = std::this_thread::get_id();
#endif

    void newChunk() {
        void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
        if (!chunk) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // A hint: without transparent huge pages the chunk simply stays in small pages.
        madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
#endif
        chunks.push_back(chunk);
        bump = static_cast<char*>(chunk);
        bumpEnd = bump + kChunkBytes;
    }
};

Arena& arena() {
    static Arena a;
    assert(a.owner == std::this_thread::get_id() && "actions are made and freed on the main loop only");
    return a;
}

// Rounds up to whole grains: 16 bytes give class 1, 17 give class 2. Zero bytes count as class 1.
size_t classOf(size_t bytes) { return bytes == 0 ? 1 : (bytes + kGrain - 1) / kGrain; }

}  // namespace

void* allocate(size_t bytes) {
    if (bytes > kLargestBlock) return ::operator new(bytes);
    Arena& a = arena();
    const size_t c = classOf(bytes);
    if (FreeBlock* f = a.freeLists[c]) {
        a.freeLists[c] = f->next;
        return f;
    }
    const size_t size = c * kGrain;
    // Before the first chunk both pointers are null, so the room is 0 and a chunk is made.
    if (static_cast<size_t>(a.bumpEnd - a.bump) < size) a.newChunk();
    void* block = a.bump;
    a.bump += size;
    return block;
}

void deallocate(void* block, size_t bytes) noexcept {
    if (!block) return;
    // Has to be the same limit as in allocate, or a heap block would land in a free list.
    if (bytes > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    Arena& a = arena();
    const size_t c = classOf(bytes);
    a.freeLists[c] = new (block) FreeBlock{a.freeLists[c]};
}

bool pooled() { return true; }

#endif

}  // namespace tl::action_arena
