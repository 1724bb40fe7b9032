#include "tests/support/FailingAllocation.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

constexpr std::size_t Disarmed = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> failAbove{Disarmed};
std::atomic<std::size_t> failUpTo{Disarmed};
std::atomic<bool> failed{false};

// Whether this request is the one to fail.
bool FailsNow(std::size_t size)
{
    std::size_t limit = failAbove.load(std::memory_order_relaxed);
    if (size > limit && size <= failUpTo.load(std::memory_order_relaxed) &&
        failAbove.compare_exchange_strong(limit, Disarmed)) {
        failed = true;
        return true;
    }
    return false;
}

// The allocator this program would have had: the C library's, or a
// sanitizer's run-time library's when it replaces the C library's, looked up
// on first use. Should the lookup itself allocate, that request is served by
// the C library directly.
extern "C" void* __libc_malloc(std::size_t);

template <typename F>
F Next(std::atomic<F>& slot, const char* name)
{
    F f = slot.load(std::memory_order_acquire);
    if (!f) {
        f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
        slot.store(f, std::memory_order_release);
    }
    return f;
}

std::atomic<void* (*)(std::size_t)> nextMalloc{nullptr};
std::atomic<int (*)(void**, std::size_t, std::size_t)> nextPosixMemalign{nullptr};
std::atomic<void* (*)(std::size_t, std::size_t)> nextAlignedAlloc{nullptr};
std::atomic<bool> lookingUp{false};

void* Allocate(std::size_t size)
{
    if (FailsNow(size))
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void FailNextAllocationAbove(std::size_t bytes, std::size_t upTo)
{
    failed = false;
    failUpTo = upTo;
    failAbove = bytes;
}

bool AllocationFailed()
{
    failAbove = Disarmed;
    return failed;
}

// The C library's allocation functions that hand out new memory. calloc and
// realloc stay the library's: the lookup itself may need calloc, and no large
// request of the code under test goes through them. A sanitizer's run-time
// library calls malloc while it sets itself up, before code built for it can
// run: there the C library's functions stay as they are, and only operator
// new fails.
#if defined(__SANITIZE_ADDRESS__)
#define GLVIEWER_FAIL_C_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLVIEWER_FAIL_C_ALLOCATIONS 0
#endif
#endif
#ifndef GLVIEWER_FAIL_C_ALLOCATIONS
#define GLVIEWER_FAIL_C_ALLOCATIONS 1
#endif

bool CAllocationsFail()
{
    return GLVIEWER_FAIL_C_ALLOCATIONS;
}

#if GLVIEWER_FAIL_C_ALLOCATIONS
extern "C" {
void* malloc(std::size_t size)
{
    if (FailsNow(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    auto next = nextMalloc.load(std::memory_order_acquire);
    if (!next) {
        if (lookingUp.exchange(true))
            return __libc_malloc(size);
        next = Next(nextMalloc, "malloc");
        lookingUp = false;
    }
    return next(size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (FailsNow(size))
        return ENOMEM;
    return Next(nextPosixMemalign, "posix_memalign")(out, alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    if (FailsNow(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return Next(nextAlignedAlloc, "aligned_alloc")(alignment, size);
}
}
#endif

// Every form that a sanitizer's run-time library also replaces, so that each
// allocation is matched by its own release (malloc with free) whichever form
// the caller uses. The aligned forms stay the library's: they are matched
// among themselves.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return FailsNow(size) ? nullptr : std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
