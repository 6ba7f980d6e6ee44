// Memory regions for pools that carve many small blocks: one huge page
// each, so that filling them costs one fault instead of 512.
#pragma once

#include <cstddef>

namespace bralvo::platform {

// The size of a region: one huge page.
constexpr std::size_t kHugePageRegionBytes = 2 * 1024 * 1024;

// A new region of kHugePageRegionBytes aligned to its size, the kernel
// asked to back it with a huge page (a hint: without it, small pages);
// nullptr when the kernel gives no memory.
char *mapHugePageRegion();

// Gives a region from mapHugePageRegion() back to the kernel.
void unmapHugePageRegion(char *region);

} // namespace bralvo::platform
