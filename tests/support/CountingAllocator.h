#pragma once
// Replaces every form of the global allocation functions with counting ones, so that a steady
// frame can be shown to allocate nothing. Include from exactly one .cpp per program (a test
// program or a benchmark): the replacement is program-wide. All forms are replaced together so
// that whatever new a library picks (nothrow, aligned, sized delete) meets its own delete, which
// AddressSanitizer checks.
#include <atomic>
#include <cstdlib>
#include <new>

namespace Testing {
inline std::atomic<long> heapAllocations{0};
inline long HeapAllocations() { return heapAllocations.load(std::memory_order_relaxed); }
}  // namespace Testing

namespace Testing::detail {
inline void* Allocate(std::size_t size) noexcept {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
inline void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace Testing::detail

void* operator new(std::size_t size) {
    if (void* p = Testing::detail::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Testing::detail::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Testing::detail::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = Testing::detail::AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return Testing::detail::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return Testing::detail::AllocateAligned(size, align);
}
// GCC takes free() in a replaced operator delete for a mismatch; here it is the matching call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
