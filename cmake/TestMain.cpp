// main() of every test executable: gives the tests the folders of the build
// and the offscreen platform even when they run outside ctest.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("KESTRUM_BIN_DIR", KESTRUM_TEST_BIN_DIR, 0);
    setenv("KESTRUM_SOURCE_DIR", KESTRUM_TEST_SOURCE_DIR, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
