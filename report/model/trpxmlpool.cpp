// Slabs carved in order, a free list of given-back blocks, one lock.
#include "report/model/trpxmlpool.h"

#include "platform/hugepageregion.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace bralvo::report {

namespace {

// Enough blocks a slab to make the slab's own allocation negligible,
// few enough that small reports do not pay for a large one.
constexpr std::size_t kBlocksPerSlab = 480;
// Small slabs a pool takes from the heap before it turns to huge ones.
constexpr std::size_t kSmallSlabs = 8;
// A large report's slabs are regions of one huge page each, aligned to
// it: faulting in its elements page by page of 4 KiB cost more than
// building them, and the faults grow with the report.
constexpr std::size_t kHugeSlabBytes = platform::kHugePageRegionBytes;

struct FreeBlock {
    FreeBlock *next;
};

struct Slab {
    char *start;
    std::size_t blocks;
    bool mapped;  // a huge slab, unmapped rather than freed

    void release() const
    {
        if (mapped)
            platform::unmapHugePageRegion(start);
        else
            std::free(start);
    }
};

struct Pool {
    std::mutex lock;
    std::vector<Slab> slabs;  // the last one is being carved
    std::size_t carved = 0;  // blocks taken from the last slab
    FreeBlock *free = nullptr;  // blocks given back
    std::size_t blockSize = 0;
    std::size_t live = 0;

    // Carved on demand rather than linked up front: a new slab's pages are
    // touched only as its blocks are used.
    void *take()
    {
        if (free) {
            FreeBlock *block = free;
            free = block->next;
            return block;
        }
        if (slabs.empty() || carved == slabs.back().blocks) {
            if (slabs.size() == slabs.capacity())
                slabs.reserve(2 * slabs.size() + kSmallSlabs); // push_back cannot throw then
            slabs.push_back(newSlab());
            carved = 0;
        }
        return slabs.back().start + blockSize * carved++;
    }

    Slab newSlab() const
    {
        if (slabs.size() >= kSmallSlabs) {
            if (char *huge = platform::mapHugePageRegion())
                return Slab{huge, kHugeSlabBytes / blockSize, true};
        }
        auto *small = static_cast<char *>(std::malloc(blockSize * kBlocksPerSlab));
        if (!small)
            throw std::bad_alloc();
        return Slab{small, kBlocksPerSlab, false};
    }

    // All blocks are back: the first slab stays for the next elements.
    void releaseSlabs()
    {
        if (slabs.empty())
            return;
        for (std::size_t i = 1; i < slabs.size(); ++i)
            slabs[i].release();
        slabs.resize(1);
        carved = 0;
        free = nullptr;
    }
};

Pool &pool()
{
    // Never destroyed: elements may be freed by static destructors.
    static Pool *instance = new Pool;
    return *instance;
}

std::size_t roundedBlockSize(std::size_t size)
{
    constexpr std::size_t align = alignof(std::max_align_t);
    const std::size_t atLeast = size < sizeof(FreeBlock) ? sizeof(FreeBlock) : size;
    return (atLeast + align - 1) / align * align;
}

} // namespace

void *TrpXMLItemPool::Allocate(std::size_t size)
{
    Pool &p = pool();
    const std::lock_guard guard(p.lock);
    if (p.blockSize == 0)
        p.blockSize = roundedBlockSize(size);
    if (roundedBlockSize(size) != p.blockSize)
        throw std::bad_alloc();
    void *block = p.take();
    ++p.live;
    return block;
}

void TrpXMLItemPool::Free(void *block) noexcept
{
    if (!block)
        return;
    Pool &p = pool();
    const std::lock_guard guard(p.lock);
    auto *freed = static_cast<FreeBlock *>(block);
    freed->next = p.free;
    p.free = freed;
    if (--p.live == 0)
        p.releaseSlabs();
}

std::size_t TrpXMLItemPool::LiveBlocks()
{
    Pool &p = pool();
    const std::lock_guard guard(p.lock);
    return p.live;
}

} // namespace bralvo::report
