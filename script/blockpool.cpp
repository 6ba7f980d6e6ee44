// The block pool: per-thread free lists of fixed-size blocks, one list per
// size step, with a shared list per size that threads hand surplus blocks
// to. The common cases are inline in blockpool.h.
#include "script/blockpool.h"

#include "platform/hugepageregion.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace bralvo::script::blockpool {

namespace detail {

constinit thread_local LocalBlocks t_blocks[kPoolCount];

} // namespace detail

namespace {

using detail::FreeBlock;
using detail::kKeptBlocks;
using detail::kPoolCount;
using detail::LocalBlocks;

// A run of free blocks, moved between threads as a whole.
struct Batch {
    FreeBlock *head = nullptr;
    size_t count = 0;

    void push(void *block)
    {
        head = new (block) FreeBlock{head};
        ++count;
    }
    void *pop()
    {
        FreeBlock *block = head;
        head = block->next;
        --count;
        return block;
    }
};

// Blocks of one size shared by all threads: batches handed in by threads
// with more free blocks than they keep or that ended.
struct SharedBlocks {
    std::mutex lock;
    std::vector<Batch> batches;
};

constexpr size_t kSlabBytes = 64 * 1024;
// Slabs are cut from regions of one huge page, aligned to it.
constexpr size_t kRegionBytes = platform::kHugePageRegionBytes;

// A new slab, never returned: the regions are kept for the process's life.
char *newSlab()
{
    struct Regions {
        std::mutex lock;
        char *next = nullptr;
        char *end = nullptr;
    };
    static auto *regions = new Regions; // outlives every block
    const std::lock_guard guard(regions->lock);
    if (regions->next == regions->end) {
        char *region = platform::mapHugePageRegion();
        if (!region)
            return static_cast<char *>(::operator new(kSlabBytes));
        regions->next = region;
        regions->end = region + kRegionBytes;
    }
    char *slab = regions->next;
    regions->next += kSlabBytes;
    return slab;
}

size_t blockSize(size_t index)
{
    return (index + 1) * detail::kStep;
}

SharedBlocks &shared(size_t index)
{
    static auto *blocks = new std::array<SharedBlocks, kPoolCount>; // outlives every block
    return (*blocks)[index];
}

Batch takeList(LocalBlocks &local)
{
    Batch batch{local.head, local.count};
    local.head = nullptr;
    local.count = 0;
    return batch;
}

void handOver(size_t index) noexcept
{
    LocalBlocks &local = detail::t_blocks[index];
    if (!local.head)
        return;
    SharedBlocks &all = shared(index);
    const std::lock_guard guard(all.lock);
    try {
        all.batches.push_back(Batch{local.head, local.count});
    } catch (...) {
        return; // no room to record them: the thread keeps its blocks
    }
    takeList(local);
}

// The uncarved rest of the thread's slab, as free blocks for the others.
// Handed over before the thread's freed blocks, so that those, still warm,
// are the first taken again.
void handOverRest(size_t index) noexcept
{
    LocalBlocks &local = detail::t_blocks[index];
    const size_t size = blockSize(index);
    if (local.bumpEnd - local.bump < std::ptrdiff_t(size))
        return;
    Batch rest;
    for (char *block = local.bump; block + size <= local.bumpEnd; block += size)
        rest.push(block);
    local.bump = local.bumpEnd = nullptr;
    SharedBlocks &all = shared(index);
    const std::lock_guard guard(all.lock);
    try {
        all.batches.push_back(rest);
    } catch (...) {
        // no room to record them: they stay unused
    }
}

// Hands every list to the others when the thread ends; blocks freed on the
// thread after that go straight to the shared lists.
struct Keeper {
    Keeper()
    {
        for (LocalBlocks &local : detail::t_blocks)
            local.open = !local.closed;
    }
    ~Keeper()
    {
        for (size_t index = 0; index < kPoolCount; ++index) {
            handOverRest(index);
            handOver(index);
            detail::t_blocks[index].open = false;
            detail::t_blocks[index].closed = true;
        }
    }
};

thread_local Keeper t_keeper;

// Before the thread's lists first hold blocks: they must not be lost when
// the thread ends.
void setKeeper()
{
    (void)&t_keeper; // constructed now, so it runs at the thread's end
}

// Fills the thread's list with a batch other threads left, or else gives
// it a new slab to carve: a slab is not walked ahead of use, so its pages
// are touched only as its blocks are taken.
void refill(size_t index)
{
    setKeeper();
    LocalBlocks &local = detail::t_blocks[index];
    SharedBlocks &all = shared(index);
    {
        const std::lock_guard guard(all.lock);
        if (!all.batches.empty()) {
            local.head = all.batches.back().head;
            local.count = all.batches.back().count;
            all.batches.pop_back();
            return;
        }
    }
    local.bump = newSlab();
    local.bumpEnd = local.bump + kSlabBytes;
}

// A thread's last moments: rare, so simply under the lock.
void *takeShared(size_t index)
{
    SharedBlocks &all = shared(index);
    const std::lock_guard guard(all.lock);
    if (all.batches.empty())
        return ::operator new(blockSize(index));
    void *block = all.batches.back().pop();
    if (!all.batches.back().head)
        all.batches.pop_back();
    return block;
}

void giveShared(void *block, size_t index) noexcept
{
    SharedBlocks &all = shared(index);
    const std::lock_guard guard(all.lock);
    if (all.batches.empty()) {
        try {
            all.batches.emplace_back();
        } catch (...) {
            return; // dropped: it stays where it is, unused
        }
    }
    all.batches.back().push(block);
}

} // namespace

// ---- Arena

namespace {

// The regions of an arena that ended, kept for the next arena: a compile
// that follows another (the report's expressions, a host compiling again)
// finds its regions mapped and their huge pages in place, instead of a
// fault that has the kernel clear 2 MB, and a mapping undone. Two at most,
// what a program of a few thousand lines fills, so that what the process
// keeps stays small.
constexpr size_t kSpareRegions = 2;
std::atomic<char *> g_spareRegions[kSpareRegions] = {};

char *takeRegion()
{
    for (std::atomic<char *> &spare : g_spareRegions)
        if (char *region = spare.exchange(nullptr, std::memory_order_acquire))
            return region;
    return platform::mapHugePageRegion();
}

void dropRegion(char *region)
{
    for (std::atomic<char *> &spare : g_spareRegions) {
        char *none = nullptr;
        if (spare.compare_exchange_strong(none, region, std::memory_order_release))
            return;
    }
    platform::unmapHugePageRegion(region);
}

// The first chunk is a small heap block (a compile of one expression needs
// a few hundred bytes), every later one a huge-page region: each fresh small
// page costs a fault of its own, and a few dozen of them cost more than
// the one fault of a region. Heap chunks of this size stand in when the
// kernel gives no region.
constexpr size_t kFirstChunkBytes = 16 * 1024;
constexpr size_t kLargestHeapChunk = 128 * 1024;

} // namespace

Arena::~Arena()
{
    for (const Chunk &chunk : m_chunks) {
        if (chunk.mapped)
            dropRegion(chunk.start);
        else
            ::operator delete(chunk.start);
    }
}

void Arena::newChunk(size_t atLeast)
{
    m_chunks.reserve(m_chunks.size() + 1); // nothing to lose if this throws
    Chunk chunk{nullptr, kFirstChunkBytes, false};
    if (!m_chunks.empty() || atLeast > kFirstChunkBytes) {
        chunk.bytes = kRegionBytes;
        chunk.start = takeRegion();
        chunk.mapped = chunk.start != nullptr;
    }
    if (!chunk.start) {
        chunk.bytes = std::max(m_chunks.empty() ? kFirstChunkBytes : kLargestHeapChunk, atLeast);
        chunk.start = static_cast<char *>(::operator new(chunk.bytes));
    }
    m_chunks.push_back(chunk);
    m_next = chunk.start;
    m_end = chunk.start + chunk.bytes;
}

// A new chunk, or the heap for a large block.
void *Arena::takeSlow(size_t bytes)
{
    if (!detail::kPoolBlocks || bytes > kLargestPooled)
        return ::operator new(bytes);
    const size_t index = detail::poolIndex(bytes);
    if (FreeBlock *block = m_free[index]) {
        m_free[index] = block->next;
        return block;
    }
    const size_t size = blockSize(index);
    if (size_t(m_end - m_next) < size)
        newChunk(size);
    char *block = m_next;
    m_next += size;
    return block;
}

void *Arena::takeBuffer(size_t bytes)
{
    bytes = (std::max<size_t>(bytes, 1) + detail::kStep - 1) & ~(detail::kStep - 1);
    if (detail::kPoolBlocks && bytes <= kRegionBytes) {
        if (size_t(m_end - m_next) < bytes)
            newChunk(bytes);
        char *buffer = m_next;
        m_next += bytes;
        return buffer;
    }
    // Larger than a region (or seen by the sanitizer): a heap chunk of its
    // own, beside the one blocks are carved from.
    m_chunks.reserve(m_chunks.size() + 1);
    char *buffer = static_cast<char *>(::operator new(bytes));
    m_chunks.push_back(Chunk{buffer, bytes, false});
    return buffer;
}

// A heap block (or none).
void Arena::giveSlow(void *block, size_t bytes) noexcept
{
    if (block)
        ::operator delete(block);
}

void Arena::drop(void *block, size_t bytes) noexcept
{
    if (!detail::kPoolBlocks || bytes > kLargestPooled)
        ::operator delete(block);
}

void Arena::adopt(Arena &other)
{
    m_chunks.reserve(m_chunks.size() + other.m_chunks.size());
    m_chunks.insert(m_chunks.end(), other.m_chunks.begin(), other.m_chunks.end());
    other.m_chunks.clear();
    // Its free blocks are given up with the rest of its chunks; the arena
    // stays usable, from new chunks.
    for (FreeBlock *&list : other.m_free)
        list = nullptr;
    other.m_next = other.m_end = nullptr;
}

namespace detail {

void *takeSlow(std::size_t bytes)
{
    if (!kPoolBlocks || bytes > kLargestPooled)
        return ::operator new(bytes);
    const size_t index = poolIndex(bytes);
    LocalBlocks &local = t_blocks[index];
    if (local.closed)
        return takeShared(index);
    const size_t size = blockSize(index);
    if (!local.head && local.bumpEnd - local.bump < std::ptrdiff_t(size))
        refill(index);
    if (FreeBlock *block = local.head) {
        local.head = block->next;
        --local.count;
        return block;
    }
    char *block = local.bump;
    local.bump += size;
    return block;
}

// Also takes blocks that came from the heap in takeShared(): they stay pooled.
void giveSlow(void *block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (!kPoolBlocks || bytes > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    const size_t index = poolIndex(bytes);
    LocalBlocks &local = t_blocks[index];
    if (local.closed) {
        giveShared(block, index);
        return;
    }
    setKeeper();
    local.head = new (block) FreeBlock{local.head};
    ++local.count;
    if (local.count >= kKeptBlocks)
        handOver(index);
}

} // namespace detail

} // namespace bralvo::script::blockpool
