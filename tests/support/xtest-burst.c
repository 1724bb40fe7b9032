/* Sends a burst of input to the X server: as fast as XTest takes it (the
 * user's hand at a rate no device reaches), or at a device's rate.
 *   xtest-burst keys KEYSYM[,KEYSYM...] COUNT [RATE]
 *                                     COUNT presses and releases, of the keys
 *                                     in turn; with RATE, RATE presses a
 *                                     second
 *   xtest-burst moves COUNT X Y W H [RATE]
 *                                     COUNT pointer moves over the rectangle
 *                                     (screen pixels), on a different point
 *                                     each time, ending on its centre; with
 *                                     RATE, RATE moves a second
 * Unpaced, every request is sent before the server is asked once to confirm
 * them. Prints how long the sending took, and when the server had the last
 * event: "ended S.N" in wall-clock seconds, the clock a frame's stamp in the
 * viewer is taken on. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int Usage(void)
{
    fprintf(stderr, "usage: xtest-burst keys KEYSYM[,KEYSYM...] COUNT [RATE] | moves COUNT X Y W H [RATE]\n");
    return 2;
}

/* Paced at RATE events a second from START: event I leaves when it is due,
 * in batches of RATE / 1000 (a millisecond's worth, at least one). */
static void Pace(Display* display, double start, long i, long rate)
{
    const long batch = rate >= 2000 ? rate / 1000 : 1;
    if (rate <= 0 || i % batch != 0)
        return;
    XFlush(display);
    const double due = start + (double)i / (double)rate;
    for (double wait = due - Now(); wait > 0; wait = due - Now()) {
        const struct timespec pause = {(time_t)wait, (long)((wait - (double)(time_t)wait) * 1e9)};
        nanosleep(&pause, NULL);
    }
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xtest-burst: no X server\n");
        return 1;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "xtest-burst: the X server has no XTest\n");
        return 1;
    }
    const double start = Now();
    long count = 0;
    if (strcmp(argv[1], "keys") == 0 && (argc == 4 || argc == 5)) {
        KeyCode codes[16];
        int keys = 0;
        for (char* name = strtok(argv[2], ","); name; name = strtok(NULL, ",")) {
            const KeySym sym = XStringToKeysym(name);
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
            if (code == 0 || keys == 16)
                return Usage();
            codes[keys++] = code;
        }
        count = atol(argv[3]);
        const long rate = argc == 5 ? atol(argv[4]) : 0;
        if (keys == 0 || count < 0 || rate < 0)
            return Usage();
        for (long i = 0; i < count; ++i) {
            // The release half way to the next press, as a key is held.
            const KeyCode code = codes[i % keys];
            Pace(display, start, i, rate);
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            if (rate > 0 && rate < 2000) {
                XFlush(display);
                const double due = start + ((double)i + 0.5) / (double)rate;
                for (double wait = due - Now(); wait > 0; wait = due - Now()) {
                    const struct timespec pause = {(time_t)wait, (long)((wait - (double)(time_t)wait) * 1e9)};
                    nanosleep(&pause, NULL);
                }
            }
            XTestFakeKeyEvent(display, code, False, CurrentTime);
        }
    } else if (strcmp(argv[1], "moves") == 0 && (argc == 7 || argc == 8)) {
        count = atol(argv[2]);
        const int x = atoi(argv[3]), y = atoi(argv[4]), w = atoi(argv[5]), h = atoi(argv[6]);
        const long rate = argc == 8 ? atol(argv[7]) : 0;
        if (count < 1 || w < 2 || h < 2 || rate < 0)
            return Usage();
        const int screen = DefaultScreen(display);
        for (long i = 1; i < count; ++i) {
            XTestFakeMotionEvent(display, screen, x + (int)((i * 37) % w), y + (int)((i * 53) % h), CurrentTime);
            Pace(display, start, i, rate);
        }
        Pace(display, start, count, rate);
        XTestFakeMotionEvent(display, screen, x + w / 2, y + h / 2, CurrentTime);
    } else {
        return Usage();
    }
    XSync(display, False);
    struct timespec ended;
    clock_gettime(CLOCK_REALTIME, &ended);
    printf("%ld sent in %.3f s, ended %lld.%09ld\n", count, Now() - start, (long long)ended.tv_sec, ended.tv_nsec);
    XCloseDisplay(display);
    return 0;
}
