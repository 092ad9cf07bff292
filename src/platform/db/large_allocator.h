#pragma once

#include <cstddef>
#include <new>

namespace db {

// Memory for a buffer that may hold a long list's hundreds of thousands of values. Above a
// few megabytes it is mapped apart and asked for in large pages: written for the first time,
// it then costs a fault per two megabytes instead of one per four kilobytes, which on a
// virtual machine was most of the time spent reading such a list. Smaller buffers come from
// the ordinary heap.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace db
