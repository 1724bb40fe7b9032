// Private temporary folders for the tests, the benchmarks and the corpus tool.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace fixtures {

// A new folder of this run's own under the temporary folder. It throws when
// none can be made: falling back to a shared folder would let two runs collide.
inline std::string TempDir()
{
    std::string name = (std::filesystem::temp_directory_path() / "glviewer-test-XXXXXX").string();
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), "no private folder " + name);
    return name;
}

// Removes a folder with everything in it; nothing when it is already gone.
inline void RemoveTree(const std::string& dir)
{
    std::error_code error;
    if (!dir.empty())
        std::filesystem::remove_all(dir, error);
}

}  // namespace fixtures
