// Decoding texture pictures, against djpeg's decoding of the same files.
#include "platform/pictures/JpegImage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <dirent.h>
#include <new>

#include "fuzz/LoadInvariants.h"
#include "tests/support/BadJpegs.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/JpegFixtures.h"

namespace {

using fixtures::Picture;

class Jpeg : public ::testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite() { dir = fixtures::TempDir(); }
    static void TearDownTestSuite() { fixtures::RemoveTree(dir); }
};
std::string Jpeg::dir;

// Element i as the four bytes it holds in memory.
std::array<std::uint8_t, 4> BytesOf(const TPicturePixels& pixels, size_t i)
{
    std::array<std::uint8_t, 4> b;
    std::memcpy(b.data(), &pixels[i], 4);
    return b;
}

TEST_F(Jpeg, DecodesExactlyAsDjpegDoes)
{
    struct Case {
        const char* name;
        Picture picture;
        const char* options;
        int keptThirds = 3;  // of the file; less: cut short
    };
    const Case cases[] = {
        {"colour baseline 4:2:0", fixtures::Pattern(64, 48), "-quality 85"},
        {"colour progressive", fixtures::Pattern(64, 48), "-progressive -quality 80"},
        {"greyscale", fixtures::Pattern(40, 24), "-grayscale"},
        {"one pixel", fixtures::Pattern(1, 1), "-quality 90"},
        {"odd size 37 x 19", fixtures::Pattern(37, 19), "-quality 75"},
        {"restart markers", fixtures::Pattern(80, 40), "-restart 1B"},
        {"4:4:4", fixtures::Pattern(33, 17), "-sample 1x1"},
        {"4:2:2, odd size", fixtures::Pattern(45, 21), "-sample 2x1"},
        {"low quality progressive", fixtures::Pattern(64, 64), "-progressive -quality 10"},
        // Cut after its first scans: the missing coefficients are where block smoothing shows.
        {"progressive, cut short", fixtures::Pattern(96, 64), "-progressive -quality 90", 1},
        // Large enough that its pages are faulted in on another thread while it decodes.
        {"1280 x 960", fixtures::Pattern(1280, 960), "-quality 90"},
        {"1280 x 960 progressive, cut short", fixtures::Pattern(1280, 960), "-progressive -quality 90", 2},
    };
    for (const Case& c : cases) {
        std::string file = fixtures::Jpeg(c.picture, dir, "case", c.options);
        if (c.keptThirds < 3) {
            std::vector<std::uint8_t> bytes = fixtures::ReadFile(file);
            bytes.resize(bytes.size() * c.keptThirds / 3);
            file = dir + "/cut.jpg";
            fixtures::WriteFile(file, bytes);
        }
        const Picture reference = fixtures::DecodeWithDjpeg(file, dir);
        ASSERT_EQ(reference.width, c.picture.width) << c.name << ": djpeg could not decode the fixture";

        TJPEGImage image;
        image.LoadFromFile(file);
        ASSERT_EQ(image.Width(), c.picture.width) << c.name;
        ASSERT_EQ(image.Height(), c.picture.height) << c.name;
        const TPicturePixels pixels = image.DecodeRGBA();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.picture.width) * c.picture.height) << c.name;

        size_t differing = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const auto b = BytesOf(pixels, i);
            differing += b[0] != reference.rgb[i * 3] || b[1] != reference.rgb[i * 3 + 1] ||
                         b[2] != reference.rgb[i * 3 + 2] || b[3] != 255;
        }
        EXPECT_EQ(differing, 0u) << c.name << ": pixels that differ from djpeg's";
    }
}

TEST_F(Jpeg, RowZeroIsTheTopAndBytesReadRedGreenBlue255)
{
    // Four corners of distinct colours, in whole blocks so that they survive compression.
    const Picture p = fixtures::Pattern(32, 16, [](int x, int y, std::uint8_t* px) {
        const bool right = x >= 16, bottom = y >= 8;
        px[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
        px[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
        px[2] = (!right && bottom) || (right && bottom) ? 255 : 0;
    });
    TJPEGImage image;
    image.LoadFromFile(fixtures::Jpeg(p, dir, "corners", "-quality 100 -sample 1x1"));
    const TPicturePixels pixels = image.DecodeRGBA();
    const size_t w = 32, h = 16;
    auto near = [](std::array<std::uint8_t, 4> b, int r, int g, int bl) {
        return std::abs(b[0] - r) <= 3 && std::abs(b[1] - g) <= 3 && std::abs(b[2] - bl) <= 3 && b[3] == 255;
    };
    EXPECT_TRUE(near(BytesOf(pixels, 0), 255, 0, 0)) << "element 0: top left, red";
    EXPECT_TRUE(near(BytesOf(pixels, w - 1), 0, 255, 0)) << "element W-1: top right, green";
    EXPECT_TRUE(near(BytesOf(pixels, w * (h - 1)), 0, 0, 255)) << "element W*(H-1): bottom left, blue";
    EXPECT_TRUE(near(BytesOf(pixels, w * h - 1), 255, 255, 255)) << "last element: bottom right, white";
}

TEST_F(Jpeg, BadFilesFailOnTheirOwnPath)
{
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    int row = 0;
    for (const fixtures::BadJpeg& c : fixtures::BadJpegs(dir)) {
        // In a folder of its own, loaded by its bare name as the viewer loads it.
        const std::string folder = dir + "/bad" + std::to_string(row++);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
        c.make(folder + "/" + c.name);
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        TJPEGImage image;
        if (c.failsAt == fixtures::FailsAt::Load) {
            try {
                image.LoadFromFile(c.name);
                ADD_FAILURE() << c.what << ": loaded";
            } catch (const EJPEGLoadError& e) {
                const std::string what = e.what();
                EXPECT_EQ(what.rfind(c.cause, 0), 0u) << c.what << ": " << what;
                EXPECT_EQ(what.find_first_of("\x1b\n\a"), std::string::npos) << c.what << ": " << what;
            }
        } else {
            EXPECT_NO_THROW(image.LoadFromFile(c.name)) << c.what;
        }
        ASSERT_EQ(::chdir(here), 0);
        if (c.failsAt == fixtures::FailsAt::Decode) {
            try {
                (void)image.DecodeRGBA();
                ADD_FAILURE() << c.what << ": decoded";
            } catch (const EJPEGDecodeError& e) {
                EXPECT_EQ(std::string(e.what()), c.box) << c.what;
            }
        } else if (c.failsAt == fixtures::FailsAt::Nowhere) {
            EXPECT_EQ(image.DecodeRGBA().size(), static_cast<size_t>(c.width) * c.height) << c.what;
            EXPECT_EQ(image.Width(), c.width) << c.what;
            EXPECT_EQ(image.Height(), c.height) << c.what;
        }
    }
}

// Bytes that stand between the segments before a frame header: libjpeg
// skips them with a warning and then reads the frame's header, so the
// refusal of a frame it cannot decode must name the same reason as without
// them, never take the missing file's path.
TEST_F(Jpeg, TheFramesReasonWhateverStandsBeforeIt)
{
    const std::vector<std::uint8_t> good = fixtures::ReadFile(fixtures::Jpeg(fixtures::Pattern(48, 32), dir, "before", "-quality 80"));
    // The first frame header (or the hierarchy's DHP segment), where the bytes go.
    auto withBefore = [](std::vector<std::uint8_t> jpeg, const std::vector<std::uint8_t>& before) {
        for (size_t i = 2; i + 1 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xDE || ((jpeg[i + 1] & 0xF0) == 0xC0 && jpeg[i + 1] != 0xC4 &&
                                                            jpeg[i + 1] != 0xC8 && jpeg[i + 1] != 0xCC))) {
                jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(i), before.begin(), before.end());
                return jpeg;
            }
        throw std::runtime_error("no frame header");
    };
    const std::string prefix = fixtures::UnreadablePrefix;
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        std::string box;
    } frames[] = {
        {"12-bit samples", fixtures::WithFrame(good, 0xC1, 12),
         prefix + "obrazy o próbkach 12-bitowych nie są obsługiwane, tylko 8-bitowe"},
        {"lossless", fixtures::WithFrame(good, 0xC3, 8), prefix + "obrazy JPEG bezstratne (lossless) nie są obsługiwane"},
        {"hierarchical (its DHP marker)", fixtures::WithHierarchyMarker(good),
         prefix + "obrazy JPEG hierarchiczne nie są obsługiwane"},
        {"hierarchical (a differential frame)", fixtures::WithFrame(good, 0xC5, 8),
         prefix + "obrazy JPEG hierarchiczne nie są obsługiwane"},
        {"a side of 65501 pixels", fixtures::WithClaimedSize(good, 65501, 16),
         prefix + "obraz 65501 x 16 jest za duży: bok jest dłuższy niż 65500 pikseli"},
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } befores[] = {
        {"nothing", {}},
        {"one zero byte", {0x00}},
        {"a run of other bytes", {0x12, 0x34, 0x00, 0xD8, 0x7F}},
        {"0xFF and a stuffed zero", {0xFF, 0x00}},
        {"fill bytes and a stuffed zero after a zero", {0x00, 0xFF, 0xFF, 0x00}},
        {"a lone 0xFF as fill", {0xFF}},
    };
    for (const auto& f : frames)
        for (const auto& b : befores) {
            const std::string path = dir + "/before.jpg";
            fixtures::WriteFile(path, withBefore(f.file, b.bytes));
            TJPEGImage image;
            try {
                image.LoadFromFile(path);
                (void)image.DecodeRGBA();
                ADD_FAILURE() << f.what << " after " << b.what << ": decoded";
            } catch (const EJPEGDecodeError& e) {
                EXPECT_EQ(std::string(e.what()), f.box) << f.what << " after " << b.what;
            } catch (const EJPEGLoadError& e) {
                ADD_FAILURE() << f.what << " after " << b.what << ": the missing file's path (" << e.what() << ")";
            }
        }
}

// Files made to keep the decoder busy: each is refused, with the reason, or
// decoded, and the bounds sit where a real picture does not reach them.
TEST_F(Jpeg, WorkIsBoundedAgainstHostileFiles)
{
    const std::vector<std::uint8_t> small =
        fixtures::ReadFile(fixtures::FlatGreyJpeg(64, 64, 128, dir, "small", "-progressive"));
    const int ownScans = fixtures::Scans(small);
    ASSERT_GT(ownScans, 2);
    const std::vector<std::uint8_t> tiny = fixtures::ReadFile(fixtures::Jpeg(fixtures::Pattern(16, 16), dir, "tiny", ""));
    const std::vector<std::uint8_t> medium =
        fixtures::ReadFile(fixtures::FlatGreyJpeg(640, 640, 128, dir, "medium", "-progressive"));
    ASSERT_EQ(fixtures::Scans(medium), 6);
    ASSERT_LT(tiny.size(), 1000u);

    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> make;
        const char* refusal;  // in the message; null: decodes
    };
    const Case cases[] = {
        {"as many scans as the bound",
         [&] { return fixtures::WithRepeatedLastScan(small, TJPEGImage::MaxScans - ownScans); }, nullptr},
        {"one scan more than the bound",
         [&] { return fixtures::WithRepeatedLastScan(small, TJPEGImage::MaxScans - ownScans + 1); },
         "ponad 100 skanów obrazu 64 x 64"},
        {"2,000 repeated scans", [&] { return fixtures::WithRepeatedLastScan(small, 2000); }, "skanów"},
        // Each scan of a picture this size walks a million blocks.
        {"8192 x 8192 with 20 repeated scans",
         [&] {
             return fixtures::WithRepeatedLastScan(
                 fixtures::ReadFile(fixtures::FlatGreyJpeg(8192, 8192, 128, dir, "large", "-progressive")), 20);
         },
         "skany wymagają ponad dwa razy tyle pracy, co zwykły zapis progresywny obrazu 8192 x 8192"},
        // The usual progression of a grey picture walks 317 coefficients of
        // each block (bands of 1, 5 and 58, a refinement of 63 counted
        // twice, 1, and the last refinement of 63 counted twice); each copy
        // of its last scan adds 126, so two copies stay within twice that
        // and a third does not. At this size the bound is the picture's own,
        // not the one for small pictures.
        {"640 x 640 walking its coefficients nearly twice as much as usual",
         [&] { return fixtures::WithRepeatedLastScan(medium, 2); }, nullptr},
        {"640 x 640 walking one refinement of all AC coefficients more",
         [&] { return fixtures::WithRepeatedLastScan(medium, 3); },
         "skany wymagają ponad dwa razy tyle pracy, co zwykły zapis progresywny obrazu 640 x 640"},
        {"a small header claiming 1024 x 65276", [&] { return fixtures::WithClaimedSize(tiny, 1024, 65276); },
         "plik kończy się, zanim opisze większą część obrazu 1024 x 65276"},
        {"a small header claiming 4096 x 4096, just within what may be made up",
         [&] { return fixtures::WithClaimedSize(tiny, 4096, 4096); }, nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/hostile.jpg";
        fixtures::WriteFile(path, c.make());
        TJPEGImage image;
        ASSERT_NO_THROW(image.LoadFromFile(path)) << c.name;
        if (!c.refusal) {
            EXPECT_EQ(image.DecodeRGBA().size(), static_cast<size_t>(image.Width()) * image.Height()) << c.name;
            continue;
        }
        try {
            (void)image.DecodeRGBA();
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const EJPEGDecodeError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Nie można odczytać pliku tekstury: ", 0), 0u) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// What the common encoders write, progressive above all, is decoded whatever
// the sampling and quality: their scans walk the picture as often as its
// usual progression, well within the decoder's bound on work.
TEST_F(Jpeg, EveryCommonEncodersProgressionDecodes)
{
    const std::string ppm = dir + "/encoders.ppm", baseline = dir + "/encoders-baseline.jpg",
                      baseline444 = dir + "/encoders-baseline-444.jpg";
    fixtures::WritePpm(fixtures::Pattern(800, 600), ppm);
    fixtures::Make("cjpeg -quality 85 -outfile '" + baseline + "' '" + ppm + "'");
    fixtures::Make("cjpeg -quality 95 -sample 1x1 -outfile '" + baseline444 + "' '" + ppm + "'");
    std::vector<std::string> commands;
    for (const char* sampling : {"1x1", "2x1", "1x2", "2x2", "3x1", "4x1", "1x4", "4x2", "2x4"})
        commands.push_back(std::string("cjpeg -progressive -sample ") + sampling + " '" + ppm + "'");
    for (const char* kind : {"-grayscale", "-rgb", "-rgb -sample 1x1", "-arithmetic", "-optimize"})
        commands.push_back(std::string("cjpeg -progressive ") + kind + " '" + ppm + "'");
    // ImageMagick keeps full-size colour planes from quality 90 on.
    for (int quality : {30, 75, 89, 90, 92, 100})
        commands.push_back("convert '" + ppm + "' -quality " + std::to_string(quality) + " -interlace JPEG jpeg:-");
    for (const std::string& in : {baseline, baseline444}) {
        commands.push_back("jpegtran -progressive '" + in + "'");
        commands.push_back("jpegtran -progressive -optimize '" + in + "'");
        commands.push_back("jpegtran -optimize '" + in + "'");
    }
    for (const std::string& command : commands) {
        const std::string out = dir + "/encoded.jpg";
        fixtures::Make(command + " > '" + out + "'");
        ASSERT_GE(fixtures::Scans(fixtures::ReadFile(out)), 1) << command;
        TJPEGImage image;
        image.LoadFromFile(out);
        try {
            EXPECT_EQ(image.DecodeRGBA().size(), 800u * 600u) << command;
        } catch (const EJPEGDecodeError& e) {
            ADD_FAILURE() << command << ": " << e.what();
        }
    }
}

// The decoded picture may take MaxPictureBytes: 8192 x 8192 is the largest square.
TEST_F(Jpeg, TheSizeBoundsEdge)
{
    const std::string largest = fixtures::FlatGreyJpeg(8192, 8192, 200, dir, "edge", "");
    TJPEGImage image;
    image.LoadFromFile(largest);
    const TPicturePixels pixels = image.DecodeRGBA();
    ASSERT_EQ(pixels.size(), 8192u * 8192u);
    size_t wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4099)
        wrong += BytesOf(pixels, i) != std::array<std::uint8_t, 4>{200, 200, 200, 255};
    EXPECT_EQ(wrong, 0u);

    const std::vector<std::uint8_t> bytes = fixtures::ReadFile(largest);
    for (auto [w, h] : {std::pair{8193, 8192}, {8192, 8193}}) {
        fixtures::WriteFile(dir + "/over.jpg", fixtures::WithClaimedSize(bytes, w, h));
        TJPEGImage over;
        over.LoadFromFile(dir + "/over.jpg");
        try {
            (void)over.DecodeRGBA();
            ADD_FAILURE() << w << " x " << h << ": decoded";
        } catch (const EJPEGDecodeError& e) {
            EXPECT_EQ(std::string(e.what()), "Nie można odczytać pliku tekstury: obraz " + std::to_string(w) + " x " +
                                                 std::to_string(h) + " jest za duży");
        }
    }
}

// Running out of memory is std::bad_alloc for the caller to report, with
// libjpeg's own memory given back.
TEST_F(Jpeg, AFailedAllocationLeavesNothingBehind)
{
    const std::string path = fixtures::Jpeg(fixtures::Pattern(256, 128), dir, "alloc", "-progressive");
    TJPEGImage image;
    image.LoadFromFile(path);
    FailNextAllocationAbove(256 * 128 * 4 - 1);
    EXPECT_THROW((void)image.DecodeRGBA(), std::bad_alloc);
    EXPECT_TRUE(AllocationFailed());
    EXPECT_EQ(image.DecodeRGBA().size(), 256u * 128u) << "the image is still whole";
}

// The rules the fuzz target checks, over the seeds it starts from, the large
// hostile files and every input fuzzing has found wrong (kept once fixed).
TEST_F(Jpeg, EveryCorpusFileKeepsTheLoadsRules)
{
    ASSERT_TRUE(fixtures::Run(std::string("'") + GLVIEWER_JPEG_CORPUS + "' '" + dir + "/corpus' >/dev/null"));
    int files = 0;
    for (const std::string& sub : {dir + "/corpus/seeds", dir + "/corpus/hostile", std::string(GLVIEWER_FUZZ_FINDINGS)}) {
        DIR* d = ::opendir(sub.c_str());
        ASSERT_NE(d, nullptr) << sub;
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.' || std::strcmp(e->d_name, "README") == 0)
                continue;
            ++files;
            const std::string path = sub + "/" + e->d_name;
            EXPECT_EQ(fuzzing::LoadViolation(path), "") << path;
        }
        ::closedir(d);
    }
    EXPECT_GT(files, 20);
}

}  // namespace
