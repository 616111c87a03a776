/*
 * Keeps one last-in, first-out free list per size class, linked through the freed blocks
 * themselves, so waiting blocks need no other memory.
 */
#include "engine/detail/BlockPool.h"

#include <array>

namespace Engine::detail {
namespace {
// Size classes of 16 bytes up to 1 KiB; larger objects are rare and go to the general allocator.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 1024;
struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, kLargest / kStep + 1> freeLists{};

std::size_t ClassOf(std::size_t size) {
    // Rounds up: 1 to 16 bytes give class 1, 17 gives 2, and 1024 gives 64, the last slot.
    return (size + kStep - 1) / kStep;
}
}  // namespace

void* PoolAllocate(std::size_t size) {
    if (!kRecycleFreedMemory || size > kLargest) return ::operator new(size);
    const std::size_t sizeClass = ClassOf(size);
    if (FreeBlock* block = freeLists[sizeClass]) {
        freeLists[sizeClass] = block->next;
        return block;
    }
    return ::operator new(sizeClass* kStep);
}

// `size` must fall in the class the block was allocated in, or a later request gets too small a
// block.
void PoolFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kRecycleFreedMemory || size > kLargest) return ::operator delete(block);
    const std::size_t sizeClass = ClassOf(size);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = freeLists[sizeClass];
    freeLists[sizeClass] = freed;
}

}  // namespace Engine::detail
