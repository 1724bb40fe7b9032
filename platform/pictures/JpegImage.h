// Supplies a JPEG picture from a file, decoded by libjpeg: header first, pixels on demand as bytes R, G, B, 255.
// Deliberately not: encoding, scaling, colour management, CMYK, or pictures beyond MaxPictureBytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pictures/PictureMemory.h"

// The file is missing or unreadable, or does not start with a readable JPEG
// header. what() names the file and the cause, in English, for stderr; the
// name's control characters are written as escapes (\n, \x1b, ...).
class EJPEGLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The header was read but the picture cannot be had: libjpeg's fatal error
// while decoding, an empty file, four colour components, samples of other
// than 8 bits, a lossless or hierarchical file, a side longer than libjpeg's
// 65500 pixels, a picture larger than MaxPictureBytes, more scans or more
// decoding work than a real picture needs. what() is a Polish sentence for
// the user, UnreadablePicture's.
class EJPEGDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The sentence the user is shown for a picture that cannot be had, with its
// reason: the decoder's, and the program's own for a failure after the decode.
std::string UnreadablePicture(const std::string& reason);

// `watch` is called between the rows of every decode from here on: a
// decode takes seconds for the largest pictures, and in that time nothing
// else runs on the thread (the display's loss goes unnoticed). It may end
// the process; it must not throw.
void WatchWhileDecoding(void (*watch)());

class TJPEGImage {
public:
    // The decoded picture may take at most this much memory (an 8192 x 8192
    // picture). The decoder's other bounds on work and memory follow from it.
    // The fuzz build sets a much smaller bound, so that every input costs
    // little and the refusals are reached at that scale.
#ifdef GLVIEWER_MAX_PICTURE_BYTES
    static constexpr std::uint64_t MaxPictureBytes = GLVIEWER_MAX_PICTURE_BYTES;
#else
    static constexpr std::uint64_t MaxPictureBytes = 256ull << 20;
#endif
    // No real progressive file comes near this many scans (they have about
    // ten). The blocks that the scans walk are bounded too, by the picture's
    // own size and layout.
    static constexpr int MaxScans = 100;

    // Reads the whole file into memory, closes it and parses the header.
    // Raises EJPEGLoadError.
    void LoadFromFile(const std::string& fileName);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Decodes at full size with the floating-point inverse DCT, fancy
    // upsampling and block smoothing; row 0 is the top row. libjpeg's
    // warnings are ignored. Raises EJPEGDecodeError.
    TPicturePixels DecodeRGBA() const;

private:
    std::vector<unsigned char> data_;
    std::string refusal_;  // why decoding will fail, found while loading
    int width_ = 0;
    int height_ = 0;
};
