// A private temporary folder made the current one, for the tests of the
// program's picture, which it reads from the current folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/TempFolder.h"

// Makes a new folder under the temporary folder and enters it; its path. It
// throws when the folder cannot be made or entered.
inline std::string EnterPrivateFolder()
{
    const std::string name = fixtures::TempDir();
    if (::chdir(name.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot enter the private folder " + name);
    return name;
}

// Removes everything in the folder, keeping the folder.
inline void EmptyFolder(const std::string& dir)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        std::filesystem::remove_all(entry.path(), error);
}

// Leaves the folder and removes it with everything in it.
inline void LeavePrivateFolder(const std::string& dir)
{
    if (::chdir("/") != 0) {
        // Removed all the same: nothing here depends on the folder one is in.
    }
    fixtures::RemoveTree(dir);
}

// A test suite run in a private folder of its own, made current before its
// first test, emptied before each and removed after its last. A fixture that
// has a SetUp of its own calls this one first.
class InPrivateFolder : public ::testing::Test {
protected:
    static inline std::string dir;
    static void SetUpTestSuite() { dir = EnterPrivateFolder(); }
    static void TearDownTestSuite() { LeavePrivateFolder(dir); }
    void SetUp() override { EmptyFolder(dir); }
};
