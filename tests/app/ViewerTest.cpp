// The viewer after start-up and its frames, in a real OpenGL context.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/SceneModel.h"
#include "tests/support/ViewerFixture.h"

namespace {

using model::V3;

std::vector<float> Get(GLenum what, int count)
{
    // The odd fill value marks slots that GL never wrote: a rejected query leaves -12345 behind,
    // which fails a comparison, where a zero could pass for a real answer. The count must be at
    // least the number of values GL returns for the parameter, since glGetFloatv is given no
    // buffer size.
    std::vector<float> v(static_cast<size_t>(count), -12345.0f);
    glGetFloatv(what, v.data());
    return v;
}

std::vector<float> GetLight(GLenum light, GLenum what, int count)
{
    std::vector<float> v(static_cast<size_t>(count), -12345.0f);
    glGetLightfv(light, what, v.data());
    return v;
}

class Viewer : public ::testing::Test {
protected:
    // Each test starts from the state the program starts in.
    void SetUp() override { RestoreStartState(); }
};

// ---- State after start-up ----

TEST_F(Viewer, FixedStateIsThatOfStartUp)
{
    const std::vector<float> projection = Get(GL_PROJECTION_MATRIX, 16);
    // The near rectangle is 0.2 by 0.15, a ratio of 4:3, while the viewport checked below is 775
    // by 507, about 1.53:1. The picture is therefore stretched sideways, and expected pixel
    // positions have to include that stretch.
    const model::M4 frustum = model::Frustum(-0.1, 0.1, -0.075, 0.075, 0.3, 25.0);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection[i], frustum.m[i], 1e-6) << "projection element " << i;

    GLint mode = 0, viewport[4] = {0, 0, 0, 0}, depthFunc = 0, src = 0, dst = 0, face = 0, param = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &param);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 775, 507}));
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(face, GL_FRONT);
    EXPECT_EQ(param, GL_AMBIENT_AND_DIFFUSE);
    EXPECT_EQ(Get(GL_COLOR_CLEAR_VALUE, 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Get(GL_LIGHT_MODEL_AMBIENT, 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));

    struct Cap {
        GLenum cap;
        const char* name;
        bool on;
    };
    const Cap caps[] = {
        {GL_DEPTH_TEST, "depth test", true},   {GL_BLEND, "blend", true},
        {GL_LIGHTING, "lighting", true},       {GL_COLOR_MATERIAL, "colour material", true},
        {GL_LIGHT0, "light 0", true},          {GL_LIGHT1, "light 1", true},
        {GL_LIGHT2, "light 2", false},         {GL_LIGHT3, "light 3", false},
        {GL_CULL_FACE, "cull face", false},    {GL_NORMALIZE, "normalize", false},
        {GL_TEXTURE_2D, "texture 2D", false},  {GL_POINT_SMOOTH, "point smooth", false},
    };
    // Capabilities that must be off are listed too, so a state switched on by accident fails here
    // under its own name.
    for (const Cap& c : caps)
        EXPECT_EQ(glIsEnabled(c.cap) == GL_TRUE, c.on) << c.name;
}

TEST_F(Viewer, LightsStandInEyeSpaceWhereverTheCameraIs)
{
    // One expected light parameter. The length of the value also sets how many floats are read
    // back, so a position needs four entries and a spot direction three.
    struct Param {
        GLenum light;
        GLenum what;
        std::vector<float> value;
    };
    const float tenth3 = 0.3f;
    const std::vector<float> black{0, 0, 0, 1}, white{1, 1, 1, 1}, one{1}, zero{0}, cut60{60};
    // GL multiplies a light's position and spot direction by the modelview matrix current when
    // they are set, and returns the result in eye space. Exact comparison works because the plain
    // numbers come back only if that matrix was the identity. Lights 2 and 3 are off at start-up,
    // yet their settings are checked as well.
    std::vector<Param> table = {
        {GL_LIGHT0, GL_POSITION, {0, 0, 1, 0}},     {GL_LIGHT0, GL_DIFFUSE, {0.5f, 0.5f, 0.5f, 1}},
        {GL_LIGHT0, GL_SPECULAR, white},            {GL_LIGHT0, GL_SPOT_CUTOFF, {180}},
        {GL_LIGHT0, GL_SPOT_DIRECTION, {0, 0, -1}},
        {GL_LIGHT1, GL_POSITION, {0, -10, 0, 1}},   {GL_LIGHT1, GL_DIFFUSE, {tenth3, tenth3, tenth3, 1}},
        {GL_LIGHT1, GL_SPECULAR, white},            {GL_LIGHT1, GL_SPOT_DIRECTION, {0, 1, 0}},
        {GL_LIGHT1, GL_SPOT_CUTOFF, cut60},
        {GL_LIGHT2, GL_POSITION, {10, 0, 0, 1}},    {GL_LIGHT2, GL_DIFFUSE, {10, 0, 0, 1}},
        {GL_LIGHT2, GL_SPECULAR, {10, 0, 0, 1}},    {GL_LIGHT2, GL_SPOT_DIRECTION, {-1, 0, 0}},
        {GL_LIGHT2, GL_SPOT_CUTOFF, cut60},
        {GL_LIGHT3, GL_POSITION, {-10, 0, 0, 1}},   {GL_LIGHT3, GL_DIFFUSE, {0, 10, 0, 1}},
        {GL_LIGHT3, GL_SPECULAR, {0, 10, 0, 1}},    {GL_LIGHT3, GL_SPOT_DIRECTION, {1, 0, 0}},
        {GL_LIGHT3, GL_SPOT_CUTOFF, cut60},
    };
    // With constant 1, linear 0 and quadratic 0 the attenuation factor is 1 / (1 + 0 + 0) = 1, so
    // no light fades with distance.
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3}) {
        table.push_back({light, GL_AMBIENT, black});
        table.push_back({light, GL_SPOT_EXPONENT, zero});
        table.push_back({light, GL_CONSTANT_ATTENUATION, one});
        table.push_back({light, GL_LINEAR_ATTENUATION, zero});
        table.push_back({light, GL_QUADRATIC_ATTENUATION, zero});
    }

    // Two cameras are needed. A view that only shifts the scene leaves light 0 unchanged, because
    // its position has w = 0 and is a direction; the second camera, off every axis, also turns the
    // view and would expose a light set after the look-at.
    for (Vector3 camera : {Vector3{0, 0, 10}, Vector3{6, 3, -7}}) {
        Form1->CameraPos = camera;
        Form1->RenderScene();
        for (const Param& p : table)
            EXPECT_EQ(GetLight(p.light, p.what, static_cast<int>(p.value.size())), p.value)
                << "light " << p.light - GL_LIGHT0 << ", parameter 0x" << std::hex << p.what
                << ", camera at " << camera.x << " " << camera.y << " " << camera.z;
    }
}

TEST_F(Viewer, CaptionFieldsAndCursorAfterStartUp)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString returns null when no context is current. The test has to stop here, because both
    // strlen and the string concatenation below would read through that pointer.
    ASSERT_NE(version, nullptr);
    ASSERT_GT(std::strlen(version), 0u);
    EXPECT_EQ(CaptionOf(Form1), std::string("OpenGL ") + version);

    EXPECT_NE(Form1->WindowDC, HDC{});
    EXPECT_NE(Form1->GLContext, HGLRC{});
    EXPECT_EQ(wglGetCurrentDC(), Form1->WindowDC);
    EXPECT_TRUE(Form1->MouseCamera);
    EXPECT_TRUE(Form1->TexturePixels.empty());
    EXPECT_EQ(Form1->TextureWidth, 0);
    EXPECT_EQ(Form1->TextureHeight, 0);
    EXPECT_EQ(Form1->ClientWidth(), 775);
    EXPECT_EQ(Form1->ClientHeight(), 507);

    // The centre comes from integer halves: 775 / 2 = 387 and 507 / 2 = 253. With the client
    // area's corner at (192, 125) on the screen, the cursor is expected at (579, 378).
    const TPoint centre = Form1->ClientToScreen(TPoint{387, 253});
    EXPECT_EQ(centre, (TPoint{192 + 387, 125 + 253}));
    EXPECT_EQ(Mouse->CursorPos(), centre);
}

TEST_F(Viewer, AnimationTimerIsOffAtStartAndThenTicksEveryTenMilliseconds)
{
    // The interval the toolkit's timer was given: 10 ms, about 100 turns of a
    // degree a second. The timing below only shows that ticks come no sooner;
    // a longer interval would pass it on any machine.
    EXPECT_EQ(Form1->Timer1.Interval(), 10u);

    // For as long as ten ticks of 10 ms, the animation does not turn.
    ASSERT_TRUE(PumpForTicks(10, 10));
    EXPECT_EQ(Form1->AngleY, 0.0f) << "the animation ran before it was switched on";

    // Switched on, its ticks turn the figure, none sooner than 10 ms after the last.
    const int ticks = 20;
    // The clock starts before the timer is enabled, so the wait for the first tick counts as a
    // full interval.
    const auto start = std::chrono::steady_clock::now();
    Form1->Timer1.SetEnabled(true);
    // AngleY serves as the tick counter: it starts at 0, as checked above, and gains one degree a
    // tick, so reaching 20 means twenty ticks.
    const bool ticked = PumpUntil([&] { return Form1->AngleY >= ticks; });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The timer is stopped before the assertion, because a failed ASSERT leaves the function at
    // once and would leave the animation running.
    Form1->Timer1.SetEnabled(false);
    ASSERT_TRUE(ticked) << "only " << Form1->AngleY << " ticks within the time limit";
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // The bound is 9 ms a tick, 180 ms for twenty, and not 200, which leaves a millisecond of
    // slack a tick for timer rounding. The cast to milliseconds truncates, so 179.9 ms counts as
    // 179 and fails.
    EXPECT_GE(ms, 9 * ticks) << ticks << " ticks took " << ms << " ms";
}

// ---- Frames ----

struct Pose {
    const char* name;
    float angleY, angleX;
    // Applied before the turns, so it moves the figure along its own turned axes and not along the
    // world's.
    V3 offset;
    V3 camera;
    bool faceColours;
};

// Renders a pose twice (the axes take the normal the previous frame left) and
// leaves the second frame in the back buffer.
void Draw(const Pose& p)
{
    // Every field of the pose is written, so nothing carries over from the pose drawn before.
    // Blending is not part of a pose: the caller sets it before calling.
    Form1->AngleY = p.angleY;
    Form1->AngleX = p.angleX;
    Form1->OffsetX = static_cast<float>(p.offset.x);
    Form1->OffsetY = static_cast<float>(p.offset.y);
    Form1->OffsetZ = static_cast<float>(p.offset.z);
    Form1->CameraPos = Vector3{static_cast<float>(p.camera.x), static_cast<float>(p.camera.y),
                               static_cast<float>(p.camera.z)};
    Form1->FaceColours = p.faceColours;
    Form1->RenderScene();
    Form1->RenderScene();
}

model::M4 FigureTransform(const Pose& p)
{
    // The rightmost factor acts first: offset, turn about x, turn about y, then the camera. For
    // the pose with angleY 90 and offset (1, 0, 0), the figure's origin goes to (1, 0, 0), then to
    // (0, 0, -1), which is 11 units from the camera at z = 10. Swapping the turns or moving the
    // offset left would give a different picture.
    return model::LookAtOrigin(p.camera) * model::Rotation(p.angleY, {0, 1, 0}) *
           model::Rotation(p.angleX, {1, 0, 0}) * model::Translation(p.offset);
}

Rgb ToRgb(model::Colour c)
{
    // Rounds to the nearest step, so 0.5 gives 127.5 and then 128. Nothing is clamped here, so
    // components must already lie between 0 and 1.
    return Rgb{static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
               static_cast<int>(std::lround(c.b * 255))};
}

// The colour of a face at barycentric weights w, smooth-shaded from its corners.
model::Colour FaceColourAt(const model::Face& f, const model::M4& mv, std::array<double, 3> w)
{
    // The matrix holds only turns and shifts, so a normal keeps its length and needs no inverse
    // transpose. That also fits GL_NORMALIZE being off.
    const V3 n = model::Direction(mv, f.normal);
    // The flags mirror the start-up state, with lights 0 and 1 on and 2 and 3 off. If the viewer's
    // default lights change, this call and the one in the axes test must follow.
    const auto lights = model::ViewerLights(true, true, false, false);
    model::Colour c{0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // Lighting is worked out at the corners and then averaged, as fixed-function GL does.
        // Lighting the inner point directly would give another colour wherever a highlight or a
        // nearby light makes the shading curve across the face.
        const model::Colour v = model::Lit(model::Point(mv, f.corners[static_cast<size_t>(i)]), n, f.material, lights);
        c.r += w[static_cast<size_t>(i)] * v.r;
        c.g += w[static_cast<size_t>(i)] * v.g;
        c.b += w[static_cast<size_t>(i)] * v.b;
    }
    return c;
}

V3 At(const model::Face& f, std::array<double, 3> w)
{
    // The weights must add up to 1 for the point to lie in the face's plane. Passing the same
    // weights here and to FaceColourAt keeps position and colour matched.
    return w[0] * f.corners[0] + w[1] * f.corners[1] + w[2] * f.corners[2];
}

bool Near(Rgb a, Rgb b, int tolerance)
{
    // The limit holds for each channel separately and is inclusive: with tolerance 3, a channel of
    // 100 matches 103 but not 104.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// These must equal the viewport that the start-up test checks, or every expected position drifts
// away from its pixel.
const int W = 775, H = 507;

Rgb PixelOf(V3 eye)
{
    const V3 win = model::ToWindow(eye, W, H);
    // Pixel i covers window coordinates from i up to i + 1, so floor picks the pixel containing
    // the point. The exact centre, (387.5, 253.5), falls in pixel (387, 253).
    return PixelAt(static_cast<int>(std::floor(win.x)), static_cast<int>(std::floor(win.y)));
}

// Whether a window point lies within two pixels of an axis, which may be drawn over a face.
bool NearAnAxis(V3 win, const V3& camera)
{
    // The axes follow the camera alone, so the figure's turns and offset stay out of this matrix.
    const model::M4 look = model::LookAtOrigin(camera);
    const V3 o = model::ToWindow(model::Point(look, {0, 0, 0}), W, H);
    for (V3 end : {V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}}) {
        const V3 e = model::ToWindow(model::Point(look, end), W, H);
        const double dx = e.x - o.x, dy = e.y - o.y, len2 = dx * dx + dy * dy;
        // The parameter t is the nearest place on the axis, clamped below so that the line does
        // not run on past its ends. An axis pointing straight at the camera, such as z seen from
        // (0, 0, 10), shrinks to a dot of length 0; t = 0 then avoids dividing by zero and
        // measures to the origin.
        double t = len2 > 0 ? ((win.x - o.x) * dx + (win.y - o.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        // Depth is not compared, so a point near an axis is reported even where the face hides
        // that axis. This costs a few samples but never lets an axis pixel be taken for a face
        // colour.
        if (std::hypot(win.x - (o.x + t * dx), win.y - (o.y + t * dy)) < 2.5)
            return true;
    }
    return false;
}

// Poses that tell the rotation order, the offsets acting along the turned axes,
// the normals, and the one face with a specular material apart.
const Pose poses[] = {
    {"start", 0, 0, {0, 0, 0}, {0, 0, 10}, true},
    {"turned about y then x", 40, -30, {0, 0, 0}, {0, 0, 10}, true},
    {"turned about x then y differs", -30, 40, {0, 0, 0}, {0, 0, 10}, true},
    {"offset along the turned x axis", 90, 0, {1, 0, 0}, {0, 0, 10}, true},
    {"moved and turned", 20, 15, {0.4, -0.3, 0.5}, {0, 0, 10}, true},
    {"seen from behind: highlight on the base", 0, 0, {0, 0, 0}, {0, 0, -10}, true},
    {"seen from above", 0, 0, {0, 0, 0}, {0, 8, 6}, true},
    {"without face colours", 25, 10, {0, 0, 0}, {0, 0, 10}, false},
};

// The first picture the user sees is that of the pose "start", whose lit
// colours the tests below check against the model: start-up leaves the
// figure unturned and unmoved, seen from (0, 0, 10), in its face colours and
// without the sphere.
TEST(ViewerStart, StartUpLeavesThePoseOfTheStartPicture)
{
    const ViewerState& s = StartState();
    // The tests pick poses by index, so reordering the array changes what they check. Comparing
    // the stored floats with these doubles is exact because 0 and 10 have no rounding; a value
    // like 0.4 would not compare equal.
    const Pose& start = poses[0];
    EXPECT_EQ(s.AngleY, start.angleY);
    EXPECT_EQ(s.AngleX, start.angleX);
    EXPECT_EQ(s.OffsetX, start.offset.x);
    EXPECT_EQ(s.OffsetY, start.offset.y);
    EXPECT_EQ(s.OffsetZ, start.offset.z);
    EXPECT_EQ(s.CameraPos.x, start.camera.x);
    EXPECT_EQ(s.CameraPos.y, start.camera.y);
    EXPECT_EQ(s.CameraPos.z, start.camera.z);
    EXPECT_EQ(s.FaceColours, start.faceColours);
    EXPECT_FALSE(s.SphereVisible);
    EXPECT_FALSE(s.SphereTextured);
}

TEST_F(Viewer, OpaqueFacesFacingTheViewerShowTheirLitColours)
{
    glDisable(GL_BLEND);  // face 4 opaque too: every face facing the viewer is seen as lit
    // Counts the samples really compared. Without the check at the end, a mistake that made every
    // sample be skipped would let the test pass having compared nothing.
    int checked = 0;
    for (const Pose& pose : poses) {
        Draw(pose);
        const model::M4 mv = FigureTransform(pose);
        const auto faces = model::Figure(pose.faceColours);
        for (size_t i = 0; i < faces.size(); ++i) {
            const model::Face& f = faces[i];
            // The centre plus one point near the first corner and one near the last: a face shaded
            // flat, or with its corner colours swapped, can match at the centre but not at all
            // three.
            for (std::array<double, 3> w : {std::array<double, 3>{1. / 3, 1. / 3, 1. / 3},
                                            std::array<double, 3>{0.6, 0.2, 0.2},
                                            std::array<double, 3>{0.2, 0.2, 0.6}}) {
                const V3 eye = model::Point(mv, At(f, w));
                const V3 n = model::Direction(mv, f.normal);
                // The eye is at the origin, so -eye points from the sample to the viewer. For a
                // unit normal the product is the distance of the eye in front of the face's plane;
                // small values mean a face so thin on screen that the pixel may belong to its
                // neighbour.
                if (model::Dot(n, -1.0 * eye) < 0.05 || NearAnAxis(model::ToWindow(eye, W, H), pose.camera))
                    continue;  // seen edge-on or from behind, or under an axis
                const Rgb expected = ToRgb(FaceColourAt(f, mv, w));
                const Rgb got = PixelOf(eye);
                EXPECT_TRUE(Near(got, expected, 3))
                    << pose.name << ", face " << i + 1 << ": got " << got << ", expected " << expected;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 20);
}

// Where a ray from the eye leaves the figure: the face it exits through and the weights there.
bool ExitFace(const std::array<model::Face, 4>& faces, const model::M4& mv, V3 through, size_t entry,
              size_t& face, std::array<double, 3>& weights)
{
    const V3 dir = model::Unit(through);
    // Serves both as the distance to beat and as the sign that nothing was hit. On a false return,
    // face and weights keep whatever the caller put in them.
    double best = 1e9;
    for (size_t i = 0; i < faces.size(); ++i) {
        // The ray passes through the entry face at the sampled point itself, so that face would
        // otherwise be found as the nearest hit.
        if (i == entry)
            continue;
        const V3 a = model::Point(mv, faces[i].corners[0]), b = model::Point(mv, faces[i].corners[1]),
                 c = model::Point(mv, faces[i].corners[2]);
        // Moller-Trumbore, ray from the eye at the origin.
        const V3 e1 = b - a, e2 = c - a, p = model::Cross(dir, e2);
        const double det = model::Dot(e1, p);
        // The determinant vanishes when the ray runs parallel to the face, and dividing by it
        // would give meaningless weights.
        if (std::abs(det) < 1e-12)
            continue;
        const V3 t0 = V3{0, 0, 0} - a;
        const double u = model::Dot(t0, p) / det;
        const V3 q = model::Cross(t0, e1);
        const double v = model::Dot(dir, q) / det, t = model::Dot(e2, q) / det;
        // Rejects hits outside the triangle, behind the eye, or farther than one already found.
        if (u < 0 || v < 0 || u + v > 1 || t <= 0 || t >= best)
            continue;
        best = t;
        face = i;
        // The values u and v belong to the second and third corners, and the first gets the rest:
        // u = 0.3 and v = 0.2 give {0.5, 0.3, 0.2}. This is the corner order FaceColourAt expects.
        weights = {1 - u - v, u, v};
    }
    return best < 1e9;
}

TEST_F(Viewer, RedFaceBlendsOverWhatLiesBehindIt)
{
    for (const Pose& pose : {poses[0], poses[1], poses[7]}) {
        const model::M4 mv = FigureTransform(pose);
        const auto faces = model::Figure(pose.faceColours);
        const model::Face& red = faces[3];
        const std::array<double, 3> w{0.4, 0.3, 0.3};
        const V3 eye = model::Point(mv, At(red, w));
        // The face must be turned towards the viewer in each chosen pose, otherwise the pixel
        // would show another face and the comparison would mean nothing.
        ASSERT_GT(model::Dot(model::Direction(mv, red.normal), -1.0 * eye), 0.05) << pose.name;
        size_t behind = 0;
        std::array<double, 3> bw{};
        ASSERT_TRUE(ExitFace(faces, mv, eye, 3, behind, bw)) << pose.name;

        const model::Colour front = FaceColourAt(red, mv, w);
        // The face behind is seen from its inner side, yet its own outward normal is used: with
        // one-sided lighting, the GL default, both sides get the same colour. It is drawn at all
        // because face culling is off.
        const model::Colour back = FaceColourAt(faces[behind], mv, bw);
        const double a = red.alpha;
        // This is the blend function checked at start-up, source alpha and one minus source alpha.
        // With alpha 0.5, a front of 0.8 over a back of 0.2 gives 0.5.
        const Rgb blended = ToRgb({a * front.r + (1 - a) * back.r, a * front.g + (1 - a) * back.g,
                                   a * front.b + (1 - a) * back.b});

        // Needed on every pass, because the second half of the loop leaves blending off for the
        // next pose.
        glEnable(GL_BLEND);
        Draw(pose);
        const Rgb got = PixelOf(eye);
        // One step more tolerance than for opaque faces, since the colour behind is already
        // rounded to the frame buffer's precision before the blend rounds again.
        EXPECT_TRUE(Near(got, blended, 4)) << pose.name << ": blended over face " << behind + 1
                                           << ": got " << got << ", expected " << blended;

        // The same pixel without blending must show the red face alone, which ties the mixed
        // colour above to blending and not to a wrong face colour.
        glDisable(GL_BLEND);
        Draw(pose);
        const Rgb opaque = PixelOf(eye);
        EXPECT_TRUE(Near(opaque, ToRgb(front), 3))
            << pose.name << " without blending: got " << opaque << ", expected " << ToRgb(front);
    }
}

TEST_F(Viewer, AxesAreWhiteAndStayPutWhenTheFigureMoves)
{
    // Only the figure differs from the start pose; the camera is the same. The expected colour is
    // built from the camera alone, so both passes demand the same axis pixel.
    const Pose turnedAway{"figure turned away behind the origin", 180, 0, {0, 0.5, 0}, {0, 0, 10}, true};
    for (const Pose& pose : {poses[0], turnedAway}) {
        Draw(pose);
        // The axes are lit with the normal the previous frame's last face left,
        // taken as it was given and turned by the look-at alone.
        const model::M4 look = model::LookAtOrigin(pose.camera);
        const V3 normal = model::Direction(look, model::Figure(true)[3].normal);
        const model::Material white{{1, 1, 1}, {0, 0, 0}, 0};
        const auto lights = model::ViewerLights(true, true, false, false);
        const V3 origin = model::Point(look, {0, 0, 0}), end = model::Point(look, {1, 0, 0});
        const model::Colour c0 = model::Lit(origin, normal, white, lights);
        const model::Colour c1 = model::Lit(end, normal, white, lights);
        const double t = 0.85;
        // At t = 0.85 the colour is 0.15 of the origin's plus 0.85 of the end's. From this camera
        // the whole x axis is equally deep, so perspective does not shift the mix.
        const Rgb expected = ToRgb({(1 - t) * c0.r + t * c1.r, (1 - t) * c0.g + t * c1.g,
                                    (1 - t) * c0.b + t * c1.b});

        const V3 win = model::ToWindow(model::Point(look, {t, 0, 0}), W, H);
        const int x = static_cast<int>(std::floor(win.x));
        const int y = static_cast<int>(std::floor(win.y));
        // The line may fall on either row next to its exact height.
        const Rgb a = PixelAt(x, y), b = PixelAt(x, y - 1);
        // The row the line missed shows the darker background, so the brighter of the two is taken
        // as the axis.
        const Rgb got = (a.r + a.g + a.b >= b.r + b.g + b.b) ? a : b;
        EXPECT_TRUE(Near(got, expected, 3)) << pose.name << ": got " << got << ", expected " << expected;
        // A white material under grey lights gives three equal channels, so any tint means a
        // face's colour leaked into the axes. The tolerance above could let a slight tint through;
        // this check does not.
        EXPECT_TRUE(got.r == got.g && got.g == got.b) << pose.name << ": " << got;
    }
}

}  // namespace
