/* Preloaded into the viewer, stamps every frame it draws: each frame sets
   its look-at transform once (gluLookAt, which nothing else in the process
   calls), and the wall-clock time of that call is appended to the file
   FRAME_TIMES_FILE names, one line of seconds with nine decimals. The lines
   count the frames; the last says when the latest was drawn, on the clock
   the test's input sender stamps its last event with. */
#define _GNU_SOURCE
#include <GL/glu.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
    static int fd = -2;
    static void (*real)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    if (fd == -2) {
        const char* path = getenv("FRAME_TIMES_FILE");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (!real) {
        real = (void (*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble,
                         GLdouble))dlsym(RTLD_NEXT, "gluLookAt");
        if (!real) {
            fprintf(stderr, "frame-times: gluLookAt not found\n");
            abort();
        }
    }
    real(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
    if (fd >= 0) {
        struct timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        char line[32];
        const int n = snprintf(line, sizeof line, "%lld.%09ld\n", (long long)t.tv_sec, t.tv_nsec);
        if (n > 0 && write(fd, line, (size_t)n) < 0)
            return;
    }
}
