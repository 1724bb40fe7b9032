// What must hold for every file the texture load is given, whatever it holds:
// shared by the fuzz target and the test that replays what fuzzing found.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/pictures/JpegImage.h"

namespace fuzzing {

// Loads and decodes `path` as the texture load does; empty when every rule
// holds, else what broke. A picture has width x height values whose fourth
// byte is 255, within MaxPictureBytes; a failure is one of the two error
// types, the decoding one with the user's prefix; nothing else escapes.
inline std::string LoadViolation(const std::string& path)
{
    TJPEGImage image;
    try {
        image.LoadFromFile(path);
    } catch (const EJPEGLoadError& e) {
        return std::string(e.what()).find(path) == std::string::npos ? "load error without the file name: " +
                                                                           std::string(e.what())
                                                                     : "";
    } catch (const std::exception& e) {
        return std::string("the load let through: ") + e.what();
    } catch (...) {
        return "the load let through an unknown exception";
    }
    try {
        const TPicturePixels pixels = image.DecodeRGBA();
        if (image.Width() <= 0 || image.Height() <= 0)
            return "decoded a picture of " + std::to_string(image.Width()) + " x " + std::to_string(image.Height());
        if (pixels.size() != static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()))
            return "decoded " + std::to_string(pixels.size()) + " values for " + std::to_string(image.Width()) +
                   " x " + std::to_string(image.Height());
        if (pixels.size() * 4 > TJPEGImage::MaxPictureBytes)
            return "decoded " + std::to_string(image.Width()) + " x " + std::to_string(image.Height()) +
                   ", beyond the size bound";
        for (size_t i = 0; i < pixels.size(); ++i) {
            std::uint8_t bytes[4];
            std::memcpy(bytes, &pixels[i], 4);
            if (bytes[3] != 255)
                return "alpha " + std::to_string(bytes[3]) + " at element " + std::to_string(i);
        }
    } catch (const EJPEGDecodeError& e) {
        if (std::string(e.what()).rfind("Nie można odczytać pliku tekstury: ", 0) != 0)
            return std::string("decode error without the prefix: ") + e.what();
    } catch (const std::bad_alloc&) {
        // Reported to the user as a lack of memory.
    } catch (const std::exception& e) {
        return std::string("the decode let through: ") + e.what();
    } catch (...) {
        return "the decode let through an unknown exception";
    }
    return "";
}

}  // namespace fuzzing
