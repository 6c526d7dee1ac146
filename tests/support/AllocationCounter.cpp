/*
 * Replaces the global operator new and delete forms so every heap allocation goes through malloc
 * or aligned_alloc and is counted per thread while counting is on. An AllocationCounter turns
 * counting on for its thread, remembers the thread's count at construction and restores the
 * previous flag when destroyed, so counters can nest.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::int64_t allocationsOnThisThread = 0;
thread_local bool countingOnThisThread = false;

void* allocateOrThrow (std::size_t size)
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;

    // A zero-byte request is raised to one byte, so each new returns a distinct pointer rather
    // than relying on malloc's result for zero.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc needs the size to be a multiple of the alignment: 10 bytes at alignment 16
    // rounds to 16, and 0 bytes becomes 1, then 16.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new[] (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms still count the allocation, but turn bad_alloc into a null return.
    try
    {
        return allocateOrThrow (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateOrThrow (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAlignedOrThrow (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAlignedOrThrow (size, a);
}

void operator delete (void* p) noexcept
{
    // Every delete form uses free, which releases both malloc and aligned_alloc memory, so the
    // size and alignment arguments are ignored.
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

namespace test_support
{
AllocationCounter::AllocationCounter()
    : startCount (allocationsOnThisThread)
    , wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

AllocationCounter::~AllocationCounter()
{
    // Restoring rather than clearing keeps an enclosing counter's count running after an inner one
    // ends.
    countingOnThisThread = wasCounting;
}

std::int64_t AllocationCounter::count() const
{
    // Includes allocations made while a nested counter was alive, since all counters share one
    // per-thread total.
    return allocationsOnThisThread - startCount;
}
} // namespace test_support
