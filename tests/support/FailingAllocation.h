// Makes one large allocation fail inside the test program, as it fails when
// memory runs out: the global operator new and malloc (what C libraries such
// as libjpeg, GLU and OpenGL ask for) are replaced by ones that fail once,
// for the first request above a size, from any thread.
#pragma once

#include <cstddef>

// The next allocation asking for more than `bytes` (and at most `upTo`)
// fails: malloc returns null, operator new throws std::bad_alloc. Later ones
// succeed again. The upper bound leaves alone what other parts of the program
// happen to ask for meanwhile.
void FailNextAllocationAbove(std::size_t bytes, std::size_t upTo = static_cast<std::size_t>(-1));

// Whether the armed failure has happened; disarms it if not.
bool AllocationFailed();

// Whether C code's allocations (malloc) fail too; not in a sanitizer's build,
// where only operator new does.
bool CAllocationsFail();
