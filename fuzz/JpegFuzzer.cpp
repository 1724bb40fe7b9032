// libFuzzer target: every input is written to an in-memory file and goes
// through the texture load's own path, file reading included.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/LoadInvariants.h"

namespace {

int File()
{
    static const int fd = memfd_create("tekstura.jpg", MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const int fd = File();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("writing the input");
        std::abort();
    }
    const std::string violation = fuzzing::LoadViolation("/proc/self/fd/" + std::to_string(fd));
    if (!violation.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", violation.c_str());
        std::abort();
    }
    return 0;
}
