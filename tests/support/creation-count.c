/* Preloaded into a program, notes every GLX rendering context and every X
   window it creates, one line each ("context", "window WxH"), in the file
   named by CREATION_COUNT_FILE, written anew at each (the program ends
   without the exit handlers). */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

/* Replaces the GLX and window creation functions with wrappers that add a line to this buffer,
   rewrite the report and then forward the call to the real function. The buffer and its fill count
   are shared by all the wrappers and last as long as the process, so each report holds the whole
   list so far. */
static char made[4096];
static size_t used;

static void report(void);

static void note(const char *what, unsigned width, unsigned height)
{
    /* The longest line, a window with two ten-digit sizes, takes 29 bytes, so 64 spare bytes keep
       snprintf from cutting one short and `used` from passing the end. A context and then a
       640x480 window bring `used` to 8 + 15 = 23. Once 4032 bytes are used, further creations are
       left out. A width of 0 gives a line without a size. */
    if (used < sizeof made - 64)
        used += (size_t)(width ? snprintf(made + used, sizeof made - used, "%s %ux%u\n", what, width, height)
                               : snprintf(made + used, sizeof made - used, "%s\n", what));
    report();
}

static void *next(const char *name)
{
    /* RTLD_NEXT searches the libraries after this one; calling the function by its plain name
       would come back to the wrapper and recurse without end. */
    void *f = dlsym(RTLD_NEXT, name);
    /* The callers call the result unchecked, so a missing function must end the program here. */
    if (!f) {
        fprintf(stderr, "creation-count: %s not found\n", name);
        abort();
    }
    return f;
}

static void report(void)
{
    const char *path = getenv("CREATION_COUNT_FILE");
    FILE *f = path ? fopen(path, "w") : NULL;
    /* Without the variable or a writable file the program runs on, only unreported. */
    if (!f)
        return;
    fputs(made, f);
    fclose(f);
}


GLXContext glXCreateContext(Display *d, XVisualInfo *v, GLXContext share, Bool direct)
{
    /* Noted before the real call, so an attempt that fails is counted too. */
    note("context", 0, 0);
    return ((GLXContext(*)(Display *, XVisualInfo *, GLXContext, Bool))next("glXCreateContext"))(d, v, share, direct);
}

GLXContext glXCreateNewContext(Display *d, GLXFBConfig c, int type, GLXContext share, Bool direct)
{
    note("context", 0, 0);
    return ((GLXContext(*)(Display *, GLXFBConfig, int, GLXContext, Bool))next("glXCreateNewContext"))(
        d, c, type, share, direct);
}

typedef GLXContext (*CreateWithAttributes)(Display *, GLXFBConfig, GLXContext, Bool, const int *);
static CreateWithAttributes realCreateWithAttributes;

static GLXContext countedCreateWithAttributes(Display *d, GLXFBConfig c, GLXContext share, Bool direct,
                                              const int *attributes)
{
    note("context", 0, 0);
    return realCreateWithAttributes(d, c, share, direct, attributes);
}

/* The attribute-list creator is only reached through the loader. */
static __GLXextFuncPtr lookUp(const char *lookup, const GLubyte *name)
{
    __GLXextFuncPtr f = ((__GLXextFuncPtr(*)(const GLubyte *))next(lookup))(name);
    if (f && strcmp((const char *)name, "glXCreateContextAttribsARB") == 0) {
        /* Stored before the wrapper's address is handed out, so the wrapper has a function to
           forward to. A null result is returned as it is, and other names get their real address. */
        realCreateWithAttributes = (CreateWithAttributes)f;
        return (__GLXextFuncPtr)countedCreateWithAttributes;
    }
    return f;
}

__GLXextFuncPtr glXGetProcAddress(const GLubyte *name) { return lookUp("glXGetProcAddress", name); }
__GLXextFuncPtr glXGetProcAddressARB(const GLubyte *name) { return lookUp("glXGetProcAddressARB", name); }

xcb_void_cookie_t xcb_create_window(xcb_connection_t *c, uint8_t depth, xcb_window_t w, xcb_window_t parent,
                                    int16_t x, int16_t y, uint16_t width, uint16_t height, uint16_t border,
                                    uint16_t cls, xcb_visualid_t visual, uint32_t mask, const void *values)
{
    /* Covers windows made through XCB directly; XCreateWindow below covers those made through
       Xlib. */
    note("window", width, height);
    return ((xcb_void_cookie_t(*)(xcb_connection_t *, uint8_t, xcb_window_t, xcb_window_t, int16_t, int16_t,
                                  uint16_t, uint16_t, uint16_t, uint16_t, xcb_visualid_t, uint32_t,
                                  const void *))next("xcb_create_window"))(c, depth, w, parent, x, y, width,
                                                                           height, border, cls, visual, mask,
                                                                           values);
}

Window XCreateWindow(Display *d, Window parent, int x, int y, unsigned width, unsigned height, unsigned border,
                     int depth, unsigned cls, Visual *visual, unsigned long mask, XSetWindowAttributes *a)
{
    note("window", width, height);
    return ((Window(*)(Display *, Window, int, int, unsigned, unsigned, unsigned, int, unsigned, Visual *,
                       unsigned long, XSetWindowAttributes *))next("XCreateWindow"))(d, parent, x, y, width,
                                                                                     height, border, depth, cls,
                                                                                     visual, mask, a);
}
