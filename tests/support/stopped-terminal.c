/* Runs a command with its stderr on a terminal whose output is stopped, as
   Ctrl-S stops it: a write that finds no room waits until output is started
   again, which here it never is. The terminal stays open, unread, until the
   command ends; the command's exit status is passed on.
   Usage: stopped-terminal COMMAND [ARGUMENT...] */
#define _GNU_SOURCE
#include <pty.h>
#include <stdio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    int terminal, device;
    if (argc < 2 || openpty(&terminal, &device, NULL, NULL, NULL) != 0) {
        fprintf(stderr, "stopped-terminal: no terminal to be had\n");
        return 2;
    }
    if (tcflow(device, TCOOFF) != 0) {
        perror("stopped-terminal: tcflow");
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(terminal);
        dup2(device, STDERR_FILENO);
        close(device);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    close(device);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
