// The picture's check against a memory cgroup's room, in a made-up cgroup
// tree: a picture whose peak fits is let through, one byte less room and it
// is not; no cgroup bound, any picture is. GLU's sides are the nearest powers
// of two.
#include "platform/process/PictureRoom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

struct Picture {
    std::uint64_t width, height;
    std::uint64_t gluWidth, gluHeight;  // the sides GLU scales it to
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.width << " x " << p.height; }

class PictureRoom : public testing::TestWithParam<Picture> {
protected:
    void SetUp() override
    {
        root_ = fixtures::TempDir();
        std::filesystem::create_directories(root_ + "/proc/self");
        std::filesystem::create_directories(root_ + "/sys/fs/cgroup/app");
        std::ofstream(root_ + "/proc/self/cgroup") << "0::/app\n";
        std::ofstream(root_ + "/proc/self/mountinfo") << "24 30 0:22 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n";
    }
    void TearDown() override { fixtures::RemoveTree(root_); }
    // A cgroup with `room` left.
    void Room(std::uint64_t room)
    {
        std::ofstream(root_ + "/sys/fs/cgroup/app/memory.max") << 4096 * MiB << "\n";
        std::ofstream(root_ + "/sys/fs/cgroup/app/memory.current") << 4096 * MiB - room << "\n";
    }
    std::string root_;
};

TEST_P(PictureRoom, FitsExactlyWhenItsPeakDoes)
{
    const Picture& p = GetParam();
    const std::uint64_t peak = PicturePeakBytes(p.width, p.height);
    // The decoded picture, and GLU's copy with OpenGL's levels beside it.
    EXPECT_GE(peak, p.width * p.height * 4 + p.gluWidth * p.gluHeight * 4 * 10 / 3);
    EXPECT_LE(peak, p.width * p.height * 4 + p.gluWidth * p.gluHeight * 4 * 4 + 32 * MiB);
    EXPECT_TRUE(PictureFitsCgroupMemory(p.width, p.height, root_)) << "no bound at all";
    Room(peak);
    EXPECT_TRUE(PictureFitsCgroupMemory(p.width, p.height, root_));
    Room(peak - 1);
    EXPECT_FALSE(PictureFitsCgroupMemory(p.width, p.height, root_));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureRoom,
                         testing::Values(Picture{8192, 8192, 8192, 8192}, Picture{3000, 2000, 2048, 2048},
                                         Picture{384, 256, 512, 256}, Picture{6, 5, 8, 4}, Picture{1, 1, 1, 1},
                                         Picture{65500, 1024, 65536, 1024}),
                         [](const testing::TestParamInfo<Picture>& info) { return std::to_string(info.index); });

}  // namespace
