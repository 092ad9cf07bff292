#include "platform/db/large_allocator.h"

#include <sys/mman.h>

namespace db {

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kMapped = 2 * kLargePage;  // from here on a buffer is mapped apart

std::size_t mappedSize(std::size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

}  // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kMapped) return ::operator new(bytes);
    const std::size_t size = mappedSize(bytes);
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: where the system has no large pages the buffer is an ordinary mapping.
    madvise(p, size, MADV_HUGEPAGE);
#endif
    return p;
}

void FreeLarge(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kMapped) {
        ::operator delete(p);
        return;
    }
    munmap(p, mappedSize(bytes));
}

}  // namespace db
