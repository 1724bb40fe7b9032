// Supplies the fit of the viewer's threads to the process's resource limits, and on Wayland to the
// processors, before any library makes one. Deliberately not: raising a limit, overriding the
// user's choice of the renderer's threads, or bounding what a library does after start-up.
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

// Run where a thread of the program's own has to read a window system's
// socket within milliseconds, however busy the program is (Wayland's relay),
// and the user has not chosen the software renderer's threads: the renderer
// draws with half the processors the program may run on, and with at least
// four, never with more than it was given. In a burst of input every key
// draws a frame; a renderer thread on every processor kept them all busy,
// and the reader then waited for a processor longer than a compositor keeps
// a client's events. A frame of this window takes no longer with four
// threads than with one for each of fifteen processors.
void LeaveProcessorsBesideTheRenderer();
