// Supplies the start-up fit: the viewer's threads and memory measured against every bound the system
// sets, before the toolkit and the driver start. Deliberately not: raising a bound, overriding a lower
// renderer count the user chose, or bounding what a library does after start-up.
#pragma once

// Run before the toolkit starts, `wayland` where its platform may turn out
// to be Wayland's. Under a bound on the address space (ulimit -v), data
// (ulimit -d), memory (a cgroup's memory.max or memory.limit_in_bytes) or
// tasks (ulimit -u, a cgroup's pids.max), the threads of Mesa's software
// renderer (two for each it is given) are bounded to what the bound leaves
// once the toolkit's own threads and the renderer's base need are counted,
// and glibc keeps one malloc arena instead of reserving 64 MiB of address
// space for every thread. When even the base need does not fit, or the stack
// or the open files are too few for the toolkit and the driver, one line on
// stderr names the bound and its source and the process ends with status 1:
// the renderer would crash or the toolkit hang further on.
void FitToResourceLimits(bool wayland);

// The data (ulimit -d) the viewer needs beyond what it holds when the fit
// runs, with the renderer drawing on the main thread alone, and what each
// count of the renderer's adds: two threads' stacks, on Wayland more.
unsigned long long DataNeededBesideTheRenderer(bool wayland);
unsigned long long DataForEachRendererCount(bool wayland);
