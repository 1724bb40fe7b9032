// The call trace preloaded into the real program: every call from its start
// to its end, written as it is made to the file GLTRACE_OUT names.
// Usage: LD_PRELOAD=gltrace_preload.so GLTRACE_OUT=FILE glviewer
#include <cstdio>
#include <cstdlib>

#include "tests/support/GLTrace.h"

namespace {

__attribute__((constructor)) void StartTrace()
{
    const char* path = std::getenv("GLTRACE_OUT");
    std::FILE* file = path ? std::fopen(path, "w") : nullptr;
    if (!file) {
        std::fprintf(stderr, "gltrace: GLTRACE_OUT names no file it can write\n");
        std::_Exit(2);
    }
    gltrace::StreamTo(file);
    gltrace::Start();
}

}  // namespace
