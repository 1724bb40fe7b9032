// The pages of a decoded picture, faulted in ahead of the decoder.
#include "platform/PictureMemory.h"

#include <sys/mman.h>

#include <system_error>

namespace {

// Below this a picture's pages cost less than starting a thread.
constexpr std::size_t PrefaultFrom = std::size_t{4} << 20;
constexpr std::uintptr_t PageSize = 4096;

}  // namespace

PrefaultWhileDecoding::PrefaultWhileDecoding(void* p, std::size_t bytes) noexcept
{
#ifdef MADV_POPULATE_WRITE
    if (bytes < PrefaultFrom)
        return;
    // Only whole pages inside the block: its neighbours are none of ours.
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + PageSize - 1) & ~(PageSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(PageSize - 1);
    try {
        thread_ = std::thread([begin, end] {
            (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
        });
    } catch (const std::system_error&) {
        // No thread to be had (a bounded address space has no room for its
        // stack): the decoder faults the pages in itself.
    }
#else
    (void)p;
    (void)bytes;
#endif
}

PrefaultWhileDecoding::~PrefaultWhileDecoding()
{
    if (thread_.joinable())
        thread_.join();
}
