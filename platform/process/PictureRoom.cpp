// Supplies the picture's peak memory, as GLU and Mesa's software renderer take it, against a memory
// cgroup's room. Deliberately not: modelling other drivers, which keep the texture out of the process.
#include "platform/process/PictureRoom.h"

#include "platform/process/SystemLimits.h"

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// GLU's side for `side`: the nearest power of two (its two highest bits
// decide; 3 x 2^k goes up).
std::uint64_t GluSide(std::uint64_t side)
{
    std::uint64_t power = 1;
    while (side > 3) {
        side >>= 1;
        power <<= 1;
    }
    return side == 3 ? power * 4 : side == 2 ? power * 2 : power;
}

// Besides the picture: the toolkit's and the driver's allocations while the
// levels are built, and a margin over what was measured.
constexpr std::uint64_t Spare = 16 * MiB;

}  // namespace

std::uint64_t PicturePeakBytes(std::uint64_t width, std::uint64_t height)
{
    const std::uint64_t pixels = width * height * 4;
    const std::uint64_t scaled = GluSide(width) * GluSide(height) * 4;
    // GLU's copy (1), OpenGL's levels (4/3), GLU's next level and the
    // renderer's own staging of it (1): 3 1/3 copies, taken as 3 1/2.
    return pixels + scaled * 7 / 2 + Spare;
}

bool PictureFitsCgroupMemory(std::uint64_t width, std::uint64_t height, const std::string& root)
{
    const SystemBound memory = CgroupMemoryBound(root);
    return !memory || PicturePeakBytes(width, height) <= memory.Room();
}
