// Supplies the number of threads Mesa's software renderer draws with, read from LP_NUM_THREADS as the
// renderer reads it, and the bound that leaves processors beside the renderer where Wayland's relay
// must find one free. Deliberately not: fitting it to the system's limits (the start-up fit does),
// or overriding a lower count the user chose.
#pragma once

// The renderer draws with at most this many (and starts two threads for each).
constexpr int RendererMaxCount = 32;

// What the renderer makes of `text`, LP_NUM_THREADS's value (null: unset),
// where `byDefault` is what it takes when the value names no number: the
// number strtol reads in any base (0x20, 010), stored in an unsigned 32-bit
// count, at most RendererMaxCount. So -1 and 2147483648 mean the most, and
// "abc" the default, as in the renderer.
int RendererCountOf(const char* text, int byDefault);

// The count the renderer will take now, unset meaning one for each of
// `processors` (none of its own on one).
int RendererCount(int processors);

// Whether the user chose the count: LP_NUM_THREADS names a number, in a way
// the renderer reads as one ("abc" leaves it the default).
bool RendererCountChosen();

// Sets LP_NUM_THREADS to `count`.
void SetRendererCount(int count);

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
