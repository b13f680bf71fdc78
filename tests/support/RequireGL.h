#pragma once

// A test that draws through OpenGL and finds no context: where the run must
// draw (the CI run sets GLIV_REQUIRE_GL) that is a failure, as a test that
// skipped there would pass without having drawn anything; elsewhere, on a
// host without a display, the test skips.

#include <gtest/gtest.h>

#include <cstdlib>

#define GLIV_SKIP_WITHOUT_GL(why)                    \
    if (std::getenv("GLIV_REQUIRE_GL") != nullptr) { \
        GTEST_FAIL() << (why);                       \
    } else {                                         \
        GTEST_SKIP() << (why);                       \
    }
