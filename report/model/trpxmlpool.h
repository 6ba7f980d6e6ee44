// A pool of equal-sized blocks for report XML elements. A prepared report
// holds millions of elements for as long as it lives; taking them from
// big slabs instead of the general heap packs them densely and keeps
// them apart from the many short-lived allocations made while pages are
// built, so the heap those use stays small and warm however large the
// report grows. Past a few small slabs, slabs are huge pages where the
// system gives them. Thread-safe. Slabs are kept for reuse and returned
// to the system (all but one) when no block is in use.
#pragma once

#include <cstddef>

namespace bralvo::report {

class TrpXMLItemPool {
public:
    // Block size must be the same on every call (the element's size).
    static void *Allocate(std::size_t size);
    static void Free(void *block) noexcept;
    // Blocks handed out and not yet freed.
    static std::size_t LiveBlocks();
};

} // namespace bralvo::report
