// The main() of every test program of the real viewer window: the window is
// built and shown once, before the first test, and closed after the last.
#include <gtest/gtest.h>

#include "tests/support/ViewerFixture.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    StartViewer();
    const int result = RUN_ALL_TESTS();
    StopViewer();
    return result;
}
