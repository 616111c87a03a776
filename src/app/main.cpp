#include <new>

#include "app/App.h"
#include "app/BlockCache.h"
#include "engine/detail/BlockPool.h"

// The program's allocation goes through the block cache (see BlockCache.h), but under
// AddressSanitizer, whose own allocator finds what a cache of freed blocks would hide.
#if ENGINE_RECYCLES_FREED_MEMORY
// The other forms (arrays, nothrow) come to these; the aligned ones keep the library's own.
void* operator new(std::size_t size) {
    for (;;) {
        if (void* block = App::BlockCache::Take(size)) return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t size) noexcept { App::BlockCache::Give(block, size); }
#endif

int main(int argc, char** argv) { return App::Main(argc, argv); }
