#include "DialogTestSupport.h"

#include "framework/Dialog.h"
#include "widgets/WidgetManager.h"
#include "game/dialogs/TooltipManager.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Font.h"
#include "support/RecordingRenderTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

// Every character 10 pixels wide, lines 20 apart; it writes down where each
// string is drawn.
class LoggingFont : public Font {
public:
    LoggingFont()
    {
        mAscent = 14;
        mHeight = 20;
    }
    int StringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
    int CharWidth(wchar_t) override { return 10; }
    int CharWidthKern(wchar_t, wchar_t) override { return 10; }
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color&, const TRect<int>&) override
    {
        mDrawn.push_back({text, x + static_cast<int>(g->mTransX), y + static_cast<int>(g->mTransY)});
    }
    Font* Duplicate() override { return new LoggingFont(*this); }

    struct Drawn {
        std::wstring mText;
        int mX;
        int mY;
    };
    std::vector<Drawn> mDrawn;
};

class TooltipManagerTest : public Testing::GameDataTest {
protected:
    void Request(const std::wstring& body, TPoint<int> point, int delay = 0, const std::wstring& title = L"Title",
                 int direction = 0)
    {
        mTooltips.RequestTooltip(&mOwner, title, body, point, 400, direction, delay, &mFont, &mFont, 0, -1);
    }

    LoggingFont mFont;
    Widget mOwner;
    TooltipManager mTooltips;
};

TEST_F(TooltipManagerTest, ARepeatedRequestKeepsOneTooltipThatFadesInAndSoundsOnce)
{
    for (int update = 1; update <= 30; ++update) {
        Request(L"Body", {100, 100});
        mTooltips.Update();
        ASSERT_EQ(mTooltips.mTooltips.size(), 1u);
        EXPECT_NEAR(mTooltips.mTooltips[0].mFadeLevel, std::min(1.0, 0.04 * update), 1e-4) << "update " << update;
    }
    EXPECT_EQ(SoundRequests(SOUND_TOOLTIP), 1);
}

// A tooltip held still on screen, faded in, looks the same at every update:
// the screen stays idle under it. Its fading in and out, and its going, are
// drawn.
TEST_F(TooltipManagerTest, AShownTooltipAsksForARedrawOnlyWhileItFades)
{
    std::vector<int> redraws;
    for (int update = 1; update <= 40; ++update) {
        mTooltips.mDirty = false;
        Request(L"Body", {100, 100});
        mTooltips.Update();
        if (mTooltips.mDirty)
            redraws.push_back(update);
    }
    // Faded in by 1 / 0.04 updates, a redraw at each of them and none after.
    ASSERT_FALSE(redraws.empty());
    EXPECT_EQ(redraws.front(), 1);
    EXPECT_EQ(redraws.back(), 25);
    EXPECT_EQ(redraws.size(), 25u);
    int fadingOut = 0;
    while (!mTooltips.mTooltips.empty() && fadingOut < 100) {
        mTooltips.mDirty = false;
        mTooltips.Update();
        EXPECT_TRUE(mTooltips.mDirty) << "fading out, update " << fadingOut;
        ++fadingOut;
    }
    EXPECT_EQ(fadingOut, 25);
}

TEST_F(TooltipManagerTest, ADelayedTooltipWaitsThenSoundsOneUpdateAfterItStartsToShow)
{
    const int delay = 5;
    std::vector<float> levels;
    std::vector<int> sounds;
    for (int update = 1; update <= 8; ++update) {
        Request(L"Body", {100, 100}, delay);
        mTooltips.Update();
        levels.push_back(mTooltips.mTooltips[0].mFadeLevel);
        sounds.push_back(SoundRequests(SOUND_TOOLTIP));
    }
    // Waits four updates, shows from the fifth (delay 0), sounds at the sixth.
    EXPECT_EQ(levels[3], 0.0f);
    EXPECT_NEAR(levels[4], 0.04f, 1e-6);
    EXPECT_NEAR(levels[7], 0.16f, 1e-6);
    EXPECT_EQ(sounds, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1}));
}

TEST_F(TooltipManagerTest, AnUnrequestedTooltipFadesOutAndGoesAfterTwentyFiveUpdates)
{
    for (int update = 0; update < 30; ++update) {
        Request(L"Body", {100, 100});
        mTooltips.Update();
    }
    int updates = 0;
    while (!mTooltips.mTooltips.empty() && updates < 100) {
        mTooltips.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 25);
}

TEST_F(TooltipManagerTest, MovingThePointAddsASecondTooltipWhileTheFirstFades)
{
    for (int update = 0; update < 30; ++update) {
        Request(L"Body", {100, 100});
        mTooltips.Update();
    }
    for (int update = 0; update < 10; ++update) {
        Request(L"Body", {101, 100}, 20);
        mTooltips.Update();
    }
    ASSERT_EQ(mTooltips.mTooltips.size(), 2u);
    EXPECT_NEAR(mTooltips.mTooltips[0].mFadeLevel, 0.6f, 1e-4);
    EXPECT_EQ(mTooltips.mTooltips[1].mFadeLevel, 0.0f);
    EXPECT_EQ(mTooltips.mTooltips[1].mDelay, 10);
}

TEST_F(TooltipManagerTest, RemovingATooltipStillUpdatesTheOneBehindItInTheSamePass)
{
    // The first waits on a delay and is not requested again, so it goes at
    // its first update; the second takes its slot.
    Request(L"Leaving", {10, 10}, 50);
    mTooltips.Update();
    Request(L"Staying", {20, 20});
    mTooltips.Update();
    ASSERT_EQ(mTooltips.mTooltips.size(), 1u);
    EXPECT_EQ(mTooltips.mTooltips[0].mBody, L"Staying");
    EXPECT_NEAR(mTooltips.mTooltips[0].mFadeLevel, 0.04f, 1e-6);
    EXPECT_FALSE(mTooltips.mTooltips[0].mRequested);
}

TEST_F(TooltipManagerTest, TheFirstRequestOfAnUpdateDecidesTheTitle)
{
    Request(L"Body", {5, 5}, 0, L"First");
    Request(L"Body", {5, 5}, 0, L"Second");
    ASSERT_EQ(mTooltips.mTooltips.size(), 1u);
    EXPECT_EQ(mTooltips.mTooltips[0].mTitle, L"First");
}

TEST_F(TooltipManagerTest, AnOwnerUnderAnOpenDialogAddsNothingAndItsTooltipFades)
{
    mApp.mWidgetManager->AddWidget(&mOwner);
    Request(L"Body", {100, 100});
    mTooltips.Update();
    auto* dialog = new Dialog(nullptr, nullptr, 9, true, L"", L"", L"", Dialog::ButtonMode_None);
    mApp.AddDialog(9, dialog);

    Request(L"Body", {100, 100});
    Request(L"Other", {300, 300});
    EXPECT_EQ(mTooltips.mTooltips.size(), 1u);
    mTooltips.Update();
    mTooltips.Update();
    EXPECT_TRUE(mTooltips.mTooltips.empty());

    mApp.KillDialog(9);
    mApp.mWidgetManager->RemoveWidget(&mOwner);
}

TEST_F(TooltipManagerTest, BoxesArePlacedByDirection)
{
    Image* frame = GetImageById(IMAGE_TOOLTIP);
    ASSERT_NE(frame, nullptr);
    // One title line of 20 pixels, the body 40 below the text's top, one body
    // line of 20: 60 + 75 beats the frame's height less 20 (100).
    const int height = 135;
    ASSERT_GT(height, frame->mHeight - 20);
    const struct {
        int direction, x, y;
    } cases[] = {
        {0, 500 - 200, 300 + 20}, {1, 500 - 200, 300 - height - 20}, {2, 500 + 20, 300 - height / 2},
        {3, 500 - 400 - 20, 300 - height / 2}, {4, 500, 300},
    };
    for (const auto& c : cases) {
        mTooltips.ClearTooltips();
        Request(L"Body", {500, 300}, 0, L"Title", c.direction);
        const Tooltip& tip = mTooltips.mTooltips.at(0);
        EXPECT_EQ(tip.mBoxHeight, height) << "direction " << c.direction;
        EXPECT_EQ(tip.mBoxX, c.x) << "direction " << c.direction;
        EXPECT_EQ(tip.mBoxY, c.y) << "direction " << c.direction;
        EXPECT_EQ(tip.mBoxWidth, 400);
    }
}

TEST_F(TooltipManagerTest, BoxHeightsFollowTheTextWithTheFrameAsMinimum)
{
    const int minimum = GetImageById(IMAGE_TOOLTIP)->mHeight - 20;
    // 320 wide grows to twice that for a long title and wraps at 560
    // pixels: 56 characters a line, three lines for 150.
    const std::wstring longTitle(150, L'x');
    const struct {
        const wchar_t* label;
        std::wstring title, body;
        int extra, height;
    } cases[] = {
        {L"both empty", L"", L"", 0, minimum},
        {L"both empty with extra", L"", L"", 30, minimum + 30},
        {L"title only", L"Title", L"", 0, std::max(minimum, 20 + 75)},
        {L"title and body", L"Title", L"Body", 0, std::max(minimum, 40 + 20 + 75)},
        {L"body only", L"", L"Body", 0, std::max(minimum, 40 + 20 + 75)},
        {L"three-line title, body, extra", longTitle, L"Body", 7, std::max(minimum, 60 + 20 + 75) + 7},
        {L"three-line title, three-line body", longTitle, longTitle, 0, std::max(minimum, 60 + 60 + 75)},
    };
    for (const auto& c : cases) {
        mTooltips.ClearTooltips();
        mTooltips.RequestTooltip(&mOwner, c.title, c.body, {0, 0}, 320, 0, 0, &mFont, &mFont, c.extra, -1);
        EXPECT_EQ(mTooltips.mTooltips.at(0).mBoxHeight, c.height) << std::string(c.label, c.label + wcslen(c.label));
    }
}

TEST_F(TooltipManagerTest, TheBodyStartsFortyUnitsDownOrBelowTheTitlesLastLineAndInsideTheBox)
{
    Testing::RecordingRenderTarget recording(1600, 1200);
    Image& target = recording.mTarget;

    // The body's and the title's last line's baselines.
    auto drawn = [&](const std::wstring& title) {
        mTooltips.ClearTooltips();
        Request(L"Body", {400, 100}, 0, title, 4);
        mFont.mDrawn.clear();
        Graphics g(&target);
        mTooltips.Draw(&g);
        std::pair<int, int> ys{-1, -1};
        for (const auto& d : mFont.mDrawn)
            (d.mText == L"Body" ? ys.first : ys.second) = d.mY;
        return ys;
    };
    // Box top 100, text 30 below it, the body 40 further; a baseline is one
    // ascent lower.
    const int fortyDown = 100 + 30 + 40 + mFont.GetAscent();
    EXPECT_EQ(drawn(L"Title").first, fortyDown);
    EXPECT_EQ(drawn(L"").first, fortyDown);
    // 250 characters wrap at 72 a line (the box grown to twice its 400, less
    // 80, 10 pixels each): four title lines of 20, the body below the fourth.
    const auto [body, lastTitleLine] = drawn(std::wstring(250, L'x'));
    EXPECT_EQ(body, 100 + 30 + 80 + mFont.GetAscent());
    EXPECT_GE(body, lastTitleLine + mFont.GetLineSpacing());
    const Tooltip& tip = mTooltips.mTooltips.at(0);
    EXPECT_LE(body - mFont.GetAscent() + mFont.GetLineSpacing(), tip.mBoxY + tip.mBoxHeight - 40)
        << "the body's line ends inside the frame's inner edge";
}

TEST_F(TooltipManagerTest, ATitleWiderThanTheBoxWidensItToKeepOneLineUpToTwiceItsWidth)
{
    // The box asked for is 400 wide, its text 320: titles of 10-pixel
    // characters, their box and how many lines the title takes.
    const struct {
        int characters, width, lines;
    } cases[] = {
        {20, 400, 1},             // fits as asked
        {38, 380 + 80, 1},        // a name and its count, a little too wide
        {72, 800, 1},             // just fits at twice the width
        {73, 800, 2},             // no wider than twice: it wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        mTooltips.ClearTooltips();
        // Words of 9 characters and a space, so the title can wrap.
        std::wstring title;
        for (int i = 0; i < c.characters; ++i)
            title += i % 10 == 9 ? L' ' : L'x';
        Request(L"Body", {500, 300}, 0, title, 0);
        const Tooltip& tip = mTooltips.mTooltips.at(0);
        EXPECT_EQ(tip.mBoxWidth, c.width);
        EXPECT_EQ(tip.mBoxX, 500 - c.width / 2) << "centred on the point";
        Testing::RecordingRenderTarget recording(1600, 1200);
        Graphics g(&recording.mTarget);
        mFont.mDrawn.clear();
        mTooltips.Draw(&g);
        int titleLines = 0;
        for (const auto& d : mFont.mDrawn)
            titleLines += d.mText != L"Body" ? 1 : 0;
        EXPECT_EQ(titleLines, c.lines);
        EXPECT_EQ(tip.mBodyTop, std::max(40, 20 * c.lines));
    }
}

} // namespace
} // namespace Gliv
