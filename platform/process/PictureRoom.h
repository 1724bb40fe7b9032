// Supplies the check of the memory a cgroup leaves before a picture is decoded and handed to OpenGL.
// Deliberately not: a check under the rlimits, where an allocation that does not fit fails and the
// load takes its one failure path by itself, nor reserving the memory for later.
#pragma once

#include <cstdint>
#include <string>

// What loading a picture of `width` x `height` holds at once, at its peak:
// the decoded pixels, GLU's copy of them scaled to sides that are powers of
// two, and OpenGL's texture of that copy with all its smaller levels and
// GLU's next level beside. Measured: 961 MiB for 8192 x 8192 with Mesa 22.3.
std::uint64_t PicturePeakBytes(std::uint64_t width, std::uint64_t height);

// Whether the memory cgroups of the process (read under `root`, which only a
// test sets) leave that much room. A cgroup does not fail an allocation that
// goes beyond it: its OOM killer ends the process at the page that does not
// fit, so the room is looked at before the first one is taken.
bool PictureFitsCgroupMemory(std::uint64_t width, std::uint64_t height, const std::string& root = "");
