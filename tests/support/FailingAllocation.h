// Makes one large allocation fail inside the test program, as it fails when
// memory runs out: the global operator new is replaced by one that throws
// std::bad_alloc once, for the first request above a size.
#pragma once

#include <cstddef>

// The next operator new asking for more than `bytes` throws std::bad_alloc;
// later ones succeed again.
void FailNextAllocationAbove(std::size_t bytes);

// Whether the armed failure has happened; disarms it if not.
bool AllocationFailed();
