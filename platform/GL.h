// OpenGL 1.1 and GLU, as the system provides them.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
