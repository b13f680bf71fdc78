// The entry point of every test program. A run gets home, configuration,
// data, cache, state and runtime folders of its own, made before the first
// test starts and removed after the last (ScratchHome.h), whether ctest
// started the program or a person did.

#include "ScratchHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    Gliv::Testing::ScratchHome home;
    if (!home.IsValid())
        return 1;
    return RUN_ALL_TESTS();
}
