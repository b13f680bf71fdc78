// The board's message list: lines stack upwards from the newest, each fades
// in its last half second, and a message leaves on the update that uses up
// its time.

#include "foundation/Color.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Messager.h"
#include "game/profile/Profile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "tests/graphics/FixedMetricFont.h"
#include "tests/graphics/SoftwareDrawingFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::FixedMetricFont;
using Drawn = std::vector<FixedMetricFont::Drawn>;

// The expected colour of a line's shadow while the line has more than its last half second left;
// in the fade the shadow's alpha drops with the text's.
const Color kOpaqueBlack(0, 0, 0, 255);

// The font records each string it is asked to draw with its position and colour, so the tests
// compare those records and not pixels of the canvas.
class MessagerTest : public testing::Test {
protected:
    MessagerTest() : mGraphics(mTarget.get()) { mMessager.Init(&mFont, 0x102030, 3.0); }

    // Every character 10 wide, lines 12 high.
    FixedMetricFont mFont{10, 8, 1, 12, 2};
    // Declared before mGraphics, because members are built in declaration order and the
    // constructor hands this canvas to mGraphics.
    std::unique_ptr<MemoryImage> mTarget = Testing::MakeCanvas(320, 200);
    Graphics mGraphics;
    Messager mMessager;
};

TEST_F(MessagerTest, NewestLineIsLowestAndRightAlignedLinesEndAtX) {
    mMessager.AddMessage(L"ab", 0xFF0000, 2);
    mMessager.AddMessage(L"abcd", 0x00FF00, 2);

    mMessager.Draw(&mGraphics, 200, 100);
    EXPECT_EQ(mFont.mDrawn, (Drawn{{201, 89, L"abcd", kOpaqueBlack},
                                   {200, 88, L"abcd", Color(0, 255, 0, 255)},
                                   {201, 77, L"ab", kOpaqueBlack},
                                   {200, 76, L"ab", Color(255, 0, 0, 255)}}));

    // The font's record grows from one Draw to the next, so it is emptied before the second layout
    // is compared.
    mFont.mDrawn.clear();
    // With alignment 1 the text's width is taken off x: "abcd" is 40 wide and starts at 160, "ab"
    // is 20 wide and starts at 180.
    mMessager.mAlignment = 1;
    mMessager.Draw(&mGraphics, 200, 100);
    EXPECT_EQ(mFont.mDrawn, (Drawn{{161, 89, L"abcd", kOpaqueBlack},
                                   {160, 88, L"abcd", Color(0, 255, 0, 255)},
                                   {181, 77, L"ab", kOpaqueBlack},
                                   {180, 76, L"ab", Color(255, 0, 0, 255)}}));
    EXPECT_EQ(mGraphics.GetColor(), Color(255, 255, 255, 255));
}

TEST_F(MessagerTest, LastHalfSecondFadesInWholeSteps) {
    struct Case {
        double mSecondsLeft;
        int mAlpha;
    };
    // Alpha is the time left over half a second, times 255, with the fraction cut off: 0.25 gives
    // 127.5 and so 127, 0.375 gives 191.25 and so 191. From 0.5 upwards it stays at 255.
    for (const Case& c : {Case{0.25, 127}, Case{0.125, 63}, Case{0.375, 191}, Case{0.5, 255}, Case{4.0, 255}}) {
        Messager messager;
        messager.Init(&mFont, 0x336699, 1);
        messager.AddMessage(L"x", -1, c.mSecondsLeft);
        mFont.mDrawn.clear();
        messager.Draw(&mGraphics, 10, 50);
        ASSERT_EQ(mFont.mDrawn.size(), 2u) << c.mSecondsLeft;
        EXPECT_EQ(mFont.mDrawn[0].mColor, Color(0, 0, 0, c.mAlpha)) << c.mSecondsLeft;
        EXPECT_EQ(mFont.mDrawn[1].mColor, Color(0x33, 0x66, 0x99, c.mAlpha)) << c.mSecondsLeft;
        EXPECT_FALSE(mGraphics.GetColorizeImages());
        EXPECT_EQ(mGraphics.GetColor(), Color(255, 255, 255, 255));
    }
}

TEST_F(MessagerTest, EmptyListOnlyResetsTheColour) {
    // A colour other than white, so that the reset by Draw shows even with no line to draw.
    mGraphics.SetColor(Color(1, 2, 3, 4));
    mMessager.Draw(&mGraphics, 10, 50);
    EXPECT_TRUE(mFont.mDrawn.empty());
    EXPECT_EQ(mGraphics.GetColor(), Color(255, 255, 255, 255));
}

TEST_F(MessagerTest, MessageLeavesOnTheUpdateThatUsesUpItsTime) {
    mMessager.AddMessage(L"first", -1, 0.01);
    mMessager.AddMessage(L"second", -1, 0.03);
    mMessager.AddMessage(L"third", -1, 0.015);
    // "first" reaches exactly 0 and goes, so a message needs time above 0 to stay. "third" has
    // 0.005 left and goes on the next update, though "second", added earlier, outlives it: the
    // list keeps its order, not the order of expiry.
    mMessager.Update(0.01);
    ASSERT_EQ(mMessager.mMessages.size(), 2u);
    EXPECT_EQ(mMessager.mMessages[0].mText, L"second");
    EXPECT_EQ(mMessager.mMessages[1].mText, L"third");
    mMessager.Update(0.01);
    ASSERT_EQ(mMessager.mMessages.size(), 1u);
    EXPECT_EQ(mMessager.mMessages[0].mText, L"second");
    mMessager.Update(0.02);
    EXPECT_TRUE(mMessager.mMessages.empty());
}

TEST_F(MessagerTest, DefaultsFillOnlyWhatIsLeftOut) {
    mMessager.mAlignment = 1;
    mMessager.AddMessage(L"given", 0xABCDEF, 0.75);
    mMessager.AddMessage(L"defaults");
    // A second Init changes the defaults for later messages only. The alignment, the messages
    // listed and the colour and time they took when added stay as they were.
    mMessager.Init(&mFont, 0x445566, 9.0);
    EXPECT_EQ(mMessager.mAlignment, 1);
    ASSERT_EQ(mMessager.mMessages.size(), 2u);
    EXPECT_EQ(mMessager.mMessages[0].mColor, 0xABCDEF);
    EXPECT_EQ(mMessager.mMessages[0].mSecondsLeft, 0.75);
    EXPECT_EQ(mMessager.mMessages[1].mColor, 0x102030);
    EXPECT_EQ(mMessager.mMessages[1].mSecondsLeft, 3.0);
    // Passing -1 for colour and time picks the defaults, just as leaving them out does.
    mMessager.AddMessage(L"later", -1, -1);
    EXPECT_EQ(mMessager.mMessages[2].mColor, 0x445566);
    EXPECT_EQ(mMessager.mMessages[2].mSecondsLeft, 9.0);
    EXPECT_EQ(mMessager.mDefaultSeconds, 9.0);
}

// The board ages its messager once per frame update while the game goes on,
// and leaves it alone once the game is over.
TEST_F(MessagerTest, BoardAgesItsMessagerWhileTheGameGoesOn) {
    OrvoApp app;
    app.mProfile = new Profile();
    Board board;
    board.Reset();
    board.mMessager = &mMessager;
    // The time is chosen to last through one board update but not two, so the update made with the
    // game over in between must take nothing off it.
    mMessager.AddMessage(L"Reloaded configs", -1, 0.02);
    board.Update();
    ASSERT_EQ(mMessager.mMessages.size(), 1u);
    board.mGameStats[kStatGameOver] = 1;
    board.Update();
    EXPECT_EQ(mMessager.mMessages.size(), 1u);
    board.mGameStats[kStatGameOver] = 0;
    board.Update();
    EXPECT_TRUE(mMessager.mMessages.empty());
    // The messager belongs to the fixture, so the board lets go of it before its own destructor
    // runs.
    board.mMessager = nullptr;
}

// Over everything else the board shows its messages from the bottom-left
// corner of the screen, 10 design units in.
TEST_F(MessagerTest, BoardDrawsItsMessagesLastOverTheBoard) {
    OrvoApp app;
    app.mProfile = new Profile();
    // At this art resolution a design unit is half a pixel, so the 10 units from the left become
    // the x of 5 expected below.
    app.mArtRes = 600;
    app.mHeight = 180;
    Board board;
    board.Reset();
    board.mMessager = &mMessager;
    mMessager.AddMessage(L"Reloaded configs", -1, -1);
    board.DrawOverlay(&mGraphics, 1);
    board.mMessager = nullptr;
    ASSERT_EQ(mFont.mDrawn.size(), 2u);
    // Entry 0 is the shadow and entry 1 the text, in the fixture's default colour and opaque,
    // since the default 3 seconds are well clear of the fade.
    EXPECT_EQ(mFont.mDrawn[1], (FixedMetricFont::Drawn{5, 173, L"Reloaded configs", Color(0x10, 0x20, 0x30, 255)}));
}

} // namespace
} // namespace Gliv
