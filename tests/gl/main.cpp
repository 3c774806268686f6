// GL tier: drawing tests against an offscreen Mesa context (see osmesa_surface.h).
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
