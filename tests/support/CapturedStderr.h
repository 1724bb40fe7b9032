// What the program writes on stderr while a piece of a test runs.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

// Points descriptor 2 at a temporary file while the action runs, then returns what was written
// there.
inline std::string CapturedStderr(const std::function<void()>& action)
{
    std::fflush(stderr);
    FILE* sink = std::tmpfile();
    const int saved = ::dup(2);
    if (!sink || saved < 0) {
        std::fprintf(stderr, "stderr could not be captured\n");
        std::abort();
    }
    ::dup2(::fileno(sink), 2);
    // Flushes before switching back, so buffered text still lands in the file.
    auto restore = [&] {
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
    };
    try {
        action();
    } catch (...) {
        // An exception must not leave stderr redirected for the tests that follow.
        restore();
        std::fclose(sink);
        throw;
    }
    restore();
    std::string text;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(sink);
    return text;
}
