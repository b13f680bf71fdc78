// The text link: its colours and underline as the mouse comes and goes, and
// what it reports to its listener.

#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "framework/HyperlinkWidget.h"
#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Gliv {
namespace {

using Testing::FixedFont;
using Testing::LoggingButtonListener;
using Testing::MakeFilledImage;
using Testing::NearlyEqual;
using Testing::PixelAt;
using ::testing::ElementsAre;

// The link is driven through a WidgetManager or drawn directly, and its effects are read from
// three places: the text log of its font, the pixels of a small image and the log of its listener.
// Draw starts with a fresh image and an empty text log, so a check sees one drawing, while the
// listener log grows through the whole test. The cursor test needs a full app, because the cursor
// is read from there.
constexpr uint32_t kLink = 0xFF2040C0u;
// Pixels hold alpha, red, green and blue from the top byte down, so this is the opaque form of the
// fixture's Color(0xE0, 0x80, 0x20).
constexpr uint32_t kHover = 0xFFE08020u;

class HyperlinkTest : public testing::Test {
protected:
    HyperlinkTest()
    {
        mManager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600));
        mLink.Resize(0, 0, 100, 20);
        mLink.mLabel = L"link";
        // This font ends with the constructor, yet later drawing is still logged through mDrawLog,
        // so the fixture relies on SetFont not holding on to this pointer.
        FixedFont font(&mDrawLog);
        mLink.SetFont(&font);
        mLink.mLinkColor = Color(0x20, 0x40, 0xC0);
        mLink.mHoverColor = Color(0xE0, 0x80, 0x20);
        mManager.AddWidget(&mLink);
    }
    // mLink is destroyed before mManager, so the manager has to let go of it first.
    ~HyperlinkTest() override { mManager.RemoveWidget(&mLink); }

    void Draw()
    {
        mDrawLog.clear();
        // With a fill of 0, a pixel that still reads 0 was not drawn on.
        mTarget = MakeFilledImage(100, 20, 0);
        Graphics g(mTarget.get());
        mLink.Draw(&g);
    }

    std::vector<std::string> mLog;
    std::vector<std::string> mDrawLog;
    LoggingButtonListener mListener{&mLog};
    WidgetManager mManager{nullptr};
    HyperlinkWidget mLink{9, &mListener};
    std::unique_ptr<MemoryImage> mTarget;
};

TEST_F(HyperlinkTest, DrawsTheCentredLabelUnderlinedInTheLinkColour)
{
    mLink.mUnderlineThickness = 2;
    Draw();
    // Four 7-pixel letters centred in 100: x 36; baseline (20 + 10) / 2 - 1.
    EXPECT_THAT(mDrawLog, ElementsAre("Text link at 36,14 32,64,192,255"));
    // Two underline rows from the baseline plus the gap of 3.
    for (int y : {17, 18}) {
        EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 36, y), kLink)) << y;
        EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 63, y), kLink)) << y;
        // The line is as wide as the label, 4 * 7 = 28 pixels from 36 to 63, so the columns on
        // either side stay empty.
        EXPECT_EQ(PixelAt(*mTarget, 35, y), 0u) << y;
        EXPECT_EQ(PixelAt(*mTarget, 64, y), 0u) << y;
    }
    EXPECT_EQ(PixelAt(*mTarget, 36, 16), 0u);
    EXPECT_EQ(PixelAt(*mTarget, 36, 19), 0u);
}

TEST_F(HyperlinkTest, HoverRecoloursAndRedrawsAndTheClickIsReported)
{
    // Cleared first, so the flag seen below comes from the mouse move.
    mLink.mDirty = false;
    mManager.MouseMove(50, 10);
    EXPECT_TRUE(mLink.mDirty);
    Draw();
    EXPECT_THAT(mDrawLog, ElementsAre("Text link at 36,14 224,128,32,255"));
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 40, 17), kHover));

    mManager.MouseDown(50, 10, 1);
    mManager.MouseUp(50, 10, 1);
    // This point lies outside the 100 by 20 link, which brings back the link colour and logs
    // "Leave 9".
    mManager.MouseMove(300, 300);
    Draw();
    EXPECT_THAT(mDrawLog, ElementsAre("Text link at 36,14 32,64,192,255"));
    EXPECT_THAT(mLog, ElementsAre("Enter 9", "Move 50,10 9", "PressCount 1 9", "Press 9", "Depress 9",
                                  "Leave 9"));
}

TEST_F(HyperlinkTest, MakesItsOwnFontWhenGivenNone)
{
    HyperlinkWidget bare(1, nullptr);
    bare.Resize(0, 0, 50, 20);
    bare.mLabel = L"x";
    auto target = MakeFilledImage(50, 20, 0);
    Graphics g(target.get());
    bare.Draw(&g);
    ASSERT_NE(bare.mFont, nullptr);
    EXPECT_GT(bare.mFont->StringWidth(L"x"), 0);
}

class QuietApp : public GlivAppBase {
public:
    QuietApp() { mSingleInstance = false; }
};

TEST(HyperlinkInApp, ShowsTheHandCursorWhileTheMouseIsOverIt)
{
    // Folders and clock are declared before the app so that they outlive it.
    Testing::ScopedHostFolders folders;
    Testing::ManualClock clock;
    Testing::ScopedClock scopedClock(&clock);
    QuietApp app;
    WidgetManager& manager = *app.mWidgetManager;
    manager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600));
    HyperlinkWidget link(2, nullptr);
    link.Resize(100, 100, 80, 20);
    manager.AddWidget(&link);
    manager.MouseMove(120, 110);
    EXPECT_EQ(app.GetCursor(), 1);
    manager.MouseMove(10, 10);
    EXPECT_EQ(app.GetCursor(), 0);
    // The link is destroyed before the app that owns the manager, so it must be taken out here.
    manager.RemoveWidget(&link);
}

} // namespace
} // namespace Gliv
