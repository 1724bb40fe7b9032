// Hands SetCommandLine a command line built in a test.
#pragma once

#include <string>
#include <vector>

#include "platform/toolkit/Application.h"

// SetCommandLine over "glviewer" and args. The strings are kept for the rest
// of the run, as main's argv would be.
inline void SetTestCommandLine(std::vector<std::string> args)
{
    static std::vector<std::vector<std::string>> kept;
    args.insert(args.begin(), "glviewer");
    kept.push_back(args);
    std::vector<char*> argv;
    for (std::string& a : kept.back())
        argv.push_back(a.data());
    argv.push_back(nullptr);
    SetCommandLine(static_cast<int>(args.size()), argv.data());
}
