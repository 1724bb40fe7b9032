// Keyboard, timer, mouse and wheel input.
#include "app/Unit1.h"

#include <string>

#include "app/CaptionFormat.h"
#include "math/InputArithmetic.h"
#include "platform/toolkit/GL.h"

namespace {

const float RotationStep = 3.0f;
const Extended& MoveStep = Tenth;  // the extended value nearest to 0.1, not the float one
const float AnimationStep = 1.0f;

// The sum is formed in extended precision and rounded once, into the field.
void Step(float& field, const Extended& by)
{
    field = Stepped(field, by);
}

// An arrow key's step: Left and Right step `across` by -/+ `right`, Up and
// Down step `upDown` by +/- `up`.
void ArrowStep(WORD Key, float& across, const Extended& right, float& upDown, const Extended& up)
{
    switch (Key) {
    case VK_LEFT: Step(across, -right); break;
    case VK_UP: Step(upDown, up); break;
    case VK_RIGHT: Step(across, right); break;
    case VK_DOWN: Step(upDown, -up); break;
    default: break;
    }
}

void SwitchCapability(GLenum capability)
{
    if (!GLContextCurrent())
        return;  // after the close the switches are gone with the context
    if (glIsEnabled(capability))
        glDisable(capability);
    else
        glEnable(capability);
}

// kept: all three follow point smoothing alone; line and polygon smoothing
// are never asked, so one switched on by itself is switched off with the
// others, not flipped.
void SwitchSmoothing()
{
    if (!GLContextCurrent())
        return;
    if (glIsEnabled(GL_POINT_SMOOTH)) {
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POLYGON_SMOOTH);
    } else {
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POLYGON_SMOOTH);
    }
}

}  // namespace

void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    // Command keys act whatever modifiers are held.
    switch (Key) {
    case VK_ESCAPE: Close(); break;
    case '1': SwitchCapability(GL_LIGHT0); break;
    case '2': SwitchCapability(GL_LIGHT1); break;
    case '3': SwitchCapability(GL_LIGHT2); break;
    case '4': SwitchCapability(GL_LIGHT3); break;
    case 'E': FaceColours = !FaceColours; break;
    case 'Q': Timer1.SetEnabled(!Timer1.Enabled()); break;
    case 'R': SwitchCapability(GL_BLEND); break;
    case 'T': SwitchSmoothing(); break;
    case 'U': SphereTextured = !SphereTextured; break;
    case 'W': MouseCamera = !MouseCamera; break;
    case 'Y': SphereVisible = !SphereVisible; break;
    case VK_F1: ShowHelp(); break;
    default: break;
    }

    // Arrow keys: the whole modifier set must equal one of three sets. Alone
    // they turn the figure, with Ctrl they move it along x and y, with Shift
    // along x and z.
    if (Shift == TShiftState{})
        ArrowStep(Key, AngleY, RotationStep, AngleX, -RotationStep);
    if (Shift == TShiftState{ssCtrl})
        ArrowStep(Key, OffsetX, MoveStep, OffsetY, MoveStep);
    if (Shift == TShiftState{ssShift})
        ArrowStep(Key, OffsetX, MoveStep, OffsetZ, -MoveStep);

    // A frame for every key; after Esc it draws nothing.
    RenderScene();
}

void TForm1::Timer1Timer(TObject*)
{
    Step(AngleY, AnimationStep);
    RenderScene();
}

void TForm1::ShowHelp()
{
    // A help key still queued behind the close finds no versions to show.
    const bool current = GLContextCurrent();
    const std::string gl = current ? GLText(glGetString(GL_VERSION)) : std::string();
    const std::string glu = current ? GLText(gluGetString(GLU_VERSION)) : std::string();
    const std::string lines[] = {
        "OpenGL, wersja " + gl,
        "GLU, wersja " + glu,
        "",
        "Klawisze:",
        "1-4 - Źródła światła",
        "Q   - Animacja",
        "W   - Kontrola kamery myszką",
        "E   - Kolory ścian",
        "R   - Przezroczystość czerwonej ściany",
        "T   - Antyaliasing",
        "Y   - Sfera (GLU)",
        "U   - Teksturowanie sfery",
    };
    // kept: lines joined by a lone CR, with none after the last; the message
    // box breaks the line there.
    std::string text = lines[0];
    for (size_t i = 1; i < sizeof lines / sizeof lines[0]; ++i)
        text += "\r" + lines[i];
    ShowMessage(text);
}

std::string TForm1::VersionCaption()
{
    return "OpenGL " + (GLContextCurrent() ? GLText(glGetString(GL_VERSION)) : std::string());
}

void TForm1::FormMouseMove(TObject*, TShiftState, int X, int Y)
{
    // Only while the mouse steers the camera.
    if (!MouseCamera)
        return;

    // The pointer's offset from the centre as two angles, the distance the
    // camera keeps, and its new place on the sphere of that radius.
    const CameraStep step = MouseCameraStep(X, Y, ClientWidth(), ClientHeight(), CameraPos);
    CameraPos = step.position;

    SetCaption(VersionCaption() + ":  Kamera  odl=" +
               FormatGeneral(step.m, DecimalSeparator()) + ", Phi=" + std::to_string(WholeDegrees(step.phi)) +
               ", Theta=" + std::to_string(WholeDegrees(step.theta)));

    RenderScene();
}

void TForm1::FormMouseWheel(TObject*, TShiftState, int WheelDelta, TPoint, bool&)
{
    // Only the sign counts: one notification is one step.
    const int s = (WheelDelta > 0) - (WheelDelta < 0);

    // 10% farther or nearer, each coordinate rounded once.
    CameraPos = Zoomed(CameraPos, s);

    RenderScene();
}
