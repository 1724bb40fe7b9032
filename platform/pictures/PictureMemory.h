// Supplies the storage of a decoded picture: a dynamic array of 32-bit values
// that the decoder fills row by row and GLU reads once.
// Deliberately not: zeroing the values first (the decoder writes every one),
// or memory other than operator new's (so that running out of it is the
// usual std::bad_alloc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T>
struct PictureAllocator {
    using value_type = T;

    PictureAllocator() = default;
    template <class U>
    PictureAllocator(const PictureAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }

    // A value made without arguments is left as it comes: the decoder
    // overwrites it.
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const PictureAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A decoded picture: R, G, B, 255 in the bytes of each value, lowest first.
using TPicturePixels = std::vector<std::uint32_t, PictureAllocator<std::uint32_t>>;

