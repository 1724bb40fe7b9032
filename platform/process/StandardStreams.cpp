// Standard streams that a closed terminal, a closed pipe or a full disk cannot turn into an end.
// Deliberately not: a handler of its own for SIGPIPE (ignoring it is inherited by nothing the viewer starts).
#include "platform/process/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

void KeepStandardStreamsHarmless()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free number, which is this one. Opened the
        // other way round, the stream still fails as a closed one would: a
        // write to a closed stdout (--help >&-) is an error, not a success.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
    std::signal(SIGPIPE, SIG_IGN);
}
