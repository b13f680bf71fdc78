// The relic's grey copies made under a budget, its drawing origin, effect
// clean-up and state tests, and the quest map's camera and next-button glow.

#include "MenuTestSupport.h"
#include "StubBoard.h"

#include "framework/ButtonWidget.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/menus/BorderEffect.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/QuestObject.h"
#include "game/menus/StreamerEffect.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "particles/PIEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

// Tests relics and the quest map by setting their members directly, calling one method and reading
// the members back, with no update loop running. The grey conversion is first held against pixel
// values worked out by hand. The relic tests then use one whole pass of that same conversion as
// the reference for copies built up in slices. Each fixture owns its own title screen application,
// turns 3D off, and frees the relic or map under test in TearDown, while that application is still
// alive.
constexpr std::uint32_t Argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

TEST(GreyPixelTest, PaleAndDarkCopiesOfKnownPixels) {
    struct Case {
        std::uint32_t in;
        int pale;
        int dark;
    };
    // The pale copy doubles the grey and takes a square root, so 128 reaches the top of the range
    // and gives 255. The dark copy multiplies by 1.1 and raises to the fourth power: 128 becomes
    // 140, and pow(140 / 255, 4) x 255 is 23. White passes the range in both and must stop at 255
    // instead of wrapping.
    const Case cases[] = {
        {Argb(0x80, 128, 128, 128), 255, 23},
        {Argb(0xFF, 255, 255, 255), 255, 255},
        {Argb(0x10, 0, 0, 0), 0, 0},
        // Green alone: pale int(sqrt(118 / 255) x 255) = 173, dark int(pow(64 / 255, 4) x 255) = 1.
        {Argb(0xC0, 0, 100, 0), 173, 1},
    };
    const int n = static_cast<int>(std::size(cases));
    MemoryImage source;
    source.Create(n, 1);
    for (int i = 0; i < n; ++i)
        source.GetBits()[i] = cases[i].in;
    MemoryImage pale;
    MemoryImage dark;
    pale.Create(n, 1);
    dark.Create(n, 1);
    QuestObject::GreyPixelRange(&source, &pale, 2.0f, 0.5f, 0.0f, 1.0f);
    QuestObject::GreyPixelRange(&source, &dark, 1.1f, 4.0f, 0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // Alpha must come through unchanged. The rows use different alphas, so a copy that forced
        // one value would fail.
        const std::uint32_t alpha = cases[i].in & 0xFF000000u;
        EXPECT_EQ(pale.GetBits()[i], alpha | Argb(0, cases[i].pale, cases[i].pale, cases[i].pale));
        EXPECT_EQ(dark.GetBits()[i], alpha | Argb(0, cases[i].dark, cases[i].dark, cases[i].dark));
    }

    // A slice converts only its own pixels: [0.25, 0.75) of four is 1 and 2.
    MemoryImage slice;
    // The slice must start as all zeros, because a zero below means the pixel was never written.
    slice.Create(n, 1);
    QuestObject::GreyPixelRange(&source, &slice, 2.0f, 0.5f, 0.25f, 0.75f);
    EXPECT_EQ(slice.GetBits()[0], 0u);
    EXPECT_NE(slice.GetBits()[1], 0u);
    // This source pixel is black, but its kept alpha of 0x10 still makes the converted word
    // non-zero.
    EXPECT_NE(slice.GetBits()[2], 0u);
    EXPECT_EQ(slice.GetBits()[3], 0u);
}

// The title screen's application with relic 0's picture loaded and bound.
class RelicFixture : public testing::Test {
protected:
    // Order matters: the picture is loaded, then bound to its id, and only then can it be fetched
    // by that id.
    void SetUp() override {
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        mApp.m3D = false;
        ASSERT_NE(mData.mResources->LoadImage("IMAGE_QUESTOBJECT_QUESTOBJECT1_OBJECT").GetImage(), nullptr);
        ASSERT_TRUE(BindResourceById(mData.mResources.get(), IMAGE_QUESTOBJECT_QUESTOBJECT1_OBJECT));
        mRelicImage = GetImageById(IMAGE_QUESTOBJECT_QUESTOBJECT1_OBJECT);
        ASSERT_NE(mRelicImage, nullptr);
        mRelic = std::make_unique<QuestObject>(nullptr, 0, 3);
        // Greying alone is under test: the ghost's effects have no part in it.
        mRelic->ClearEffects(true, true, true, true);
    }

    void TearDown() override { mRelic.reset(); }

    // The copy a single whole conversion makes.
    std::vector<std::uint32_t> WholeCopy(float brightness, float gamma) {
        MemoryImage copy;
        copy.Create(mRelicImage->GetWidth(), mRelicImage->GetHeight());
        QuestObject::GreyPixelRange(mRelicImage, &copy, brightness, gamma, 0.0f, 1.0f);
        const std::uint32_t* bits = copy.GetBits();
        return std::vector<std::uint32_t>(bits, bits + mRelicImage->GetWidth() * mRelicImage->GetHeight());
    }

    static std::vector<std::uint32_t> Bits(MemoryImage* image) {
        const std::uint32_t* bits = image->GetBits();
        return std::vector<std::uint32_t>(bits, bits + image->GetWidth() * image->GetHeight());
    }

    Testing::TitleTestData mData;
    // A reference into mData, so mData has to stay declared before it.
    Testing::TitleTestApp& mApp = mData.mApp;
    // Borrowed from the loaded resources; the fixture never deletes it.
    Image* mRelicImage = nullptr;
    std::unique_ptr<QuestObject> mRelic;
};

// Budget and progress share one unit, where 1 is a whole picture. A step of 0.05 is spent entirely
// on the pale copy, so nothing is returned and the dark copy is not even created yet.
TEST_F(RelicFixture, SmallBudgetsMakeThePaleCopyAndCommitItOnce) {
    EXPECT_EQ(mRelic->MakeGreyImages(0.05f), 0.0f);
    ASSERT_NE(mRelic->mPaleImage, nullptr);
    EXPECT_EQ(mRelic->mDarkImage, nullptr);
    EXPECT_FLOAT_EQ(mRelic->mPaleProgress, 0.05f);
    EXPECT_EQ(mRelic->mPaleImage->GetWidth(), mRelicImage->GetWidth());
    EXPECT_EQ(mRelic->mPaleImage->GetHeight(), mRelicImage->GetHeight());
    EXPECT_TRUE(mRelic->mPaleImage->mWantPurge);
    // Together with the call above this makes 19 steps, about 0.95 of the picture, which leaves
    // the copy one step short.
    for (int i = 1; i < 19; ++i)
        mRelic->MakeGreyImages(0.05f);
    EXPECT_LT(mRelic->mPaleProgress, 1.0f);
    EXPECT_TRUE(mRelic->mPaleImage->mCommitPending);
    mRelic->MakeGreyImages(0.05f);
    // Compared exactly on purpose: twenty rounded additions of 0.05 need not add up to 1, yet a
    // finished copy must read exactly 1.
    EXPECT_EQ(mRelic->mPaleProgress, 1.0f);
    EXPECT_FALSE(mRelic->mPaleImage->mCommitPending);
    // Neighbouring slices must meet without a gap, or some pixel would differ from the single
    // pass.
    EXPECT_EQ(Bits(mRelic->mPaleImage), WholeCopy(2.0f, 0.5f));

    // The finished copy is left alone; the budget goes to the dark one.
    const int version = mRelic->mPaleImage->mBitsVersion;
    EXPECT_EQ(mRelic->MakeGreyImages(0.05f), 0.0f);
    EXPECT_EQ(mRelic->mPaleImage->mBitsVersion, version);
    EXPECT_FALSE(mRelic->mPaleImage->mCommitPending);
    ASSERT_NE(mRelic->mDarkImage, nullptr);
    EXPECT_GT(mRelic->mDarkProgress, 0.04f);
}

TEST_F(RelicFixture, LargeBudgetFinishesBothCopies) {
    // Each copy costs 1, so 10 - 1 - 1 leaves 8 for the caller to spend elsewhere.
    EXPECT_FLOAT_EQ(mRelic->MakeGreyImages(10.0f), 8.0f);
    ASSERT_NE(mRelic->mPaleImage, nullptr);
    ASSERT_NE(mRelic->mDarkImage, nullptr);
    EXPECT_EQ(mRelic->mPaleProgress, 1.0f);
    EXPECT_EQ(mRelic->mDarkProgress, 1.0f);
    EXPECT_FALSE(mRelic->mDarkImage->mCommitPending);
    EXPECT_EQ(Bits(mRelic->mDarkImage), WholeCopy(1.1f, 4.0f));
    // Nothing is left to do.
    EXPECT_FLOAT_EQ(mRelic->MakeGreyImages(0.5f), 0.5f);

    // Progress has to return to 0 along with the pictures, since 1 stands for a finished copy.
    mRelic->FreeGreyImages();
    EXPECT_EQ(mRelic->mPaleImage, nullptr);
    EXPECT_EQ(mRelic->mDarkImage, nullptr);
    EXPECT_EQ(mRelic->mPaleProgress, 0.0f);
    EXPECT_EQ(mRelic->mDarkProgress, 0.0f);
}

TEST_F(RelicFixture, NoBudgetOrNoPictureMakesNothing) {
    // A zero or negative budget comes back as it was given, not clamped, and no picture is
    // allocated.
    for (float budget : {0.0f, -0.25f}) {
        EXPECT_EQ(mRelic->MakeGreyImages(budget), budget);
        EXPECT_EQ(mRelic->mPaleImage, nullptr);
        EXPECT_EQ(mRelic->mPaleProgress, 0.0f);
    }
    // A picture that did not load leaves the budget to the other relics.
    mRelic->mInfo.mImageId = -1;
    EXPECT_EQ(mRelic->MakeGreyImages(10.0f), 10.0f);
    EXPECT_EQ(mRelic->mPaleImage, nullptr);
    EXPECT_EQ(mRelic->mDarkImage, nullptr);
    Graphics g(nullptr);
    // With no picture there is no size or offset to work from, so the translation must stay
    // untouched.
    mRelic->TranslateToRelic(&g);
    EXPECT_EQ(g.mTransX, 0.0f);
    EXPECT_EQ(g.mTransY, 0.0f);
}

TEST_F(RelicFixture, TranslateToRelicFindsTheTopLeftCorner) {
    const int id = mRelic->mInfo.mImageId;
    for (int art : {1200, 600}) {
        SCOPED_TRACE(art);
        mApp.mArtRes = art;
        Graphics g(nullptr);
        // Starting away from zero shows that the relic's origin is added to the current
        // translation and does not replace it.
        g.Translate(10, 20);
        mRelic->TranslateToRelic(&g);
        // Offsets are in units of the 1200 art and are scaled down, while the picture's size is
        // used as loaded. Multiplying before dividing matters in whole numbers: at art 600 a
        // difference of 301 becomes 150, whereas 600 / 1200 alone would be 0. Taking off half the
        // size goes from the centre to the corner.
        const int x = (mRelic->mInfo.mOffsetA.mX - GetImageOffsetXById(id)) * art / 1200 - mRelicImage->GetWidth() / 2;
        const int y = (mRelic->mInfo.mOffsetA.mY - GetImageOffsetYById(id)) * art / 1200 - mRelicImage->GetHeight() / 2;
        EXPECT_EQ(g.mTransX, 10.0f + x);
        EXPECT_EQ(g.mTransY, 20.0f + y);
    }
    mApp.mArtRes = 1200;
}

TEST_F(RelicFixture, StateTests) {
    struct Case {
        int state;
        int done;
        bool orbs;
        bool busy;
        bool wantsGrey;
    };
    // In these rows a relic is busy in states 1 and 3, or in any state while it has orbs. Grey
    // copies are wanted in states 1 and 2, and in state 0 at a done count of 3 but not at 2 or 4.
    // Orbs do not affect that second answer.
    const Case cases[] = {
        {0, 2, false, false, false}, {0, 3, false, false, true}, {0, 4, false, false, false},
        {0, 3, true, true, true},    {1, 4, false, true, true},  {2, 5, false, false, true},
        {3, 8, false, true, false},  {4, 8, false, false, false}, {4, 8, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.done << " " << c.orbs);
        mRelic->mState = c.state;
        mRelic->mDoneCount = c.done;
        if (c.orbs) {
            mRelic->mFloatyOrbs.push_back(new FloatyOrb());
            mRelic->mFloatyOrbs.back()->mEffect = new PIEffect();
        }
        EXPECT_EQ(mRelic->IsBusy(), c.busy);
        EXPECT_EQ(mRelic->WantsGreyImages(), c.wantsGrey);
        // The orbs must go before the next row, or a row without orbs would still report busy.
        DeleteFloatyOrbs(mRelic->mFloatyOrbs);
        EXPECT_TRUE(mRelic->mFloatyOrbs.empty());
    }
}

TEST_F(RelicFixture, ClearEffectsEmptiesTheChosenLists) {
    const float point[2] = {0, 0};
    // Clears everything first so that entries kept by one row do not add to the next row's counts.
    const auto fill = [&] {
        mRelic->ClearEffects(true, true, true, true);
        mRelic->mBorders1.push_back(new BorderEffect(point, point, 1));
        mRelic->mBorders2.push_back(new BorderEffect(point, point, 1));
        mRelic->mBorders2.push_back(new BorderEffect(point, point, 1));
        mRelic->mStreamers1.push_back(new StreamerEffect());
        mRelic->mStreamers2.push_back(new StreamerEffect());
    };
    struct Case {
        bool first, second, streamers, borders;
        size_t borders1, borders2, streamers1, streamers2;
    };
    // The first two flags pick the set and the last two pick the kind; a list is emptied only when
    // both of its flags are on. In the first row, set 1 loses its border and streamer while set 2
    // keeps its 2 borders and 1 streamer.
    const Case cases[] = {
        {true, false, true, true, 0, 2, 0, 1},   {false, true, false, true, 1, 0, 1, 1},
        {true, true, true, false, 1, 2, 0, 0},   {true, true, false, false, 1, 2, 1, 1},
        {false, false, true, true, 1, 2, 1, 1},  {true, true, true, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << c.second << c.streamers << c.borders);
        fill();
        mRelic->ClearEffects(c.first, c.second, c.streamers, c.borders);
        EXPECT_EQ(mRelic->mBorders1.size(), c.borders1);
        EXPECT_EQ(mRelic->mBorders2.size(), c.borders2);
        EXPECT_EQ(mRelic->mStreamers1.size(), c.streamers1);
        EXPECT_EQ(mRelic->mStreamers2.size(), c.streamers2);
    }
}

using Testing::StubBoard;

class QuestMapViewTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        mApp.m3D = false;
        mMenu = std::make_unique<QuestMenu>();
    }

    // The menu goes first, so widgets queued for deletion as it is destroyed are still handled by
    // the call after it.
    void TearDown() override {
        mMenu.reset();
        mApp.ProcessSafeDeleteWidgets();
    }

    Testing::TitleTestData mData;
    Testing::TitleTestApp& mApp = mData.mApp;
    std::unique_ptr<QuestMenu> mMenu;
};

TEST_F(QuestMapViewTest, CameraRisesWithTheShiftAndTurnsWithTheScroll) {
    const auto eyeHeight = [this](double shift) {
        mMenu->mVerticalShift.SetConstant(shift);
        mMenu->mScroll = 0.0;
        // With no graphics passed, the camera takes its shape from the screen. The scroll is
        // zeroed above so that only the shift affects the height.
        mMenu->PlaceCamera(nullptr);
        return mMenu->mCamera.mOrigin.z;
    };
    EXPECT_NEAR(eyeHeight(0.0), 0.25, 1e-6);
    EXPECT_NEAR(eyeHeight(1.0), 2.55, 1e-6);
    // Stepped back from the eye, looking along +y, and tilted up to the target.
    EXPECT_NEAR(mMenu->mCamera.mOrigin.y, -0.75, 1e-6);
    EXPECT_NEAR(mMenu->mCamera.mXAxis.x, 1.0, 1e-6);

    // The shift is still 1 from the last height check and would tilt the view, so it is reset
    // before the two directions are compared.
    mMenu->mVerticalShift.SetConstant(0.0);
    mMenu->PlaceCamera(nullptr);
    const GlivVector3 straight = mMenu->mCamera.mZAxis;
    mMenu->mScroll = 2.0;
    mMenu->PlaceCamera(nullptr);
    const GlivVector3 turned = mMenu->mCamera.mZAxis;
    // A turn of -90 degrees about z: (x, y) becomes (y, -x).
    EXPECT_NEAR(turned.x, straight.y, 1e-6);
    EXPECT_NEAR(turned.y, -straight.x, 1e-6);
    EXPECT_NEAR(turned.z, straight.z, 1e-6);
    // The eye circles with the view: by the same rule (0, -0.75) becomes (-0.75, 0).
    EXPECT_NEAR(mMenu->mCamera.mOrigin.x, -0.75, 1e-6);
    EXPECT_NEAR(mMenu->mCamera.mOrigin.y, 0.0, 1e-6);

    // The projection follows the screen, or the picture drawn into.
    const float screenAspect = static_cast<float>(mApp.mWidth) / mApp.mHeight;
    EXPECT_NEAR(mMenu->mCamera.mXScale * screenAspect, mMenu->mCamera.mYScale, 1e-5);
    // The vertical field of view is 38.5 degrees, so the scale is 1 / tan(19.25 degrees), about
    // 2.86.
    EXPECT_NEAR(mMenu->mCamera.mYScale, 1.0 / std::tan(38.5 / 2 * std::numbers::pi / 180), 1e-5);
    MemoryImage wide;
    wide.Create(400, 100);
    Graphics g(&wide);
    mMenu->PlaceCamera(&g);
    // A 400 by 100 picture has an aspect of 4, so the horizontal scale is a quarter of the
    // vertical one, whatever the screen's shape.
    EXPECT_NEAR(mMenu->mCamera.mXScale * 4.0f, mMenu->mCamera.mYScale, 1e-5);
    EXPECT_NEAR(mMenu->mCamera.mNear, 0.1, 1e-6);
    EXPECT_NEAR(mMenu->mCamera.mFar, 1000.0, 1e-3);
}

TEST_F(QuestMapViewTest, NextGlowOnlyWhenNothingElseIsGoingOn) {
    // From a map that would show it, each row takes one condition away.
    const auto ready = [this] {
        mMenu->mShowNextGlow = true;
        mMenu->mCurrentRelic = 0;
        // Every relic becomes a ghost first and relic 0 is revealed afterwards; the other order
        // would undo the reveal.
        for (QuestObject* relic : mMenu->mRelics)
            relic->mState = QuestObject::kGhost;
        DeleteFloatyOrbs(mMenu->mRelics[0]->mFloatyOrbs);
        mMenu->mRelics[0]->mDoneCount = 4;
        mMenu->mRelics[0]->mState = QuestObject::kRevealed;
        mMenu->mAnnouncementTicks = 0;
        mMenu->mNavSlide.SetConstant(0.0);
        mMenu->mNextButton->mDisabled = false;
        mApp.mBoard = nullptr;
        mApp.KillDialog(kDialogUnlock);
    };
    ready();
    // Proves the starting state does show the glow. Without this check the rows below could pass
    // for an unrelated reason.
    EXPECT_TRUE(mMenu->CanShowNextGlow());

    StubBoard board("Quest");
    const std::vector<std::pair<const char*, std::function<void()>>> takeAway = {
        {"no new relic", [&] { mMenu->mShowNextGlow = false; }},
        {"relic revealing", [&] { mMenu->mRelics[0]->mState = QuestObject::kRevealing; }},
        {"orb in flight", [&] { mMenu->mRelics[0]->mFloatyOrbs.push_back(new FloatyOrb()); }},
        {"countdown", [&] { mMenu->mAnnouncementTicks = 5; }},
        {"navigation out", [&] { mMenu->mNavSlide.SetConstant(0.5); }},
        {"unlock dialog", [&] { mApp.AddDialog(kDialogUnlock, new Dialog(nullptr, nullptr, kDialogUnlock, false, L"", L"", L"", 0)); }},
        {"board", [&] { mApp.mBoard = &board; }},
        {"all done",
         [&] {
             // Every relic has to reach 8 here; the next call to ready puts relic 0 back to 4.
             for (QuestObject* relic : mMenu->mRelics)
                 relic->mDoneCount = 8;
         }},
        {"next disabled", [&] { mMenu->mNextButton->mDisabled = true; }},
    };
    for (const auto& [name, take] : takeAway) {
        SCOPED_TRACE(name);
        // Restoring before each row keeps the conditions from piling up, so a failure points at
        // the named one.
        ready();
        take();
        EXPECT_FALSE(mMenu->CanShowNextGlow());
    }
    // The board lives on this function's stack, so whichever row runs last, the application must
    // not keep a pointer to it or an open dialog.
    ready();
}

} // namespace
} // namespace Gliv
