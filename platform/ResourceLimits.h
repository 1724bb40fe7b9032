// Supplies the fit of the viewer's threads to the process's resource limits, before any library
// makes one. Deliberately not: raising a limit, or bounding what a library does after start-up.
#pragma once

// Run before the toolkit starts. Under a limit on the address space
// (ulimit -v), on data (ulimit -d) or on processes (ulimit -u), the threads
// of Mesa's software renderer (two for each processor) are bounded to what
// the limit leaves once the toolkit's own threads and the renderer's base
// need are counted, and glibc keeps one malloc arena instead of reserving
// 64 MiB of address space for every thread. When even the base need does not
// fit, or no thread can be started at all, one line on stderr names the limit
// and the process ends with status 1: the renderer would crash or the
// toolkit hang further on.
void FitToResourceLimits();
