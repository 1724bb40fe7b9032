// Files made to keep a JPEG decoder busy for a long time, each a few hundred
// kilobytes at most: many repeated scans over a large picture, grey and with
// full-size colour planes (whose usual progression walks the most blocks),
// and small headers claiming large pictures.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/JpegFixtures.h"

namespace fixtures {

struct NamedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Made in `dir` (scratch files are left there).
inline std::vector<NamedFile> HostileJpegs(const std::string& dir)
{
    const std::vector<std::uint8_t> flat =
        ReadFile(FlatGreyJpeg(8192, 8192, 128, dir, "flat8192-progressive", "-progressive"));
    const std::vector<std::uint8_t> flatColour444 =
        ReadFile(FlatGreyJpeg(8192, 8192, 128, dir, "flat8192-444-progressive", "-progressive -sample 1x1", true));
    const std::vector<std::uint8_t> tiny = ReadFile(Jpeg(Pattern(16, 16), dir, "tiny", "-quality 75"));
    const std::vector<std::uint8_t> flatColour =
        ReadFile(Jpeg(Pattern(16, 16, [](int, int, std::uint8_t* px) { px[0] = 90, px[1] = 140, px[2] = 200; }),
                      dir, "flat-colour", "-arithmetic -progressive -sample 1x1"));
    return {
        {"many-scans-2000.jpg", WithRepeatedLastScan(flat, 2000)},
        {"many-scans-10000.jpg", WithRepeatedLastScan(flat, 10000)},
        {"many-scans-colour-444-2000.jpg", WithRepeatedLastScan(flatColour444, 2000)},
        {"claims-1024x65276.jpg", WithClaimedSize(tiny, 1024, 65276)},
        {"claims-8192x8192.jpg", WithClaimedSize(tiny, 8192, 8192)},
        // Complete and valid, a few hundred bytes: arithmetic coding describes
        // a flat picture of any size in almost nothing.
        {"flat-arithmetic-8192x8192.jpg", WithClaimedSize(flatColour, 8192, 8192)},
    };
}

}  // namespace fixtures
