// Supplies the number of threads Mesa's software renderer draws with: read from LP_NUM_THREADS as the
// renderer reads it, and set there. Deliberately not: fitting it to the system's limits (the start-up
// fit does), or overriding a lower count the user chose.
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

// Sets LP_NUM_THREADS to `count`.
void SetRendererCount(int count);
