#include "tests/support/FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

constexpr std::size_t Disarmed = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> failAbove{Disarmed};
std::atomic<bool> failed{false};

void* Allocate(std::size_t size)
{
    std::size_t limit = failAbove.load();
    if (size > limit && failAbove.compare_exchange_strong(limit, Disarmed)) {
        failed = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void FailNextAllocationAbove(std::size_t bytes)
{
    failed = false;
    failAbove = bytes;
}

bool AllocationFailed()
{
    failAbove = Disarmed;
    return failed;
}

// Every form that a sanitizer's run-time library also replaces, so that each
// allocation is matched by its own release (malloc with free) whichever form
// the caller uses. The aligned forms stay the library's: they are matched
// among themselves.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
