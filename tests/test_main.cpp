// Entry point of every core test: libcurl is brought up once, before any
// thread, as the programs do.
#include "client/fetch.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    InitHttpClient();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
