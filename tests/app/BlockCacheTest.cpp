#include "app/BlockCache.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <malloc.h>

#include <gtest/gtest.h>

namespace {

using App::BlockCache::Give;
using App::BlockCache::Take;

// Whether a block holds `size` bytes, aligned as new must align them, and the general allocator
// knows it as its own block (the whole of it writable).
void ExpectUsable(void* block, std::size_t size) {
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u) << size;
    EXPECT_GE(malloc_usable_size(block), size) << size;
    std::memset(block, 0x5a, size);
}

// A freed block comes back for any size of its class and for no other size; blocks past the
// largest class, and blocks freed without their size, are the general allocator's again.
TEST(BlockCache, AFreedBlockServesItsSizeClassOnly) {
    struct Case {
        std::size_t given, sameClass, otherClass;
    };
    // Classes end where the general allocator's blocks do: 8, 24, 40 ... 504, 520 bytes.
    const Case cases[] = {{0, 8, 9}, {9, 24, 25}, {24, 9, 8}, {25, 40, 41}, {500, 489, 505}, {512, 505, 504}};
    for (const Case& c : cases) {
        void* block = Take(c.given);
        ExpectUsable(block, c.given);
        Give(block, c.given);
        void* other = Take(c.otherClass);
        EXPECT_NE(other, block) << c.given << " served " << c.otherClass;
        ExpectUsable(other, c.otherClass);
        void* same = Take(c.sameClass);
        EXPECT_EQ(same, block) << c.given << " did not serve " << c.sameClass;
        ExpectUsable(same, c.sameClass);
        Give(other, c.otherClass);
        std::free(same);  // freed without its size: a whole block of the general allocator
    }
    void* large = Take(4096);
    ExpectUsable(large, 4096);
    Give(large, 4096);
    void* next = Take(4096);
    ExpectUsable(next, 4096);
    std::free(next);
}

// Blocks go back in the reverse order of their freeing, each one whole; a burst as large as a
// scene load's is served from the cache without growing it.
TEST(BlockCache, ABurstOfFreesServesTheNextBurst) {
    std::vector<void*> blocks;
    for (int i = 0; i < 600; ++i) blocks.push_back(Take(48));  // the class of 41 to 56 bytes
    for (void* block : blocks) ExpectUsable(block, 48);
    for (void* block : blocks) Give(block, 48);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        void* again = Take(41);
        EXPECT_EQ(again, *it);
        ExpectUsable(again, 48);
    }
    for (void* block : blocks) Give(block, 48);
}

// Each thread keeps what it freed: another thread's allocation does not take it.
TEST(BlockCache, AThreadKeepsWhatItFreed) {
    void* mine = Take(64);
    Give(mine, 64);
    void* theirs = nullptr;
    std::thread other([&] {
        theirs = Take(64);
        std::free(theirs);
    });
    other.join();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(Take(64), mine);
    std::free(mine);
}

}  // namespace
