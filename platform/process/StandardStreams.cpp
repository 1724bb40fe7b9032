// Standard streams that a closed terminal, a closed pipe, a stalled reader, a full disk or the file-size
// limit cannot turn into an end or a hang.
// Deliberately not: a handler of its own for SIGPIPE or SIGXFSZ (ignoring them is inherited by nothing
// the viewer starts); O_NONBLOCK on the stderr the program was given, whose file description the shell
// and the other programs on the terminal share.
#include "platform/process/StandardStreams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/process/TerminalText.h"

namespace {

// A stderr that is a pipe (a FIFO, a pipe to a pager) or a terminal, opened
// again on a file description of this process's own, non-blocking, in the
// place of the one the program was given. A regular file or /dev/null never
// keeps a writer waiting; a socket cannot be opened again and keeps its own.
void StderrWithoutWaiting()
{
    struct stat st {};
    if (::fstat(STDERR_FILENO, &st) != 0 || !(S_ISFIFO(st.st_mode) || (S_ISCHR(st.st_mode) && ::isatty(STDERR_FILENO))))
        return;
    const int again = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (again < 0)
        return;  // no /proc, or a pipe of another user's: the lines still wait for a poll (below)
    struct stat same {};
    if (::fstat(again, &same) == 0 && same.st_dev == st.st_dev && same.st_ino == st.st_ino)
        ::dup2(again, STDERR_FILENO);  // the copy leaves close-on-exec behind, as the original had it
    ::close(again);
}

}  // namespace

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
    // The limit then fails the write with EFBIG: the driver's shader cache
    // goes without its file, a line without its place in a file.
    std::signal(SIGXFSZ, SIG_IGN);
    StderrWithoutWaiting();
}

void WriteErrorLine(const std::string& line)
{
    std::fflush(stderr);  // what stdio still holds goes first
    const std::string text = line + '\n';
    std::size_t done = 0;
    // A pipe takes a write of up to PIPE_BUF bytes whole once poll has said it
    // takes any; on a stderr that could not be made non-blocking (a socket,
    // another user's pipe) a longer line goes in such pieces.
    while (done < text.size()) {
        pollfd p{STDERR_FILENO, POLLOUT, 0};
        int ready;
        do
            ready = ::poll(&p, 1, 0);
        while (ready < 0 && errno == EINTR);
        if (ready != 1 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) || !(p.revents & POLLOUT))
            return;
        std::size_t piece = text.size() - done;
        if (piece > PIPE_BUF)
            piece = PIPE_BUF;
        ssize_t n;
        do
            n = ::write(STDERR_FILENO, text.data() + done, piece);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return;  // EAGAIN, EFBIG, ENOSPC, EPIPE, EIO: the line is lost
        done += static_cast<std::size_t>(n);
    }
}

std::string ProgramName()
{
    return TerminalSafe(program_invocation_short_name);
}
