#include <gtest/gtest.h>

// The test process itself never starts the library: each recorded test runs
// the game in a process of its own (see in_fresh_process).
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
