// A record of the OpenGL, GLU and GLX calls the viewer makes, as an outside
// observer sees them: the calls are caught on their way to the libraries and
// passed on unchanged. Link GLTrace.cpp into the test program and export its
// symbols (ENABLE_EXPORTS), so that calls made from GLU and from the toolkit's
// GLX layer are caught too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gltrace {

struct Call {
    // Name and arguments, constants by their names: "glRotatef(185, 0, 1, 0)",
    // "glMateriali(GL_FRONT, GL_SHININESS, 100)".
    std::string text;
    std::vector<std::uint8_t> image;  // for glTexImage2D with kept images: the bytes handed over
};

struct TexImage {
    int level, width, height;
    std::vector<std::uint8_t> rgba;
};

// Starts a fresh record of the calls the program makes itself. Calls that GLU
// makes inside a recorded GLU call are not recorded, but the images GLU hands
// to glTexImage2D are kept in GluImages() when keepImages is set; so are the
// program's own glTexImage2D images in their Call.
void Start(bool keepImages = false);
std::vector<Call> Stop();
const std::vector<TexImage>& GluImages();

// Only the names of the calls.
std::vector<std::string> Names(const std::vector<Call>& calls);

}  // namespace gltrace
