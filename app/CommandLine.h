// What the command line asks of the viewer: its help, its version, or a run
// with the picture it names.
#pragma once

#include <ostream>

#include "app/Texture.h"  // TextureFileName, which a PICTURE argument sets

// Reads the program's own arguments (ParamStr; the toolkit has taken its
// options). Returns -1 when the viewer is to run, having set TextureFileName
// from a PICTURE argument; otherwise the exit status after --help or
// --version (0, text on out; 1 when out could not take it, one line on err)
// or a refused command line (2, one line and the usage on err). Every
// argument that starts with "-" is an option, up to a "--"; after it every
// argument is a PICTURE. A lone "-", standard input by custom, is refused
// before and after "--" alike: the picture is read from a file only.
int ReadCommandLine(std::ostream& out, std::ostream& err);
