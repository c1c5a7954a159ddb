// Where actions live in memory. A busy screen steps thousands of small action objects every frame, and
// what costs is reaching them, not the arithmetic. Blocks come from large chunks, one size class per
// 16 bytes, handed out in the order they are asked for: a node's loop (its steps, their easings, the
// sequence and the repeat around them) ends up side by side, in as few cache lines and pages as it can.
// Chunks are 2 MB and ask for huge pages, so a screenful of loops stays within the TLB's reach.
//
// Main-loop thread only, like everything that touches actions (debug builds check it). Freed blocks go
// back to their class and are reused first; chunks are kept for the next scene, so the memory held is
// the peak of the busiest screen. Under AddressSanitizer every block is a plain allocation, so the
// sanitizer sees each one.
#pragma once

#include <cstddef>
#include <new>

namespace tl::action_arena {

// Blocks up to this size come from the chunks; larger ones from the ordinary heap.
inline constexpr size_t kLargestBlock = 512;

void* allocate(size_t bytes);
// `bytes` is what was asked for when the block was allocated.
void deallocate(void* block, size_t bytes) noexcept;

// True when blocks come from the chunks (false under AddressSanitizer).
bool pooled();

// A standard allocator over the arena, for the buffers an action owns (a sequence's steps), so they sit
// next to the action itself.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) {}
    static_assert(alignof(T) <= 16, "arena blocks are 16-byte aligned");
    T* allocate(size_t n) { return static_cast<T*>(action_arena::allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { action_arena::deallocate(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};

}  // namespace tl::action_arena
