/* Starts a program and prints the milliseconds from just before its start
   until the X server maps its first top-level window, then kills it.
   Usage: startup-watch PROGRAM [ARGUMENT...]   (DISPLAY names the server,
   which must run no window manager: top-level windows are the root's children) */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: startup-watch PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "startup-watch: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double mapped = -1;
    while (now_ms() - start < 20000) {
        if (!XPending(display)) {
            int status;
            if (waitpid(child, &status, WNOHANG) == child)
                break; /* ended without a window */
            usleep(200);
            continue;
        }
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify && e.xmap.event == root) {
            mapped = now_ms();
            break;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    if (mapped < 0) {
        fprintf(stderr, "startup-watch: %s showed no window\n", argv[1]);
        return 1;
    }
    printf("%.2f\n", mapped - start);
    return 0;
}
