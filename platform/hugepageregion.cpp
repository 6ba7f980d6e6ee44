// Mapped twice the size so that an aligned region lies inside; the rest
// goes back at once.
#include "platform/hugepageregion.h"

#include <cstdint>

#include <sys/mman.h>

namespace bralvo::platform {

char *mapHugePageRegion()
{
    constexpr std::size_t size = kHugePageRegionBytes;
    void *mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + size - 1) & ~std::uintptr_t(size - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + 2 * size - (aligned + size))
        munmap(reinterpret_cast<void *>(aligned + size), tail);
    auto *region = reinterpret_cast<char *>(aligned);
    madvise(region, size, MADV_HUGEPAGE);
    return region;
}

void unmapHugePageRegion(char *region)
{
    munmap(region, kHugePageRegionBytes);
}

} // namespace bralvo::platform
