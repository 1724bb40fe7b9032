// Decoding texture pictures, against djpeg's decoding of the same files.
#include "platform/JpegImage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <dirent.h>
#include <new>

#include "fuzz/LoadInvariants.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/JpegFixtures.h"

namespace {

using fixtures::Picture;

// The directory is made once for the suite and shared by its tests, so files stay until
// TearDownTestSuite removes the tree. A test must write a fixture before it reads it, since
// another test may have left a file of the same name.
class Jpeg : public ::testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite() { dir = fixtures::TempDir(); }
    static void TearDownTestSuite() { fixtures::RemoveTree(dir); }
};
std::string Jpeg::dir;

// Element i as the four bytes it holds in memory.
std::array<std::uint8_t, 4> BytesOf(const std::vector<std::uint32_t>& pixels, size_t i)
{
    // Copying the bytes instead of shifting the integer checks the order in memory, whatever the
    // processor's byte order.
    std::array<std::uint8_t, 4> b;
    std::memcpy(b.data(), &pixels[i], 4);
    return b;
}

// Both decoders read the same file, so JPEG's own losses cancel out and the comparison can demand
// equality. The source picture supplies just the expected size.
TEST_F(Jpeg, DecodesExactlyAsDjpegDoes)
{
    struct Case {
        const char* name;
        Picture picture;
        const char* options;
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
        {"progressive, cut short", fixtures::Pattern(96, 64), "-progressive -quality 90"},
    };
    for (const Case& c : cases) {
        std::string file = fixtures::Jpeg(c.picture, dir, "case", c.options);
        if (std::strstr(c.name, "cut short")) {
            std::vector<std::uint8_t> bytes = fixtures::ReadFile(file);
            // A third of the bytes keeps the header and the early scans. The load below must still
            // succeed, and both decoders have to fill in the same missing detail.
            bytes.resize(bytes.size() / 3);
            file = dir + "/cut.jpg";
            fixtures::WriteFile(file, bytes);
        }
        const Picture reference = fixtures::DecodeWithDjpeg(file, dir);
        // This has to be fatal: the loop below indexes reference.rgb by the pixel count of the
        // source picture.
        ASSERT_EQ(reference.width, c.picture.width) << c.name << ": djpeg could not decode the fixture";

        TJPEGImage image;
        image.LoadFromFile(file);
        ASSERT_EQ(image.Width(), c.picture.width) << c.name;
        ASSERT_EQ(image.Height(), c.picture.height) << c.name;
        const std::vector<std::uint32_t> pixels = image.DecodeRGBA();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.picture.width) * c.picture.height) << c.name;

        size_t differing = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const auto b = BytesOf(pixels, i);
            // The joined comparison adds 0 or 1, so a pixel wrong in several channels counts once.
            // The reference has three bytes a pixel; the fourth, alpha, must be 255.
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
        // The edges at x = 16 and y = 8 fall on multiples of the 8-pixel JPEG block, so no block
        // mixes two colours. For x = 20, y = 3 only the green condition holds, giving (0, 255, 0);
        // at the bottom right all three hold, giving white.
        const bool right = x >= 16, bottom = y >= 8;
        px[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
        px[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
        px[2] = (!right && bottom) || (right && bottom) ? 255 : 0;
    });
    TJPEGImage image;
    // 1x1 sampling keeps colour at full resolution; halved colour planes could bleed across the
    // quadrant edges.
    image.LoadFromFile(fixtures::Jpeg(p, dir, "corners", "-quality 100 -sample 1x1"));
    const std::vector<std::uint32_t> pixels = image.DecodeRGBA();
    const size_t w = 32, h = 16;
    auto near = [](std::array<std::uint8_t, 4> b, int r, int g, int bl) {
        // Colour conversion and quantisation may move a channel slightly, hence the tolerance of
        // 3. Alpha is not compressed and must match exactly.
        return std::abs(b[0] - r) <= 3 && std::abs(b[1] - g) <= 3 && std::abs(b[2] - bl) <= 3 && b[3] == 255;
    };
    EXPECT_TRUE(near(BytesOf(pixels, 0), 255, 0, 0)) << "element 0: top left, red";
    // The corner elements are 0, 31, 480 and 511. With a different colour in each, a vertical
    // flip, a mirrored row or swapped red and blue would all show.
    EXPECT_TRUE(near(BytesOf(pixels, w - 1), 0, 255, 0)) << "element W-1: top right, green";
    EXPECT_TRUE(near(BytesOf(pixels, w * (h - 1)), 0, 0, 255)) << "element W*(H-1): bottom left, blue";
    EXPECT_TRUE(near(BytesOf(pixels, w * h - 1), 255, 255, 255)) << "last element: bottom right, white";
}

// A file can be refused at two points, with a different exception type at each: EJPEGLoadError
// from LoadFromFile or EJPEGDecodeError from DecodeRGBA. The table fixes which one applies. An
// empty file, for instance, loads and fails on decoding.
TEST_F(Jpeg, BadFilesFailOnTheirOwnPath)
{
    const std::string good = fixtures::Jpeg(fixtures::Pattern(48, 32), dir, "good", "-quality 80");
    const std::vector<std::uint8_t> bytes = fixtures::ReadFile(good);
    const size_t scan = fixtures::ScanStart(bytes);
    // Both cuts below are measured from this offset: half of it ends inside the header, and 40
    // bytes past it leaves a little picture data.
    ASSERT_LT(scan, bytes.size());

    fixtures::Make("convert -size 16x16 xc:red -colorspace CMYK '" + dir + "/cmyk.jpg'");
    ::mkdir((dir + "/directory.jpg").c_str(), 0700);
    ::mkfifo((dir + "/fifo.jpg").c_str(), 0600);

    // DecodeFails also requires that the load went through; Decodes requires both calls to
    // succeed.
    enum Outcome { LoadFails, DecodeFails, Decodes };
    struct Case {
        const char* name;
        // Being a function, it creates the file when its case runs, not while the table is built.
        std::function<std::string()> make;  // the path to load
        Outcome outcome;
    };
    auto file = [&](const char* name, std::vector<std::uint8_t> content) {
        const std::string path = dir + "/" + name;
        fixtures::WriteFile(path, content);
        return path;
    };
    const Case cases[] = {
        {"missing file", [&] { return dir + "/missing.jpg"; }, LoadFails},
        {"a directory", [&] { return dir + "/directory.jpg"; }, LoadFails},
        {"a named pipe (must not wait for a writer)", [&] { return dir + "/fifo.jpg"; }, LoadFails},
        {"not a JPEG", [&] { return file("text.jpg", {'h', 'e', 'l', 'l', 'o', '\n'}); }, LoadFails},
        {"cut inside the header", [&] { return file("cut-header.jpg", {bytes.begin(), bytes.begin() + scan / 2}); }, LoadFails},
        {"empty file", [&] { return file("empty.jpg", {}); }, DecodeFails},
        {"CMYK picture", [&] { return dir + "/cmyk.jpg"; }, DecodeFails},
        {"header claiming 65500 x 65500", [&] { return file("huge.jpg", fixtures::WithClaimedSize(bytes, 65500, 65500)); }, DecodeFails},
        {"cut short after the header", [&] { return file("cut.jpg", {bytes.begin(), bytes.begin() + scan + 40}); }, Decodes},
        // Larger than any picture we take: refused without being read, so
        // a sparse file of that size costs nothing.
        {"a file larger than the size bound",
         [&] {
             // Starting from a whole, valid JPEG leaves its size as the reason for refusal: the
             // header still loads, and truncate only lengthens the file.
             const std::string path = file("sparse.jpg", bytes);
             EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(TJPEGImage::MaxPictureBytes) + 1), 0);
             return path;
         },
         DecodeFails},
    };
    for (const Case& c : cases) {
        TJPEGImage image;
        const std::string path = c.make();
        if (c.outcome == LoadFails) {
            EXPECT_THROW(image.LoadFromFile(path), EJPEGLoadError) << c.name;
            continue;
        }
        ASSERT_NO_THROW(image.LoadFromFile(path)) << c.name;
        if (c.outcome == DecodeFails) {
            try {
                (void)image.DecodeRGBA();
                ADD_FAILURE() << c.name << ": decoded";
            } catch (const EJPEGDecodeError& e) {
                // Searching backwards from position 0 can match only at the start, so this tests
                // for a prefix. An exception of another type is not caught here and fails the
                // test.
                EXPECT_EQ(std::string(e.what()).rfind("Nie można odczytać pliku tekstury: ", 0), 0u)
                    << c.name << ": " << e.what();
            }
        } else {
            // Missing data does not shrink the result: the cut file still has to give all 1536
            // pixels of the 48 x 32 picture.
            const std::vector<std::uint32_t> pixels = image.DecodeRGBA();
            EXPECT_EQ(pixels.size(), 48u * 32u) << c.name;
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
    // Several scans show that the fixture really is progressive. Its own count is subtracted from
    // MaxScans below, so the two boundary cases land on the bound and one past it whatever number
    // the encoder wrote. With 6 of its own, 94 repeats make 100 and 95 make 101.
    ASSERT_GT(ownScans, 2);
    const std::vector<std::uint8_t> tiny = fixtures::ReadFile(fixtures::Jpeg(fixtures::Pattern(16, 16), dir, "tiny", ""));
    ASSERT_LT(tiny.size(), 1000u);

    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> make;
        // Checked as a part of the message, so that a file refused for some other reason does not
        // pass.
        const char* refusal;  // in the message; null: decodes
    };
    // The claimed 1024 x 65276 is 66,842,624 pixels, just under the 67,108,864 of 8192 x 8192. It
    // therefore passes the size bound and has to be refused for the data it lacks.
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
             // The 64 x 64 picture may have 100 scans; here far fewer are too many, because the
             // allowance also depends on the picture's size.
             return fixtures::WithRepeatedLastScan(
                 fixtures::ReadFile(fixtures::FlatGreyJpeg(8192, 8192, 128, dir, "large", "-progressive")), 20);
         },
         "zbyt wiele skanów jak na wielkość obrazu 8192 x 8192"},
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
            // The size is the one the header claims, so the 4096 x 4096 case must return
            // 16,777,216 pixels from a file of under 1000 bytes.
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

// The decoded picture may take MaxPictureBytes: 8192 x 8192 is the largest square.
TEST_F(Jpeg, TheSizeBoundsEdge)
{
    // At four bytes a pixel this picture takes 268,435,456 bytes. Flat grey keeps the file small
    // and gives a known value for every pixel.
    const std::string largest = fixtures::FlatGreyJpeg(8192, 8192, 200, dir, "edge", "");
    TJPEGImage image;
    image.LoadFromFile(largest);
    const std::vector<std::uint32_t> pixels = image.DecodeRGBA();
    ASSERT_EQ(pixels.size(), 8192u * 8192u);
    size_t wrong = 0;
    // Sampling 16,373 pixels is enough for a flat picture. The step is odd and so shares no factor
    // with the width of 8192, which makes the samples wander over all columns instead of staying
    // in a few.
    for (size_t i = 0; i < pixels.size(); i += 4099)
        wrong += BytesOf(pixels, i) != std::array<std::uint8_t, 4>{200, 200, 200, 255};
    EXPECT_EQ(wrong, 0u);

    const std::vector<std::uint8_t> bytes = fixtures::ReadFile(largest);
    // One column or one row more adds 32,768 bytes. Only the size in the header is changed, and
    // the exact message below shows that the size was the reason.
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
    // The pixels need 131,072 bytes, so a limit one lower lets a request of exactly that size fail
    // while smaller ones go through.
    FailNextAllocationAbove(256 * 128 * 4 - 1);
    EXPECT_THROW((void)image.DecodeRGBA(), std::bad_alloc);
    // Shows that the exception came from the failure armed above.
    EXPECT_TRUE(AllocationFailed());
    // The second decode uses the same object without loading again, so the failed one must not
    // have consumed or damaged what was loaded.
    EXPECT_EQ(image.DecodeRGBA().size(), 256u * 128u) << "the image is still whole";
}

// The rules the fuzz target checks, over the seeds it starts from, the large
// hostile files and every input fuzzing has found wrong (kept once fixed).
TEST_F(Jpeg, EveryCorpusFileKeepsTheLoadsRules)
{
    // The corpus program fills the directory that the loop then opens, so it must finish first.
    // The quotes keep paths with spaces whole.
    ASSERT_TRUE(fixtures::Run(std::string("'") + GLVIEWER_JPEG_CORPUS + "' '" + dir + "/corpus' >/dev/null"));
    int files = 0;
    for (const std::string& sub : {dir + "/corpus/seeds", dir + "/corpus/hostile", std::string(GLVIEWER_FUZZ_FINDINGS)}) {
        DIR* d = ::opendir(sub.c_str());
        ASSERT_NE(d, nullptr) << sub;
        while (const dirent* e = ::readdir(d)) {
            // The leading dot covers the entries "." and ".." as well as hidden files.
            if (e->d_name[0] == '.' || std::strcmp(e->d_name, "README") == 0)
                continue;
            ++files;
            const std::string path = sub + "/" + e->d_name;
            // An empty string means that no rule was broken; otherwise the text names the
            // violation and appears in the failure.
            EXPECT_EQ(fuzzing::LoadViolation(path), "") << path;
        }
        ::closedir(d);
    }
    // Without this, empty directories would let the test pass with nothing checked.
    EXPECT_GT(files, 20);
}

}  // namespace
