// A number's bits, for comparisons that must tell -0 from 0 and see every last bit.
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline std::uint64_t Bits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}
