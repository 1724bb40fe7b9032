// Internal: the layer's own face of the rendering contexts (GLContext.cpp), for what it does
// to a window behind the program's back. Deliberately not: a handle; the program keeps those.
#pragma once

class FormWindow;
class QOpenGLContext;

// The rendering context Qt has current, if it is one of the program's and was
// last made current on a device context of this window; otherwise none.
QOpenGLContext* ContextCurrentOn(FormWindow* window);
