// The bounds of a process's cgroups, read from a made-up tree of the files
// the kernel shows (/proc/self/cgroup, /proc/self/mountinfo and the cgroup
// file systems they name): v2's unified hierarchy, v1's controllers mounted
// on their own, a container's mount of its own cgroup, and the parent whose
// bound leaves less room than the process's own.
#include "platform/process/SystemLimits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// In a mountinfo line the fourth field is the part of the file system that is mounted and the
// fifth is the mount point; after the lone dash come the type, the source and the options. Here
// the whole hierarchy ("/") sits at /sys/fs/cgroup, so the cgroup /user.slice/app.scope is found
// under the test's root at sys/fs/cgroup/user.slice/app.scope.
constexpr const char* V2Mounts =
    "24 30 0:22 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw,nsdelegate\n";
// With v1 the controller a hierarchy serves is named in the options at the end of its line
// ("rw,memory"), and its mount point is a folder of its own. The tmpfs line only holds those
// folders. The cgroup2 line makes this a mixed set-up: v2 is mounted too, but the bounds the trees
// expect come from the v1 folders.
constexpr const char* V1Mounts =
    "25 30 0:22 / /sys/fs/cgroup rw - tmpfs tmpfs rw,mode=755\n"
    "31 25 0:27 / /sys/fs/cgroup/memory rw,relatime shared:14 - cgroup cgroup rw,memory\n"
    "32 25 0:28 / /sys/fs/cgroup/pids rw,relatime shared:15 - cgroup cgroup rw,pids\n"
    "33 25 0:29 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// One made-up machine and the two bounds to be read from it. Both bounds are given in full, so a
// tree about memory also states that no task bound turns up, and the other way round.
struct Tree {
    const char* name;
    // Pairs of a path and the file's whole text. Paths have no leading slash because SetUp joins
    // them to the temporary root. An empty list is a valid tree: with no cgroup files at all the
    // expected result is "no bound", not an error.
    Files files;
    // What the bound reads: limit, used (0, 0: none), and its source.
    std::uint64_t memoryLimit, memoryUsed;
    // The file the limit came from, empty when there is none. It differs between the versions
    // (memory.max in v2, memory.limit_in_bytes in v1), so it also shows which of the two was read.
    const char* memorySource;
    // Limit and use belong to the same cgroup. Where the process's own pids.max is "max" and its
    // parent has 12 with 9 in use, the pair is 12 and 9, not 12 and the child's 7.
    std::uint64_t tasksLimit, tasksUsed;
    const char* tasksSource;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Tree.
// It puts the tree's name in the messages, where the test's own name gives only an index.
void PrintTo(const Tree& t, std::ostream* os) { *os << t.name; }

class CgroupBounds : public testing::TestWithParam<Tree> {
protected:
    // Writes the tree's files anew for each parameter, so no tree sees what another left behind.
    void SetUp() override
    {
        root_ = fixtures::TempDir();
        for (const auto& [path, text] : GetParam().files) {
            // The parent folders come first because an ofstream does not create them; it would
            // fail without a word and the file would be missing from the tree.
            const std::filesystem::path file = root_ + "/" + path;
            std::filesystem::create_directories(file.parent_path());
            // The stream is a temporary, closed at the end of this statement, so the text is on
            // disk before the test body reads it.
            std::ofstream(file) << text;
        }
    }
    void TearDown() override { fixtures::RemoveTree(root_); }
    std::string root_;
};

TEST_P(CgroupBounds, TheTightestOfTheCgroupAndItsParents)
{
    const Tree& t = GetParam();
    // Both bounds are read from the same root, so one tree can check that they are chosen apart:
    // in "a parent with less room" each comes from the parent, with the files of its own
    // controller.
    const SystemBound memory = CgroupMemoryBound(root_), tasks = CgroupTaskBound(root_);
    EXPECT_EQ(memory.limit, t.memoryLimit);
    // A use counts only beside a limit: the tree "v2, no bounds" has a memory.current of 1000 but
    // expects 0 here, as its memory.max is "max".
    EXPECT_EQ(memory.used, t.memoryUsed);
    EXPECT_EQ(memory.source, t.memorySource);
    EXPECT_EQ(tasks.limit, t.tasksLimit);
    EXPECT_EQ(tasks.used, t.tasksUsed);
    EXPECT_EQ(tasks.source, t.tasksSource);
}

// The type is 64 bits wide so that products such as 900 * MiB, and any of 4 GiB or more, do not
// overflow an int.
constexpr std::uint64_t MiB = 1 << 20;
// Ends with a slash, so a file's name can be appended directly; it matches the path in
// proc/self/cgroup joined to the mount point in V2Mounts.
const std::string App = "sys/fs/cgroup/user.slice/app.scope/";
const std::string Slice = "sys/fs/cgroup/user.slice/";

// Some expected numbers are derived. Inactive file pages are taken off the use: 150 - 90 = 60 MiB
// in v2. In v1 it is total_inactive_file that counts, 50 - 20 = 30 MiB, not the 2000 bytes of
// inactive_file. A mount whose root is /machine.slice/c1 shows /machine.slice/c1/app as just app.
// The v1 figure for "no limit" is 2^63 - 4096. The tests are named by index because GoogleTest
// allows only letters, digits and underscores there, so inserting a tree renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Trees, CgroupBounds,
    testing::Values(
        Tree{"no cgroup files", {}, 0, 0, "", 0, 0, ""},
        Tree{"v2, no bounds",
             {{"proc/self/cgroup", "0::/user.slice/app.scope\n"},
              {"proc/self/mountinfo", V2Mounts},
              {App + "memory.max", "max\n"},
              {App + "memory.current", "1000\n"},
              {App + "pids.max", "max\n"},
              {App + "pids.current", "3\n"}},
             0, 0, "", 0, 0, ""},
        Tree{"v2, the process's own cgroup",
             {{"proc/self/cgroup", "0::/user.slice/app.scope\n"},
              {"proc/self/mountinfo", V2Mounts},
              {App + "memory.max", std::to_string(150 * MiB) + "\n"},
              {App + "memory.current", std::to_string(10 * MiB) + "\n"},
              {App + "pids.max", "3\n"},
              {App + "pids.current", "1\n"},
              {Slice + "memory.max", "max\n"},
              {Slice + "memory.current", std::to_string(900 * MiB) + "\n"}},
             150 * MiB, 10 * MiB, "cgroup memory.max", 3, 1, "cgroup pids.max"},
        // The parent's room (400 - 380) is less than the child's (300 - 10).
        Tree{"v2, a parent with less room",
             {{"proc/self/cgroup", "0::/user.slice/app.scope\n"},
              {"proc/self/mountinfo", V2Mounts},
              {App + "memory.max", std::to_string(300 * MiB) + "\n"},
              {App + "memory.current", std::to_string(10 * MiB) + "\n"},
              {Slice + "memory.max", std::to_string(400 * MiB) + "\n"},
              {Slice + "memory.current", std::to_string(380 * MiB) + "\n"},
              {Slice + "pids.max", "5\n"},
              {Slice + "pids.current", "2\n"}},
             400 * MiB, 380 * MiB, "cgroup memory.max", 5, 2, "cgroup pids.max"},
        // File pages not used lately are room: the kernel takes them back
        // before it turns to the OOM killer.
        Tree{"v2, file pages not used lately",
             {{"proc/self/cgroup", "0::/user.slice/app.scope\n"},
              {"proc/self/mountinfo", V2Mounts},
              {App + "memory.max", std::to_string(200 * MiB) + "\n"},
              {App + "memory.current", std::to_string(150 * MiB) + "\n"},
              {App + "memory.stat", "anon " + std::to_string(50 * MiB) + "\nfile " + std::to_string(100 * MiB) +
                                        "\ninactive_file " + std::to_string(90 * MiB) + "\n"}},
             200 * MiB, 60 * MiB, "cgroup memory.max", 0, 0, ""},
        // A container sees its own cgroup as the top of the hierarchy.
        Tree{"v2, a container's mount of its own cgroup",
             {{"proc/self/cgroup", "0::/\n"},
              {"proc/self/mountinfo",
               "620 610 0:22 /machine.slice/c1 /sys/fs/cgroup ro,nosuid - cgroup2 cgroup2 rw\n"},
              {"sys/fs/cgroup/memory.max", std::to_string(200 * MiB) + "\n"},
              {"sys/fs/cgroup/memory.current", std::to_string(20 * MiB) + "\n"},
              {"sys/fs/cgroup/pids.max", "16\n"},
              {"sys/fs/cgroup/pids.current", "4\n"}},
             200 * MiB, 20 * MiB, "cgroup memory.max", 16, 4, "cgroup pids.max"},
        Tree{"v2, the mount's root above the process's cgroup",
             {{"proc/self/cgroup", "0::/machine.slice/c1/app\n"},
              {"proc/self/mountinfo",
               "620 610 0:22 /machine.slice/c1 /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
              {"sys/fs/cgroup/app/memory.max", std::to_string(64 * MiB) + "\n"},
              {"sys/fs/cgroup/app/memory.current", std::to_string(1 * MiB) + "\n"}},
             64 * MiB, 1 * MiB, "cgroup memory.max", 0, 0, ""},
        Tree{"v1, memory and pids mounted on their own",
             {{"proc/self/cgroup", "5:pids:/user.slice/app.scope\n4:memory:/user.slice/app.scope\n0::/\n"},
              {"proc/self/mountinfo", V1Mounts},
              {"sys/fs/cgroup/memory/user.slice/app.scope/memory.limit_in_bytes", std::to_string(600 * MiB) + "\n"},
              {"sys/fs/cgroup/memory/user.slice/app.scope/memory.usage_in_bytes", std::to_string(50 * MiB) + "\n"},
              {"sys/fs/cgroup/memory/user.slice/app.scope/memory.stat",
               "cache 1000\ninactive_file 2000\ntotal_inactive_file " + std::to_string(20 * MiB) + "\n"},
              {"sys/fs/cgroup/memory/user.slice/memory.limit_in_bytes", "9223372036854771712\n"},
              {"sys/fs/cgroup/memory/user.slice/memory.usage_in_bytes", std::to_string(700 * MiB) + "\n"},
              {"sys/fs/cgroup/pids/user.slice/app.scope/pids.max", "max\n"},
              {"sys/fs/cgroup/pids/user.slice/app.scope/pids.current", "7\n"},
              {"sys/fs/cgroup/pids/user.slice/pids.max", "12\n"},
              {"sys/fs/cgroup/pids/user.slice/pids.current", "9\n"}},
             600 * MiB, 30 * MiB, "cgroup memory.limit_in_bytes", 12, 9, "cgroup pids.max"},
        // v1's "no limit" is the largest multiple of a page below 2^63.
        Tree{"v1, unbounded",
             {{"proc/self/cgroup", "4:memory:/a\n3:cpu,cpuacct:/a\n"},
              {"proc/self/mountinfo", V1Mounts},
              {"sys/fs/cgroup/memory/a/memory.limit_in_bytes", "9223372036854771712\n"},
              {"sys/fs/cgroup/memory/a/memory.usage_in_bytes", "4096\n"}},
             0, 0, "", 0, 0, ""},
        // Controllers joined in one v1 hierarchy ("cpu,memory") count too.
        Tree{"v1, memory joined with another controller",
             {{"proc/self/cgroup", "4:cpu,memory:/b\n"},
              {"proc/self/mountinfo", "31 25 0:27 / /sys/fs/cgroup/cpu,memory rw - cgroup cgroup rw,cpu,memory\n"},
              {"sys/fs/cgroup/cpu,memory/b/memory.limit_in_bytes", std::to_string(256 * MiB) + "\n"},
              {"sys/fs/cgroup/cpu,memory/b/memory.usage_in_bytes", std::to_string(6 * MiB) + "\n"}},
             256 * MiB, 6 * MiB, "cgroup memory.limit_in_bytes", 0, 0, ""}),
    [](const testing::TestParamInfo<Tree>& info) { return "tree" + std::to_string(info.index); });

}  // namespace
