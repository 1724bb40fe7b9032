// The viewer's main window: it owns the viewer state, the window's device
// context and the one OpenGL rendering context for the whole run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/GLWektory.h"
#include "platform/toolkit/Forms.h"
#include "platform/pictures/PictureMemory.h"

class TForm1 : public TForm {
public:
    TForm1();

    TTimer Timer1;
    HDC WindowDC{};
    HGLRC GLContext{};
    float AngleY = 0;
    float AngleX = 0;
    float OffsetX = 0;
    float OffsetY = 0;
    float OffsetZ = 0;
    bool MouseCamera = false;
    Vector3 CameraPos{0, 0, 0};
    bool FaceColours = false;
    bool SphereVisible = false;
    bool SphereTextured = false;
    // The decoded picture, from its load until GLU has built OpenGL's levels
    // of it on the same frame; row-major, top row first; bytes R, G, B, 255.
    TPicturePixels TexturePixels;
    std::int32_t TextureWidth = 0;   // the picture's own size, kept once OpenGL holds it
    std::int32_t TextureHeight = 0;
    // OpenGL's default texture holds GLU's levels of the picture: later
    // textured frames draw with them, and nothing is loaded or built again.
    bool TextureHeld = false;
    // Frames begun so far: tells a frame interrupted by a message box whether
    // others were drawn while it was open.
    std::uint32_t FramesBegun = 0;

    // Life cycle
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    bool SetupPixelFormat(HDC dc);
    void InitGL();

    // Scene
    void FormPaint(TObject* Sender);
    void RenderScene();
    void DrawAxes(float AxisLength);
    void DrawFigure(float HalfWidth, float HalfHeight, float Depth);
    void SetupLighting();
    void SetupLight0();
    void SetupLight1();
    void SetupLight2();
    void SetupLight3();
    void DrawSphere(float Radius);
    void LoadTexture();
    void BuildTextureLevels();
    void TextureFailed(const std::string& message);

    // Input
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void Timer1Timer(TObject* Sender);
    void ShowHelp();
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    // "OpenGL " and the driver's version text: the start of every caption,
    // the one start-up writes too.
    std::string VersionCaption();
    void FormMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos,
                        bool& Handled);
};

extern TForm1* Form1;

// OpenGL leaves calls without a current context undefined, and GLU's mipmap
// builder crashes there: before FormCreate has made the context current,
// after FormClose has released it, or when none could be made, the viewer
// makes no OpenGL or GLU call at all.
inline bool GLContextCurrent()
{
    return wglGetCurrentContext() != HGLRC{};
}
