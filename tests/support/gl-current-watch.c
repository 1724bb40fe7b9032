/* Preloaded into the viewer, watches its OpenGL context from outside: every
   make-current ("current DRAWABLE", the drawable in hex) and release
   ("release") through GLX or EGL, and
   every OpenGL or GLU call made while no context is current on the calling
   thread ("without-context NAME"). One line each, appended to the file named
   by GL_CURRENT_WATCH_FILE as it happens, so that a run that ends abruptly
   still leaves its record. Only the calls the viewer itself makes are
   wrapped; they are passed on unchanged. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <GL/glx.h>
#include <GL/glu.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void note(const char *what, const char *name);

static void noteCurrent(const void *context, unsigned long drawable)
{
    char text[32];
    snprintf(text, sizeof text, "0x%lx", drawable);
    note(context ? "current" : "release", context ? text : NULL);
}

static void note(const char *what, const char *name)
{
    static int fd = -2;
    if (fd == -2) {
        const char *path = getenv("GL_CURRENT_WATCH_FILE");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (fd < 0)
        return;
    char line[128];
    const int n = snprintf(line, sizeof line, name ? "%s %s\n" : "%s\n", what, name);
    if (n > 0 && write(fd, line, (size_t)n) < 0)
        return;
}

static void *next(const char *name)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "gl-current-watch: %s not found\n", name);
        abort();
    }
    return f;
}

/* Whether any context is current on this thread, asked of GLX and, where the
   program has loaded it, EGL. */
static int current(void)
{
    GLXContext (*glx)(void) = (GLXContext(*)(void))dlsym(RTLD_DEFAULT, "glXGetCurrentContext");
    if (glx && glx())
        return 1;
    EGLContext (*egl)(void) = (EGLContext(*)(void))dlsym(RTLD_DEFAULT, "eglGetCurrentContext");
    return egl && egl() != EGL_NO_CONTEXT;
}

/* Calls made from inside a wrapped call (GLU's own OpenGL calls) are the
   outer call's business. */
static __thread int depth;

#define WRAP(ret, name, params, args)                             \
    ret name params                                               \
    {                                                             \
        if (depth == 0 && !current())                             \
            note("without-context", #name);                       \
        ++depth;                                                  \
        static ret(*real) params;                                 \
        if (!real)                                                \
            real = (ret(*) params)next(#name);                    \
        ret result = real args;                                   \
        --depth;                                                  \
        return result;                                            \
    }
#define WRAP_VOID(name, params, args)                             \
    void name params                                              \
    {                                                             \
        if (depth == 0 && !current())                             \
            note("without-context", #name);                       \
        ++depth;                                                  \
        static void(*real) params;                                \
        if (!real)                                                \
            real = (void(*) params)next(#name);                   \
        real args;                                                \
        --depth;                                                  \
    }

WRAP_VOID(glBegin, (GLenum m), (m))
WRAP_VOID(glBlendFunc, (GLenum s, GLenum d), (s, d))
WRAP_VOID(glClear, (GLbitfield m), (m))
WRAP_VOID(glColor3ub, (GLubyte r, GLubyte g, GLubyte b), (r, g, b))
WRAP_VOID(glColor4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))
WRAP_VOID(glColorMaterial, (GLenum f, GLenum m), (f, m))
WRAP_VOID(glDisable, (GLenum c), (c))
WRAP_VOID(glEnable, (GLenum c), (c))
WRAP_VOID(glEnd, (void), ())
WRAP_VOID(glFrustum, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f), (l, r, b, t, n, f))
WRAP(const GLubyte *, glGetString, (GLenum n), (n))
WRAP_VOID(glGetTexImage, (GLenum t, GLint l, GLenum f, GLenum y, GLvoid *p), (t, l, f, y, p))
WRAP_VOID(glGetTexLevelParameteriv, (GLenum t, GLint l, GLenum n, GLint *p), (t, l, n, p))
WRAP(GLboolean, glIsEnabled, (GLenum c), (c))
WRAP_VOID(glLightModelfv, (GLenum n, const GLfloat *p), (n, p))
WRAP_VOID(glLightf, (GLenum l, GLenum n, GLfloat p), (l, n, p))
WRAP_VOID(glLightfv, (GLenum l, GLenum n, const GLfloat *p), (l, n, p))
WRAP_VOID(glLoadIdentity, (void), ())
WRAP_VOID(glMaterialfv, (GLenum f, GLenum n, const GLfloat *p), (f, n, p))
WRAP_VOID(glMateriali, (GLenum f, GLenum n, GLint p), (f, n, p))
WRAP_VOID(glMatrixMode, (GLenum m), (m))
WRAP_VOID(glNormal3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
WRAP_VOID(glNormal3fv, (const GLfloat *v), (v))
WRAP_VOID(glRotatef, (GLfloat a, GLfloat x, GLfloat y, GLfloat z), (a, x, y, z))
WRAP_VOID(glTexImage2D, (GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum y, const GLvoid *p),
          (t, l, i, w, h, b, f, y, p))
WRAP_VOID(glTexParameteri, (GLenum t, GLenum n, GLint p), (t, n, p))
WRAP_VOID(glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
WRAP_VOID(glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
WRAP_VOID(glVertex3fv, (const GLfloat *v), (v))
WRAP(GLint, gluBuild2DMipmaps, (GLenum t, GLint i, GLsizei w, GLsizei h, GLenum f, GLenum y, const void *p),
     (t, i, w, h, f, y, p))
WRAP_VOID(gluDeleteQuadric, (GLUquadric * q), (q))
WRAP(const GLubyte *, gluGetString, (GLenum n), (n))
WRAP_VOID(gluLookAt, (GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
                      GLdouble uy, GLdouble uz),
          (ex, ey, ez, cx, cy, cz, ux, uy, uz))
WRAP(GLUquadric *, gluNewQuadric, (void), ())
WRAP_VOID(gluQuadricDrawStyle, (GLUquadric * q, GLenum s), (q, s))
WRAP_VOID(gluQuadricTexture, (GLUquadric * q, GLboolean t), (q, t))
WRAP_VOID(gluSphere, (GLUquadric * q, GLdouble r, GLint s, GLint t), (q, r, s, t))

/* Making current and releasing, as the toolkit does it on X11 and on Wayland. */
Bool glXMakeCurrent(Display *d, GLXDrawable w, GLXContext c)
{
    noteCurrent(c, w);
    return ((Bool(*)(Display *, GLXDrawable, GLXContext))next("glXMakeCurrent"))(d, w, c);
}

Bool glXMakeContextCurrent(Display *d, GLXDrawable w, GLXDrawable r, GLXContext c)
{
    noteCurrent(c, w);
    return ((Bool(*)(Display *, GLXDrawable, GLXDrawable, GLXContext))next("glXMakeContextCurrent"))(d, w, r, c);
}

EGLBoolean eglMakeCurrent(EGLDisplay d, EGLSurface w, EGLSurface r, EGLContext c)
{
    noteCurrent(c != EGL_NO_CONTEXT ? c : NULL, (unsigned long)w);
    return ((EGLBoolean(*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext))next("eglMakeCurrent"))(d, w, r, c);
}
