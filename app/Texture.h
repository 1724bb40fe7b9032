// The picture the sphere is wrapped in.
#pragma once

#include <string>

// "tekstura.jpg" in the current folder unless the command line names another
// file; the name is only ever opened.
extern std::string TextureFileName;
