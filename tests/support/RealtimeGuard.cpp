/*
 * Counts, for each thread, what it does while a RealtimeGuard watches it. The global operator new
 * and delete are replaced here. Outside sanitizer builds, the C allocator, the pthread lock and
 * wait calls, the sleeps, and read and write are also defined here; they forward to the next
 * definition. Each hook bumps a thread-local counter, but only while the thread's watch depth is
 * above zero. A guard snapshots the counters when built and raises the depth. counts() subtracts
 * the snapshot from the current values, and isRealtimeSafe turns the result into a gtest
 * assertion.
 */
#include "support/RealtimeGuard.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Under a sanitizer, the runtime defines the C allocator and thread symbols itself, so only
// operator new is counted.
#define KXD_GUARD_SEES_SYSTEM_CALLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KXD_GUARD_SEES_SYSTEM_CALLS 0
#endif
#endif
#ifndef KXD_GUARD_SEES_SYSTEM_CALLS
#define KXD_GUARD_SEES_SYSTEM_CALLS 1
#endif

#if KXD_GUARD_SEES_SYSTEM_CALLS
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>
#endif

namespace
{
// Plain thread-locals: the hooks run inside malloc and must not allocate or lock themselves.
thread_local int watchDepth = 0;
// These only ever grow, for the thread's whole life; a guard never resets them and works only with
// differences.
thread_local std::int64_t allocationsSeen = 0;
thread_local std::int64_t freesSeen = 0;
thread_local std::int64_t locksSeen = 0;
thread_local std::int64_t waitsSeen = 0;
thread_local std::int64_t ioSeen = 0;

// Guards on one thread share these counters. A guard nested inside another adds to the depth, so
// the outer guard's counts include everything seen inside the inner one.
inline void note (std::int64_t& counter)
{
    if (watchDepth > 0)
        ++counter;
}

// When the C allocator is interposed, std::malloc below counts the allocation already, so counting
// here too would count it twice.
void* allocateOrThrow (std::size_t size)
{
    if (!KXD_GUARD_SEES_SYSTEM_CALLS)
        note (allocationsSeen);

    // A request for zero bytes asks malloc for one byte, so new still returns a distinct non-null
    // pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    if (!KXD_GUARD_SEES_SYSTEM_CALLS)
        note (allocationsSeen);

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment. For example, size 10 at
    // alignment 64 gives (10+63)/64*64 = 64, and size 0 also gives 64.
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
// The nothrow forms turn the bad_alloc from a failed malloc into a null return.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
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

// Every delete form goes straight to free. Frees are therefore counted only where free itself is
// interposed; sanitizer builds report zero frees.
void operator delete (void* p) noexcept
{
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

#if KXD_GUARD_SEES_SYSTEM_CALLS
// The C allocator: glibc exports its implementation under __libc_ names, so the hooks forward
// without looking anything up (a lookup could itself allocate).
extern "C"
{
    // The hooks forward to these __libc_ names directly, which needs no dlsym call.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        note (allocationsSeen);
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        note (allocationsSeen);
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        note (allocationsSeen);
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        // free of a null pointer does nothing, so it is not counted.
        if (p != nullptr)
            note (freesSeen);
        __libc_free (p);
    }

    void* memalign (size_t alignment, size_t size)
    {
        note (allocationsSeen);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        note (allocationsSeen);
        // aligned_alloc is served by the same __libc_memalign as memalign.
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        note (allocationsSeen);
        // The alignment must be a power of two and at least a pointer's size. With 8-byte
        // pointers, 16 passes, while 24 fails because 24 & 23 is 16. A refused call is still
        // counted, since note runs first.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }
}

namespace
{
// The next definition of a symbol, found once. Only atomics here: a function-local static's guard
// could itself take a lock.
void* nextDefinition (std::atomic<void*>& cache, const char* name)
{
    // A thread that finds the cache empty looks the symbol up itself. Two threads racing here both
    // call dlsym with the same name and store what they found.
    void* f = cache.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        f = dlsym (RTLD_NEXT, name);
        // If there is no next definition, nothing can carry the call out, so the process stops.
        if (f == nullptr)
            std::abort();
        cache.store (f, std::memory_order_release);
    }
    return f;
}

// The static cache is per function, so each wrapper looks up only its own symbol. The wrapper
// counts the call, then calls the found address, cast to the type of the function it replaces,
// with the same arguments.
#define KXD_FORWARD(counter, name, ...)                                                                      \
    static std::atomic<void*> next { nullptr };                                                              \
    note (counter);                                                                                          \
    return reinterpret_cast<decltype (&::name)> (nextDefinition (next, #name)) (__VA_ARGS__)
} // namespace

extern "C"
{
    // Only blocking acquisitions are counted; trylock and unlock pass through untouched.
    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        KXD_FORWARD (locksSeen, pthread_mutex_lock, m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        KXD_FORWARD (locksSeen, pthread_rwlock_rdlock, l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        KXD_FORWARD (locksSeen, pthread_rwlock_wrlock, l);
    }

    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        KXD_FORWARD (waitsSeen, pthread_cond_wait, c, m);
    }

    int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
    {
        KXD_FORWARD (waitsSeen, pthread_cond_timedwait, c, m, t);
    }

    int pthread_cond_clockwait (pthread_cond_t* c, pthread_mutex_t* m, clockid_t clock,
                                const struct timespec* t)
    {
        KXD_FORWARD (waitsSeen, pthread_cond_clockwait, c, m, clock, t);
    }

    int sem_wait (sem_t* s)
    {
        KXD_FORWARD (waitsSeen, sem_wait, s);
    }

    int sem_timedwait (sem_t* s, const struct timespec* t)
    {
        KXD_FORWARD (waitsSeen, sem_timedwait, s, t);
    }

    int nanosleep (const struct timespec* d, struct timespec* r)
    {
        KXD_FORWARD (waitsSeen, nanosleep, d, r);
    }

    int clock_nanosleep (clockid_t c, int flags, const struct timespec* d, struct timespec* r)
    {
        KXD_FORWARD (waitsSeen, clock_nanosleep, c, flags, d, r);
    }

    int usleep (useconds_t us)
    {
        KXD_FORWARD (waitsSeen, usleep, us);
    }

    // Any file descriptor counts here, sockets and pipes included.
    ssize_t read (int fd, void* buffer, size_t n)
    {
        KXD_FORWARD (ioSeen, read, fd, buffer, n);
    }

    ssize_t write (int fd, const void* buffer, size_t n)
    {
        KXD_FORWARD (ioSeen, write, fd, buffer, n);
    }
}
#endif

namespace test_support
{
// For example, one allocation in a sanitizer build gives "1 allocations, 0 frees, 0 locks, 0
// waits, 0 reads/writes (sanitizer build: operator new only)".
std::string RealtimeViolations::describe() const
{
    return std::to_string (allocations) + " allocations, " + std::to_string (frees) + " frees, "
           + std::to_string (locks) + " locks, " + std::to_string (waits) + " waits, " + std::to_string (io)
           + " reads/writes"
           + (RealtimeGuard::seesSystemCalls() ? "" : " (sanitizer build: operator new only)");
}

RealtimeViolations& RealtimeViolations::operator+= (const RealtimeViolations& other)
{
    allocations += other.allocations;
    frees += other.frees;
    locks += other.locks;
    waits += other.waits;
    io += other.io;
    return *this;
}

namespace
{
RealtimeViolations seenSoFar()
{
    return { allocationsSeen, freesSeen, locksSeen, waitsSeen, ioSeen };
}
} // namespace

RealtimeGuard::RealtimeGuard()
{
    if (!seesSystemCalls())
    {
        // exchange lets only the first guard in the process print the notice, even when guards
        // start on several threads at once.
        static std::atomic<bool> told { false };
        if (!told.exchange (true))
            std::fprintf (stderr, "RealtimeGuard: sanitizer build, counting operator new only "
                                  "(malloc, locks, waits and I/O are not seen)\n");
    }
    // The snapshot is taken before the depth is raised, so taking it counts nothing.
    start = seenSoFar();
    ++watchDepth;
}

RealtimeGuard::~RealtimeGuard()
{
    --watchDepth;
}

// Nested guards neither reset nor pause counting, so this also includes what happened under them.
RealtimeViolations RealtimeGuard::counts() const
{
    const auto now = seenSoFar();
    return { now.allocations - start.allocations, now.frees - start.frees, now.locks - start.locks,
             now.waits - start.waits, now.io - start.io };
}

bool RealtimeGuard::seesSystemCalls()
{
    return KXD_GUARD_SEES_SYSTEM_CALLS != 0;
}

::testing::AssertionResult isRealtimeSafe (const RealtimeViolations& violations)
{
    // Any single event of any kind fails the assertion.
    if (violations.total() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the audio path did " << violations.describe();
}

::testing::AssertionResult isRealtimeSafe (const RealtimeGuard& guard)
{
    return isRealtimeSafe (guard.counts());
}
} // namespace test_support
