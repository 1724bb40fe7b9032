// One texture load through the viewer's own frame, from the U key to the end
// of the first textured frame, in a fresh viewer: its time against djpeg's
// decoding (-dct float) plus a bare gluBuild2DMipmaps of djpeg's output,
// timed side by side in the same run; the resident memory it leaves behind
// against the bytes of the levels OpenGL holds; and its peak memory against
// the decoded picture (4 x W x H).
// Usage: load_peak [PICTURE | WIDTHxHEIGHT]; a size makes a picture of it,
// without one the sample picture is loaded. Needs an X server.
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "bench/Summary.h"
#include "tests/support/ViewerFixture.h"
#include "tests/support/JpegFixtures.h"

extern char** environ;

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long StatusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    return -1;
}

// The peak so far becomes what is resident now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// U with the sphere shown: the first textured frame loads the picture.
double ViewersLoad()
{
    Form1->TextureHeld = false;
    Form1->SphereVisible = true;
    Form1->SphereTextured = false;
    WORD u = 'U';
    const double t0 = Now();
    Form1->FormKeyDown(Form1, u, TShiftState{});
    glFinish();
    return Now() - t0;
}

// Bytes of the levels the default texture holds, as the renderer keeps
// them: four bytes a texel for three components.
double HeldLevelBytes()
{
    double bytes = 0;
    for (int level = 0;; ++level) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        if (w <= 0 || h <= 0)
            return bytes;
        bytes += 4.0 * w * h;
        if (w == 1 && h == 1)
            return bytes;
    }
}

// Runs djpeg -dct float on the picture, writing to `out`.
bool Djpeg(const std::string& picture, const std::string& out)
{
    const char* argv[] = {"djpeg", "-dct", "float", "-outfile", out.c_str(), picture.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) != 1;
}

// djpeg's decoding (its time, writing to /dev/null, and writing a file in
// memory, /dev/shm, as GLU needs it), then GLU's builder alone on djpeg's
// RGB rows (its time), and on the same rows with a fourth byte of 255, as the
// viewer hands them over (its time).
bool Reference(const std::string& picture, const std::string& ppm, double& djpeg, double& djpegKept, double& glu,
               double& gluRgba)
{
    const double t0 = Now();
    if (!Djpeg(picture, "/dev/null"))
        return false;
    djpeg = Now() - t0;
    const double t1 = Now();
    if (!Djpeg(picture, ppm))
        return false;
    djpegKept = Now() - t1;
    const fixtures::Picture p = fixtures::ReadPnm(ppm);
    if (p.width == 0)
        return false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const double t2 = Now();
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    glFinish();
    glu = Now() - t2;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    std::vector<std::uint8_t> rgba(static_cast<size_t>(p.width) * p.height * 4);
    for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i) {
        std::copy_n(&p.rgb[i * 3], 3, &rgba[i * 4]);
        rgba[i * 4 + 3] = 255;
    }
    const double t3 = Now();
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glFinish();
    gluRgba = Now() - t3;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = fixtures::TempDir();
    std::string picture = argc > 1 ? argv[1] : GLVIEWER_SAMPLE_PICTURE;
    int w = 0, h = 0;
    if (std::sscanf(picture.c_str(), "%dx%d", &w, &h) == 2 && picture.find('.') == std::string::npos) {
        std::printf("making a %d x %d picture...\n", w, h);
        std::fflush(stdout);
        picture = fixtures::Jpeg(fixtures::Pattern(w, h), folder, "picture", "-quality 90");
    }
    StartViewer();
    // The renderer's code for the textured sphere is made before anything is timed.
    fixtures::WriteFile(folder + "/warm-up.jpg", fixtures::ReadFile(fixtures::Jpeg(fixtures::Pattern(2, 2), folder, "w", "")));
    TextureFileName = folder + "/warm-up.jpg";
    ViewersLoad();
    Form1->SphereTextured = false;
    Form1->RenderScene();

    TextureFileName = picture;
    malloc_trim(0);
    const long before = StatusKiB("VmRSS:");
    ResetPeak();
    std::vector<double> viewer{ViewersLoad()};
    const long peak = StatusKiB("VmHWM:"), after = StatusKiB("VmRSS:");
    if (!Form1->TextureHeld) {
        std::fprintf(stderr, "load_peak: %s did not load\n", picture.c_str());
        return 1;
    }
    const int width = Form1->TextureWidth, height = Form1->TextureHeight;
    const double levels = HeldLevelBytes();

    std::vector<double> djpeg, djpegKept, glu, gluRgba;
    const std::string ppm = "/dev/shm/glviewer-load-peak-" + std::to_string(::getpid()) + ".ppm";
    for (int round = 0; round < 5; ++round) {
        double d = 0, k = 0, g = 0, g4 = 0;
        if (!Reference(picture, ppm, d, k, g, g4)) {
            std::fprintf(stderr, "load_peak: djpeg could not decode %s\n", picture.c_str());
            return 1;
        }
        djpeg.push_back(d);
        djpegKept.push_back(k);
        glu.push_back(g);
        gluRgba.push_back(g4);
        if (round < 4)
            viewer.push_back(ViewersLoad());
    }
    ::unlink(ppm.c_str());
    StopViewer();
    fixtures::RemoveTree(folder);

    const double picturesKiB = 4.0 * width * height / 1024;
    std::printf("%s: %d x %d; levels held %.0f KiB\n", picture.c_str(), width, height, levels / 1024);
    std::printf("U to the first textured frame %.3f s; djpeg -dct float %.3f s to /dev/null, %.3f s to /dev/shm; "
                "gluBuild2DMipmaps of its output %.3f s as RGB, %.3f s as RGBA (medians of 5)\n",
                Median(viewer), Median(djpeg), Median(djpegKept), Median(glu), Median(gluRgba));
    Summary("%d x %d: U to first textured frame / (djpeg -dct float to /dev/null + gluBuild2DMipmaps of its RGB): "
            "%.3f x; its output kept in /dev/shm: %.3f x; GLU given RGBA as by the viewer: %.3f x",
            width, height, Median(viewer) / (Median(djpeg) + Median(glu)),
            Median(viewer) / (Median(djpegKept) + Median(glu)), Median(viewer) / (Median(djpeg) + Median(gluRgba)));
    Summary("%d x %d: resident growth after the first textured frame / bytes of the GL levels: %.3f x "
            "(%ld KiB / %.0f KiB)",
            width, height, (after - before) / (levels / 1024), after - before, levels / 1024);
    Summary("%d x %d: peak growth during the load / (4 x W x H): %.3f x (%ld KiB / %.0f KiB)", width, height,
            (peak - before) / picturesKiB, peak - before, picturesKiB);
    return 0;
}
