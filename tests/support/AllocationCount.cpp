/*
 * Counts heap requests by standing in for the C allocation functions and operator new, each of
 * which calls Note and hands the request to glibc's own allocator. Begin clears and arms the
 * calling thread's counter, and End disarms and returns it. The entries call the __libc_ names and
 * not malloc, so one request counts once. What is counted is calls, not bytes, and releases are
 * not counted.
 */
#include "AllocationCount.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own allocator under the names it keeps for code that replaces malloc: what is
// allocated here is freed by the library's free, and the reverse.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// Per thread: a thread the toolkit starts on its own does not count against the code measured.
// Initial-exec storage in the executable, so reading it allocates nothing.
thread_local bool counting = false;
thread_local std::uint64_t allocations = 0;

// Called ahead of the allocation, so a request that fails counts too.
void Note()
{
    if (counting) ++allocations;
}

// Zero bytes become one, so that a null result can only mean failure, which turns into bad_alloc.
void* NewBlock(std::size_t size)
{
    Note();
    if (void* block = __libc_malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void* NewAligned(std::size_t size, std::align_val_t alignment)
{
    Note();
    if (void* block = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

} // namespace

namespace AllocationCount {

// Measurements do not nest: an inner Begin drops the outer count and the inner End stops it.
void Begin()
{
    allocations = 0;
    counting = true;
}

std::uint64_t End()
{
    counting = false;
    return allocations;
}

} // namespace AllocationCount

extern "C" {

void* malloc(std::size_t size) noexcept
{
    Note();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    Note();
    return __libc_calloc(count, size);
}

// Counts each call, one that resizes in place or shrinks included.
void* realloc(void* block, std::size_t size) noexcept
{
    Note();
    return __libc_realloc(block, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    Note();
    return __libc_memalign(alignment, size);
}

// The block goes out through the pointer and the outcome is the return value, where the other
// functions return null.
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept
{
    Note();
    *block = __libc_memalign(alignment, size);
    return *block ? 0 : ENOMEM;
}

} // extern "C"

void* operator new(std::size_t size) { return NewBlock(size); }
void* operator new[](std::size_t size) { return NewBlock(size); }
// Does not go through NewBlock, whose bad_alloc would end the program on leaving a noexcept
// function.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Note();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Note();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return NewAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return NewAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    Note();
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    Note();
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

// free is not replaced, so all forms of delete lead to the library's free, which takes aligned
// blocks as well and ignores null; size and alignment are not needed.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
