#pragma once
// Memory for scene objects and components. A scene load frees a whole scene and builds the next
// of the same classes at once, hundreds of blocks each way; the general allocator pays for that
// in bin upkeep at every free and every allocation. Here a freed block waits in a list of its
// size and the next object of that size takes it back. Blocks are never returned to the system:
// a game holds a scene of much the same size all its life. Main thread only, like the world.
#include <cstddef>
#include <new>

// Whether freed memory is kept for reuse (here, by the program's allocation functions and by
// other caches of freed storage): not under AddressSanitizer, so that a use after free is still
// found. A macro too, for what can only be left out by the preprocessor.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_RECYCLES_FREED_MEMORY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_RECYCLES_FREED_MEMORY 0
#endif
#endif
#ifndef ENGINE_RECYCLES_FREED_MEMORY
#define ENGINE_RECYCLES_FREED_MEMORY 1
#endif

namespace Engine::detail {

inline constexpr bool kRecycleFreedMemory = ENGINE_RECYCLES_FREED_MEMORY;

// Size classes of 16 bytes up to 1 KiB; larger objects are rare and go to the general allocator.
// Inline, as every object and component of a scene load comes and goes through here.
namespace pool {
inline constexpr std::size_t kStep = 16;
inline constexpr std::size_t kLargest = 1024;
struct FreeBlock {
    FreeBlock* next;
};
inline FreeBlock* freeLists[kLargest / kStep + 1] = {};
inline std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }
}  // namespace pool

inline void* PoolAllocate(std::size_t size) {
    if (!kRecycleFreedMemory || size > pool::kLargest) return ::operator new(size);
    const std::size_t sizeClass = pool::ClassOf(size);
    if (pool::FreeBlock* block = pool::freeLists[sizeClass]) {
        pool::freeLists[sizeClass] = block->next;
        return block;
    }
    return ::operator new(sizeClass * pool::kStep);
}

inline void PoolFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kRecycleFreedMemory || size > pool::kLargest) return ::operator delete(block);
    const std::size_t sizeClass = pool::ClassOf(size);
    auto* freed = static_cast<pool::FreeBlock*>(block);
    freed->next = pool::freeLists[sizeClass];
    pool::freeLists[sizeClass] = freed;
}

// For the small lists that every object of a scene holds (its components and children): a scene
// load frees and makes hundreds of them at once, like the objects themselves.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

// Class-level allocation functions for a base class with a virtual destructor: a delete through
// the base passes the size of the whole object. Over-aligned classes go to the general allocator.
#define ENGINE_POOLED_ALLOCATION                                                                  \
    static void* operator new(std::size_t size) {                                                 \
        return ::Engine::detail::PoolAllocate(size);                                              \
    }                                                                                             \
    static void operator delete(void* block, std::size_t size) noexcept {                         \
        ::Engine::detail::PoolFree(block, size);                                                  \
    }                                                                                             \
    static void* operator new(std::size_t size, std::align_val_t align) {                         \
        return ::operator new(size, align);                                                       \
    }                                                                                             \
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {      \
        ::operator delete(block, align); /* clang declares the sized form only when asked to */   \
    }

}  // namespace Engine::detail
