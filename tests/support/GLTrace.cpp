/*
 * Defines OpenGL, GLU and GLX functions under their own names, so that a call lands here first, is
 * written down as text and then goes on to the real library. Each wrapper hands its name and
 * arguments to Record, which formats them and appends to calls only between Start and Stop and
 * outside a GLU call. The wrapper then calls the next definition of the same symbol, which Next
 * looks up once per function. GLU wrappers hold a GluCall while the library runs, which keeps the
 * GL calls made by GLU out of the record. glTexImage2D also copies pixels when asked to, choosing
 * where they go by that same depth.
 */
#include "tests/support/GLTrace.h"

#include <dlfcn.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <utility>

namespace gltrace {
namespace {

// Off until Start, so earlier calls are passed on without a trace.
bool recording = false;
bool keeping = false;
int insideGlu = 0;  // depth of recorded GLU calls under way
std::vector<Call> calls;
// Filled by glTexImage2D while insideGlu is above zero. Stop leaves it alone, so the images can be
// read until the next Start clears them.
std::vector<TexImage> gluImages;

// An OpenGL or GLU constant, printed by its name as the headers spell it.
struct Enum {
    // GLenum is a plain unsigned integer, so this wrapper type is what selects the operator below
    // instead of printing a number.
    GLenum value;
};

std::ostream& operator<<(std::ostream& os, Enum e)
{
    struct Named {
        GLenum value;
        const char* name;
    };
    static const Named names[] = {
        {GL_LINES, "GL_LINES"},
        {GL_TRIANGLES, "GL_TRIANGLES"},
        {GL_FRONT, "GL_FRONT"},
        {GL_SPECULAR, "GL_SPECULAR"},
        {GL_SHININESS, "GL_SHININESS"},
        {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
        {GL_BLEND, "GL_BLEND"},
        {GL_LIGHTING, "GL_LIGHTING"},
        {GL_LIGHT0, "GL_LIGHT0"},
        {GL_LIGHT1, "GL_LIGHT1"},
        {GL_LIGHT2, "GL_LIGHT2"},
        {GL_LIGHT3, "GL_LIGHT3"},
        {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"},
        {GL_POINT_SMOOTH, "GL_POINT_SMOOTH"},
        {GL_LINE_SMOOTH, "GL_LINE_SMOOTH"},
        {GL_POLYGON_SMOOTH, "GL_POLYGON_SMOOTH"},
        {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
        {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
        {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
        {GL_LINEAR, "GL_LINEAR"},
        {GL_RGBA, "GL_RGBA"},
        {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
        {GLU_FILL, "GLU_FILL"},
    };
    for (const Named& n : names)
        if (n.value == e.value)
            return os << n.name;
    // GL_QUADS, for instance, comes out as 0x7. The stream is set back to decimal because later
    // arguments of the same call are printed on it.
    return os << "0x" << std::hex << e.value << std::dec;  // one the viewer is not expected to pass
}

// glClear's mask, as the bits it names.
struct ClearMask {
    GLbitfield value;
};

std::ostream& operator<<(std::ostream& os, ClearMask m)
{
    // Empty before the first name, so a bar appears only between entries: 0x4100 gives
    // "GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT".
    const char* separator = "";
    for (const auto& [bit, name] : {std::pair<GLbitfield, const char*>{GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
                                    {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
                                    {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT"},
                                    {GL_ACCUM_BUFFER_BIT, "GL_ACCUM_BUFFER_BIT"}}) {
        if (m.value & bit) {
            os << separator << name;
            separator = " | ";
        }
    }
    const GLbitfield rest =
        m.value & ~GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    // Unnamed bits are shown in hex after the names, so 0x4001 ends in " | 0x1". A mask of zero
    // prints as 0x0 rather than as nothing.
    if (rest || !m.value)
        os << separator << "0x" << std::hex << rest << std::dec;
    return os;
}

const char* Boolean(GLboolean b) { return b ? "GL_TRUE" : "GL_FALSE"; }

template <typename F>
F Next(const char* name)
{
    // RTLD_NEXT searches after the object holding this code. An ordinary lookup could find the
    // wrapper itself, which would then call itself without end.
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "gltrace: no %s below the trace\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

// Chosen only for calls without arguments, which print as "glEnd()". The recursion below stops at
// its last argument and does not come here.
void Args(std::ostringstream&) {}
template <typename T, typename... R>
void Args(std::ostringstream& os, T first, R... rest)
{
    if constexpr (sizeof...(R) == 0)
        os << first;
    else {
        os << first << ", ";
        Args(os, rest...);
    }
}

template <typename... A>
void Record(const char* name, A... args)
{
    // Leaves before any formatting, so an unrecorded call costs little here. The depth test drops
    // both GL calls and nested GLU calls made by GLU.
    if (!recording || insideGlu > 0)
        return;
    std::ostringstream os;
    // Nine significant digits tell any two different floats apart; 0.1f prints as 0.100000001,
    // while 185 stays "185". Doubles are shortened to the same nine digits.
    os.precision(9);
    os << name << "(";
    Args(os, args...);
    os << ")";
    calls.push_back(Call{os.str(), {}});
}

// A GLU call: recorded itself, the GL calls it makes are not.
struct GluCall {
    template <typename... A>
    GluCall(const char* name, A... args)
    {
        // Must come before the increment, or Record would take the GLU call for a nested one and
        // drop it.
        Record(name, args...);
        ++insideGlu;
    }
    // Runs when the wrapper returns, after the library call. The depth is counted even while
    // nothing is recorded, so it stays balanced whenever Start or Stop is called.
    ~GluCall() { --insideGlu; }
};

// Turns an array argument into its values, as in "{1, 2, 3}", since an address would say nothing
// about the call. The caller must pass at least n readable floats.
std::string Floats(const GLfloat* v, int n)
{
    std::ostringstream os;
    os.precision(9);
    os << "{";
    for (int i = 0; i < n; ++i)
        os << (i ? ", " : "") << v[i];
    os << "}";
    return os.str();
}

}  // namespace

void Start(bool keepImages)
{
    calls.clear();
    gluImages.clear();
    keeping = keepImages;
    recording = true;
}

std::vector<Call> Stop()
{
    recording = false;
    // Hands the record over without copying it; Start clears calls again before the next one.
    return std::move(calls);
}

const std::vector<TexImage>& GluImages() { return gluImages; }

std::vector<std::string> Names(const std::vector<Call>& recorded)
{
    std::vector<std::string> names;
    // Record puts a parenthesis after each name, so the text before the first one is the whole
    // name: "glEnd()" gives "glEnd".
    for (const Call& c : recorded)
        names.push_back(c.text.substr(0, c.text.find('(')));
    return names;
}

}  // namespace gltrace

using gltrace::GluCall;
using gltrace::Next;
using gltrace::Record;

// The static pointer makes the lookup happen once in each wrapper, on its first call. The macro
// expands to two statements and drops the result, so it belongs at the end of a void function;
// wrappers that return a value write the same steps out.
#define PASS_ON(name, ...)                                        \
    static const auto next = Next<decltype(&::name)>(#name); \
    next(__VA_ARGS__)

extern "C" {

void glClear(GLbitfield mask)
{
    Record("glClear", gltrace::ClearMask{mask});
    PASS_ON(glClear, mask);
}
void glLoadIdentity(void)
{
    Record("glLoadIdentity");
    static const auto next = Next<decltype(&::glLoadIdentity)>("glLoadIdentity");
    next();
}
void glBegin(GLenum mode)
{
    Record("glBegin", gltrace::Enum{mode});
    PASS_ON(glBegin, mode);
}
void glEnd(void)
{
    Record("glEnd");
    static const auto next = Next<decltype(&::glEnd)>("glEnd");
    next();
}
void glColor3ub(GLubyte r, GLubyte g, GLubyte b)
{
    // Widened to int because a stream prints an unsigned char as a character: 65 would appear as
    // "A".
    Record("glColor3ub", int(r), int(g), int(b));
    PASS_ON(glColor3ub, r, g, b);
}
void glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    Record("glColor4ub", int(r), int(g), int(b), int(a));
    PASS_ON(glColor4ub, r, g, b, a);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    Record("glVertex3f", x, y, z);
    PASS_ON(glVertex3f, x, y, z);
}
void glVertex3fv(const GLfloat* v)
{
    Record("glVertex3fv", gltrace::Floats(v, 3));
    PASS_ON(glVertex3fv, v);
}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    Record("glNormal3f", x, y, z);
    PASS_ON(glNormal3f, x, y, z);
}
void glNormal3fv(const GLfloat* v)
{
    Record("glNormal3fv", gltrace::Floats(v, 3));
    PASS_ON(glNormal3fv, v);
}
void glMaterialfv(GLenum face, GLenum name, const GLfloat* v)
{
    // Four values are read, the length of a colour such as GL_SPECULAR takes.
    Record("glMaterialfv", gltrace::Enum{face}, gltrace::Enum{name}, gltrace::Floats(v, 4));
    PASS_ON(glMaterialfv, face, name, v);
}
void glMateriali(GLenum face, GLenum name, GLint v)
{
    Record("glMateriali", gltrace::Enum{face}, gltrace::Enum{name}, v);
    PASS_ON(glMateriali, face, name, v);
}
void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z)
{
    Record("glRotatef", a, x, y, z);
    PASS_ON(glRotatef, a, x, y, z);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    Record("glTranslatef", x, y, z);
    PASS_ON(glTranslatef, x, y, z);
}
void glEnable(GLenum cap)
{
    Record("glEnable", gltrace::Enum{cap});
    PASS_ON(glEnable, cap);
}
void glDisable(GLenum cap)
{
    Record("glDisable", gltrace::Enum{cap});
    PASS_ON(glDisable, cap);
}
void glTexParameteri(GLenum target, GLenum name, GLint v)
{
    // The value is printed as a constant too, since the filters set here are names such as
    // GL_LINEAR, unlike the plain number in glMateriali.
    Record("glTexParameteri", gltrace::Enum{target}, gltrace::Enum{name}, gltrace::Enum{GLenum(v)});
    PASS_ON(glTexParameteri, target, name, v);
}
void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format,
                  GLenum type, const void* data)
{
    using namespace gltrace;
    // The images are read as the viewer hands them: RGBA bytes, rows packed.
    const bool rgba = format == GL_RGBA && type == GL_UNSIGNED_BYTE && data;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Four bytes a pixel, so 2 x 2 gives 16. Widening before multiplying matters for large
    // pictures: 32768 x 16384 x 4 is 2^31, one more than an int holds.
    const std::size_t size = rgba ? std::size_t(w) * std::size_t(h) * 4 : 0;
    if (recording && keeping && insideGlu > 0 && rgba)
        gluImages.push_back(TexImage{level, w, h, std::vector<std::uint8_t>(bytes, bytes + size)});
    Record("glTexImage2D", Enum{target}, level, internal, w, h, border, Enum{format}, Enum{type});
    // Has to follow Record: under these same conditions it has just appended this call, so
    // calls.back() is the entry the pixels belong to.
    if (recording && keeping && insideGlu == 0 && rgba && !calls.empty())
        calls.back().image.assign(bytes, bytes + size);
    PASS_ON(glTexImage2D, target, level, internal, w, h, border, format, type, data);
}

void gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
               GLdouble uy, GLdouble uz)
{
    GluCall call("gluLookAt", ex, ey, ez, cx, cy, cz, ux, uy, uz);
    PASS_ON(gluLookAt, ex, ey, ez, cx, cy, cz, ux, uy, uz);
}
GLUquadric* gluNewQuadric(void)
{
    GluCall call("gluNewQuadric");
    static const auto next = Next<decltype(&::gluNewQuadric)>("gluNewQuadric");
    return next();
}
void gluQuadricDrawStyle(GLUquadric* q, GLenum style)
{
    // The quadric's address is left out of the text here and in the wrappers below, so the record
    // doesn't depend on where the object was allocated.
    GluCall call("gluQuadricDrawStyle", gltrace::Enum{style});
    PASS_ON(gluQuadricDrawStyle, q, style);
}
void gluQuadricTexture(GLUquadric* q, GLboolean on)
{
    GluCall call("gluQuadricTexture", gltrace::Boolean(on));
    PASS_ON(gluQuadricTexture, q, on);
}
void gluSphere(GLUquadric* q, GLdouble radius, GLint slices, GLint stacks)
{
    GluCall call("gluSphere", radius, slices, stacks);
    PASS_ON(gluSphere, q, radius, slices, stacks);
}
void gluDeleteQuadric(GLUquadric* q)
{
    GluCall call("gluDeleteQuadric");
    PASS_ON(gluDeleteQuadric, q);
}
GLint gluBuild2DMipmaps(GLenum target, GLint internal, GLsizei w, GLsizei h, GLenum format, GLenum type,
                        const void* data)
{
    GluCall call("gluBuild2DMipmaps", gltrace::Enum{target}, internal, w, h, gltrace::Enum{format},
                 gltrace::Enum{type});
    static const auto next = Next<decltype(&::gluBuild2DMipmaps)>("gluBuild2DMipmaps");
    // The library builds and uploads the levels during this call, with call still alive, so each
    // glTexImage2D that reaches the wrapper from it counts as GLU's own.
    return next(target, internal, w, h, format, type, data);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    Record("glXSwapBuffers");
    PASS_ON(glXSwapBuffers, display, drawable);
}

}  // extern "C"
