// The host's self-description for the information panel.

#include "framework/GlivAppBase.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "platform/sdl/BundleInfo.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace Gliv {
namespace {

TEST(SystemInfo, MemoryLoadIsShownInWholeMebibytes) {
    const uint64_t mebibyte = 1 << 20;
    EXPECT_EQ(FormatMemoryLoad(300 * mebibyte + 123, 45 * mebibyte + mebibyte - 1), L"Virtual 300MB  Resident 45MB");
    EXPECT_EQ(FormatMemoryLoad(0, 0), L"Virtual 0MB  Resident 0MB");
}

TEST(SystemInfo, TheLiveProcessReportsItsMemory) {
    int virtualMb = -1;
    int residentMb = -1;
    ASSERT_EQ(std::swscanf(GetMemoryLoadText().c_str(), L"Virtual %dMB  Resident %dMB", &virtualMb, &residentMb), 2);
    EXPECT_GT(residentMb, 0);
    EXPECT_GE(virtualMb, residentMb);
    EXPECT_FALSE(GetOSVersionText().empty());
    EXPECT_FALSE(GetHardwareModel().empty());
}

// The version text is the program's own, as it declared it before starting,
// and stays empty for a program that declared none.
TEST(SystemInfo, VersionTextIsTheVersionTheProgramDeclared) {
    for (const std::string version : {"0.1+g63fc464", "", "2.0"}) {
        Host::SetBundleVersion(version);
        GlivAppBase app;
        EXPECT_EQ(app.mVersionText, version);
    }
    Host::SetBundleVersion("");
}

} // namespace
} // namespace Gliv
