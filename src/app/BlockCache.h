#pragma once
// The program's allocation functions (main.cpp puts operator new and delete on these). A scene
// load frees hundreds of small blocks and makes as many of the same sizes again; the general
// allocator pays for bins, checks and coalescing at every one of them. Here a block freed with
// its size waits in a list of its size class and the next allocation of that class takes it.
//
// Every block is a whole block of the general allocator (of its class's size), so whichever way
// a block is freed is right: one freed without its size (delete[] of a trivial array, a direct
// call) goes back to std::free. Cached blocks are never handed back: a game holds much the same
// set of sizes all its life. Each thread caches what it frees itself; a thread's cache goes with
// the thread (the game's C++ code runs on its main thread only).
#include <cstddef>
#include <cstdlib>

namespace App::BlockCache {

inline constexpr std::size_t kStep = 16;  // the general allocator's alignment for new
inline constexpr std::size_t kLargest = 512;

namespace detail {
struct Cached {
    Cached* next;
};
// The general allocator's own steps: a block of 16 n bytes holds 16 n - 8 (the next block's
// header begins with room the block may use), so classes end there and waste nothing it would
// not waste itself.
inline std::size_t ClassOf(std::size_t size) { return (size + 8 + kStep - 1) / kStep; }
inline std::size_t BlockSize(std::size_t sizeClass) { return sizeClass * kStep - 8; }
inline constexpr std::size_t kClasses = (kLargest + 8 + kStep - 1) / kStep + 1;
inline thread_local constinit Cached* lists[kClasses] = {};
}  // namespace detail

// nullptr when the general allocator has nothing left.
inline void* Take(std::size_t size) {
    if (size > kLargest) return std::malloc(size);
    const std::size_t sizeClass = detail::ClassOf(size);
    if (detail::Cached* block = detail::lists[sizeClass]) {
        detail::lists[sizeClass] = block->next;
        return block;
    }
    return std::malloc(detail::BlockSize(sizeClass));
}

// `size` as it was asked of Take.
inline void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) return std::free(block);
    const std::size_t sizeClass = detail::ClassOf(size);
    auto* cached = static_cast<detail::Cached*>(block);
    cached->next = detail::lists[sizeClass];
    detail::lists[sizeClass] = cached;
}

}  // namespace App::BlockCache
