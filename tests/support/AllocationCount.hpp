#pragma once

// Counts the heap allocations a piece of code makes on the calling thread. Linked into a test
// binary of its own, AllocationCount.cpp replaces the global operator new and delete family and
// the C allocation functions, which the toolkit's containers call directly.

#include <cstdint>
#include <utility>

namespace AllocationCount {

void Begin();
// The allocations made on this thread since Begin.
std::uint64_t End();

template <class F>
std::uint64_t Of(F&& code)
{
    Begin();
    std::forward<F>(code)();
    return End();
}

} // namespace AllocationCount
