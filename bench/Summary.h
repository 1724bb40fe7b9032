// The lines of results that scripts/bench.sh gathers into one summary.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Prints one line of the results and, when GLVIEWER_BENCH_SUMMARY names a
// file, adds it there too: scripts/bench.sh shows those lines together at the end.
inline void Summary(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::printf("%s\n", line);
    std::fflush(stdout);
    if (const char* path = std::getenv("GLVIEWER_BENCH_SUMMARY"))
        if (std::FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", line);
            std::fclose(f);
        }
}
