// Supplies device contexts, pixel formats, OpenGL rendering contexts and the buffer swap.
// Deliberately not: shared contexts, other threads, or errors: stale or zero handles get the failure value.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

using DWORD = std::uint32_t;
using BYTE = std::uint8_t;

// The request for a pixel format, as far as the program fills it: alpha,
// accumulation, stencil and auxiliary buffers are never asked for and have no field.
struct PIXELFORMATDESCRIPTOR {
    WORD nSize;  // nSize and nVersion: the header every request carries; not read
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;  // the layer offers 8 bits a channel, the 32 bits the program asks for
    BYTE cDepthBits;
    BYTE iLayerType;
};

constexpr DWORD PFD_DOUBLEBUFFER = 0x01;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x04;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x20;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// 0 when no format fits the request; otherwise a format number for SetPixelFormat.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
// A window's pixel format can be set once.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);

// None when the window has no pixel format or the system gives no context;
// the caller decides what to tell the user.
HGLRC wglCreateContext(HDC dc);
// The first time a context is made current, its viewport is the window's
// client area in device pixels, and it stays the client area's when the
// window's scale changes. (0, 0) leaves no context
// current; a window without a pixel format takes none.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
// The current rendering context, or none.
HGLRC wglGetCurrentContext();
// The device context of the current rendering context, or none.
HDC wglGetCurrentDC();
// Shows the back buffer at once, never waiting for the display's refresh.
// Where a compositor paces the frames (Wayland), a frame drawn before the
// compositor asks for the next is shown when it asks, the latest of them.
BOOL SwapBuffers(HDC dc);
