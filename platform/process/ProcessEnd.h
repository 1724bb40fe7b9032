// The end of a run once its window has closed.
// Deliberately not: ending a run that failed (those end with their own line, at once).
#pragma once

// Flushes the standard streams and ends the process with `status`, without
// the libraries' exit handlers.
[[noreturn]] void EndRun(int status);
