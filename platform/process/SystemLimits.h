// Supplies the bounds the system sets on this process, each with what of it is in use and the name of
// its source: getrlimit's soft limits and the memory and pids controllers of the cgroups the process
// belongs to (v2, and v1 where a controller is mounted on its own). Deliberately not: raising a bound,
// or judging what one leaves room for (the start-up fit and the picture's check do that).
#pragma once

#include <cstdint>
#include <string>

struct SystemBound {
    std::uint64_t limit = 0;  // 0: there is none
    std::uint64_t used = 0;   // what already counts against it
    std::string source;       // as a user sets it: "ulimit -v", "cgroup memory.max"

    explicit operator bool() const { return limit != 0; }
    std::uint64_t Room() const { return used < limit ? limit - used : 0; }
};

// getrlimit's soft limit of `resource`, or 0 where there is none.
std::uint64_t SoftLimit(int resource);

// The address space (ulimit -v) with the process's size, and data (ulimit -d)
// with its data segment and private mappings, as the kernel counts them.
SystemBound AddressSpaceBound();
SystemBound DataBound();

// The memory and the tasks that the process's cgroups leave: of the cgroup
// and its parents, the one with the least room left, or none. File pages not
// used lately count as room: the kernel takes them back first. The files are
// read under `root` (/proc/self/cgroup, /proc/self/mountinfo and the mounts
// it names), which only a test sets.
SystemBound CgroupMemoryBound(const std::string& root = "");
SystemBound CgroupTaskBound(const std::string& root = "");

// "1234 MiB", rounded down.
std::string InMiB(std::uint64_t bytes);
