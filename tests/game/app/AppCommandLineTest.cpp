// The program's arguments: how they split into options, and what the game's
// options change.

#include "framework/AppTestSupport.h"
#include "game/app/CommandLine.h"
#include "game/app/OrvoApp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

TEST(AppCommandLine, ArgumentsSplitIntoOptionsAndValues) {
    struct Case {
        std::vector<std::string> args;
        Options options;
    };
    // The rows fix the splitting rules: a word without a dash becomes the value of the option
    // before it, only the first equals sign splits an argument, and a word with no option before
    // it ("stray") or a dash alone leaves no entry.
    const Case cases[] = {
        {{}, {}},
        {{"-768"}, {{"-768", ""}}},
        {{"-testbkg=stars", "-zen"}, {{"-testbkg", "stars"}, {"-zen", ""}}},
        {{"-testbkg", "stars", "-classic"}, {{"-testbkg", "stars"}, {"-classic", ""}}},
        {{"-webroot=http://a/b=c"}, {{"-webroot", "http://a/b=c"}}},
        {{"stray", "-speed", "-quest"}, {{"-speed", ""}, {"-quest", ""}}},
        {{"-", "-1200"}, {{"-1200", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(ParseCommandLine(c.args), c.options);
    }
}

TEST(AppCommandLine, ResolutionOptionsFixSizeAndArt) {
    Testing::ScopedHostFolders folders;
    struct Case {
        const char* option;
        int art;
        int width;
    };
    // Each width is the art height at 4:3, so 768 * 4 / 3 gives 1024.
    for (const Case c : {Case{"-600", 600, 800}, Case{"-768", 768, 1024}, Case{"-1200", 1200, 1600}}) {
        SCOPED_TRACE(c.option);
        // A fresh application for each row, since the options write into its fields and the flag
        // set by one row would satisfy the next.
        OrvoApp app;
        EXPECT_TRUE(app.HandleCmdLineParam(c.option, ""));
        EXPECT_EQ(app.mArtRes, c.art);
        EXPECT_EQ(app.mHeight, c.art);
        EXPECT_EQ(app.mWidth, c.width);
        EXPECT_TRUE(app.mArtResFromCommandLine);
    }
}

TEST(AppCommandLine, GameOptionsSetTheirFlags) {
    Testing::ScopedHostFolders folders;
    OrvoApp app;
    // Taken before any option is handled; comparing with it below shows that options which don't
    // concern resolution leave the art alone, whatever its default is.
    const int art = app.mArtRes;
    EXPECT_TRUE(app.HandleCmdLineParam("-testbkg", "nebula"));
    EXPECT_TRUE(app.HandleCmdLineParam("-zen", ""));
    EXPECT_TRUE(app.HandleCmdLineParam("-classic", ""));
    EXPECT_TRUE(app.HandleCmdLineParam("-quest", ""));
    EXPECT_TRUE(app.HandleCmdLineParam("-webroot", "http://example.org"));
    EXPECT_EQ(app.mTestBackground, "nebula");
    EXPECT_TRUE(app.mStartZen);
    EXPECT_TRUE(app.mStartClassic);
    // "-speed" is the one start option left out above, so its flag has to stay down while its
    // neighbours go up.
    EXPECT_FALSE(app.mStartSpeed);
    EXPECT_EQ(app.mArtRes, art);
    EXPECT_FALSE(app.mArtResFromCommandLine);

    EXPECT_TRUE(app.HandleCmdLineParam("-wide", ""));
    EXPECT_TRUE(app.mAllowWidescreen);
    // Both limits take the same ratio, so the permitted range narrows to exactly 8:5, the shape of
    // 1920 x 1200.
    for (const Ratio& ratio : {app.mMinAspect, app.mMaxAspect}) {
        EXPECT_EQ(ratio.mNumerator, 8);
        EXPECT_EQ(ratio.mDenominator, 5);
    }
    // Options of nobody's reach the framework, which turns them down.
    EXPECT_FALSE(app.HandleCmdLineParam("-nosuch", ""));
}

} // namespace
} // namespace Gliv
