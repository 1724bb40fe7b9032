// Supplies OpenGL 1.1 and GLU as the system provides them, and their version texts.
// Deliberately not: a function loader or extensions; OpenGL 1.1 and GLU are enough.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>

// A version text as OpenGL or GLU gives it; empty when none is given (no current context).
inline std::string GLText(const GLubyte* text)
{
    return text ? reinterpret_cast<const char*>(text) : "";
}
