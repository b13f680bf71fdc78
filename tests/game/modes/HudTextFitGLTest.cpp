// Text the side panels and frames print must stay inside the boxes drawn for
// it at every art height: Zen's mantra in the channel of the frame under the
// board and large enough to read, Lightning's score in its window, no empty
// box left where Zen keeps no clock, and Zen's first tip over none of it. Each is drawn through OpenGL on the built data over black,
// and the lit pixels are held to the box.

#include "foundation/CurvedVal.h"
#include "foundation/EncodingParser.h"
#include "game/GameGLScene.h"
#include "game/app/OrvoButton.h"
#include "game/dialogs/TooltipManager.h"
#include "game/modes/AffirmationReader.h"
#include "game/modes/SpeedBoard.h"
#include "game/modes/ZenBoard.h"
#include "game/modes/ZenIntroDialog.h"
#include "game/profile/Profile.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Where the art puts a box, in design units (1200 a screen high).
struct DesignBox {
    double mX, mY, mWidth, mHeight;
};

// The screen is 1920 design units wide; each art height draws it whole.
struct ArtHeight {
    int mArt;
    int mWidth;
};
constexpr ArtHeight kArtHeights[] = {{600, 960}, {768, 1229}, {1200, 1920}};

// The lit pixels of a picture: their bounding box, and how many of them fall
// outside a box.
struct LitPixels {
    int mCount = 0;
    int mOutside = 0;
    int mLeft = 1 << 30, mTop = 1 << 30, mRight = -1, mBottom = -1;
};

bool IsLit(std::uint32_t pixel)
{
    // A glow's faint fringe counts too: a box is for all that is drawn.
    return (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) > 24;
}

class HudTextFitGLTest : public Testing::GLSceneSuite<1920, 1920>, public testing::WithParamInterface<ArtHeight> {
protected:
    void SetUp() override
    {
        const ArtHeight art = GetParam();
        SetUpScene({.width = art.mWidth,
                    .height = art.mArt,
                    .backBufferHeight = art.mWidth,
                    .artRes = art.mArt,
                    .serveResources = true});
    }

    void PrepareApp() override
    {
        CurvedVal::SetUpdateCounter(&mCurveClock);
        mApp.mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
    }

    void TearDown() override
    {
        mApp.KillDialog(ZenIntroDialog::kDialogId, true, true);
        mApp.ProcessSafeDeleteWidgets();
        mZen.reset();
        mSpeed.reset();
        CurvedVal::SetUpdateCounter(nullptr);
        TearDownScene();
    }

    double Scale() const { return GetParam().mArt / 1200.0; }

    LitPixels Measure(const Testing::ScenePicture& picture, const DesignBox& box) const
    {
        const double s = Scale();
        const double left = box.mX * s;
        const double top = box.mY * s;
        const double right = (box.mX + box.mWidth) * s;
        const double bottom = (box.mY + box.mHeight) * s;
        LitPixels lit;
        for (int y = 0; y < picture.mHeight; ++y)
            for (int x = 0; x < picture.mWidth; ++x) {
                if (!IsLit(picture.At(x, y)))
                    continue;
                ++lit.mCount;
                // A pixel counts as inside when it overlaps the box at all.
                if (x + 1 <= left || x >= right || y + 1 <= top || y >= bottom)
                    ++lit.mOutside;
                lit.mLeft = std::min(lit.mLeft, x);
                lit.mRight = std::max(lit.mRight, x);
                lit.mTop = std::min(lit.mTop, y);
                lit.mBottom = std::max(lit.mBottom, y);
            }
        return lit;
    }

    // The pixels where two pictures differ, lit; the rest black.
    static Testing::ScenePicture Difference(const Testing::ScenePicture& a, const Testing::ScenePicture& b)
    {
        Testing::ScenePicture d = a;
        for (size_t i = 0; i < d.mPixels.size(); ++i)
            d.mPixels[i] = a.mPixels[i] == b.mPixels[i] ? 0xFF000000u : 0xFFFFFFFFu;
        return d;
    }

    ZenBoard& Zen()
    {
        mZen = std::make_unique<ZenBoard>();
        mZen->Resize(0, 0, GetParam().mWidth, GetParam().mArt);
        mZen->mRand.Seed(5);
        mZen->Reset();
        mZen->FillInBlanks(false);
        for (int tick = 0; tick < 3000 && !mZen->IsBoardStill(); ++tick) {
            ++mCurveClock;
            mZen->Update();
        }
        return *mZen;
    }

    // A seeded Lightning board fitted to this case's screen.
    void StartSpeedBoard()
    {
        mSpeed = std::make_unique<SpeedBoard>();
        mSpeed->Resize(0, 0, GetParam().mWidth, GetParam().mArt);
        mSpeed->mRand.Seed(11);
        mSpeed->Reset();
    }

    int mCurveClock = 0;
    std::unique_ptr<ZenBoard> mZen;
    std::unique_ptr<SpeedBoard> mSpeed;
};

// Every mantra the game ships, in its own words; the single words flashed
// past only with the subliminal ones.
std::vector<std::wstring> ShippedMantras(bool withSubliminal = true)
{
    std::vector<std::wstring> mantras;
    for (const char* name : {"calm.txt", "confidence.txt", "gratitude.txt"}) {
        std::ifstream in(std::string(GAME_DATA_DIR) + "/affirmations/" + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EncodingParser parser;
        parser.SetStringSource(std::wstring(bytes.begin(), bytes.end()));
        AffirmationFile file;
        ReadAffirmations(parser, &file);
        mantras.insert(mantras.end(), file.mAffirmations.begin(), file.mAffirmations.end());
        if (withSubliminal)
            mantras.insert(mantras.end(), file.mSubliminalAffirmations.begin(),
                           file.mSubliminalAffirmations.end());
    }
    return mantras;
}

TEST_P(HudTextFitGLTest, ZenLeavesNoEmptyBoxWhereOtherModesKeepTheirClock)
{
    ZenBoard& board = Zen();
    ASSERT_GT(board.GetHudAlpha(), 0.99f);
    const Testing::ScenePicture hud = RenderScene([&](Graphics& g) { board.DrawHUD(&g); });
    const double panelX = board.GetSidePanelX();
    ASSERT_GT(Measure(hud, {panelX - 210, 0, 420, 1200}).mCount, 0) << "the panel draws its score and necklace";
    // The side panel's clock box stood under the score, 420 wide, from 625 to
    // 775 down the screen.
    const LitPixels clockBox = Measure(hud, {panelX - 210, 625, 420, 150});
    EXPECT_EQ(clockBox.mCount - clockBox.mOutside, 0) << "something is drawn where the clock stood";
}

TEST_P(HudTextFitGLTest, TheLongestMantraStaysInsideTheChannelUnderTheBoard)
{
    std::vector<std::wstring> mantras = ShippedMantras();
    ASSERT_FALSE(mantras.empty());
    // A player's line may be longer than ours: it shrinks to fit as well.
    mantras.push_back(L"I let every long and winding thought drift by like clouds over a wide and quiet sea.");
    ZenBoard& board = Zen();
    Profile* profile = mApp.mProfile;
    profile->MantraOn = true;
    profile->MantraSubliminal = false;
    // Halfway through its showing a line is at full strength.
    board.mAffirmationProgress = 0.45f;
    // The channel of the frame under the board: the bar's rectangle.
    const TRect<int> bar = board.GetLevelBarRect();
    const DesignBox channel{static_cast<double>(bar.mX), static_cast<double>(bar.mY),
                            static_cast<double>(bar.mWidth), static_cast<double>(bar.mHeight)};
    board.mAffirmationText.clear();
    const Testing::ScenePicture without = RenderWidget(board);
    for (const std::wstring& mantra : mantras) {
        SCOPED_TRACE(testing::Message() << std::string(mantra.begin(), mantra.end()));
        board.mAffirmationText = mantra;
        const LitPixels lit = Measure(Difference(RenderWidget(board), without), channel);
        ASSERT_GT(lit.mCount, 0) << "the mantra is drawn";
        EXPECT_EQ(lit.mOutside, 0) << "pixels at x " << lit.mLeft << ".." << lit.mRight << ", y " << lit.mTop
                                   << ".." << lit.mBottom;
        EXPECT_LE(lit.mRight - lit.mLeft + 1, static_cast<int>(channel.mWidth * Scale()) + 1);
    }
}

// The lowest a mantra's letters may stand and still be read at a glance, in
// window pixels: a capital's height in the smallest text the game writes.
constexpr int kReadableLetterHeight = 9;

TEST_P(HudTextFitGLTest, EveryShippedMantraIsTallEnoughToRead)
{
    // The lines written in the channel; each has a capital or a tall letter.
    const std::vector<std::wstring> mantras = ShippedMantras(false);
    ASSERT_FALSE(mantras.empty());
    ZenBoard& board = Zen();
    mApp.mProfile->MantraOn = true;
    mApp.mProfile->MantraSubliminal = false;
    board.mAffirmationProgress = 0.45f;
    board.mAffirmationText.clear();
    const Testing::ScenePicture without = RenderWidget(board);
    for (const std::wstring& mantra : mantras) {
        SCOPED_TRACE(std::string(mantra.begin(), mantra.end()));
        board.mAffirmationText = mantra;
        const Testing::ScenePicture with = RenderWidget(board);
        // The letters proper, bright white, not the rim's fringe.
        int top = 1 << 30, bottom = -1;
        for (int y = 0; y < with.mHeight; ++y)
            for (int x = 0; x < with.mWidth; ++x) {
                const std::uint32_t p = with.At(x, y);
                if (p != without.At(x, y) && (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_GE(bottom, top) << "the mantra is drawn";
        EXPECT_GE(bottom - top + 1, kReadableLetterHeight);
    }
}

TEST_P(HudTextFitGLTest, ZensFirstTipPointsAtItsButtonAndCoversNoButtonNorPanel)
{
    TooltipManager tips;
    mApp.mFactories.mRequestTooltip = [&tips](Widget* owner, const std::wstring& title, const std::wstring& body,
                                              const TPoint<int>& anchor, int width, int arrowDirection, int delay,
                                              int extraHeight, int color) {
        tips.RequestTooltip(owner, title, body, anchor, width, arrowDirection, delay, nullptr, nullptr,
                            extraHeight, color);
    };
    ZenBoard& board = Zen();
    // A game started from the menu makes its buttons at its start.
    board.CreateButtons();
    // The tip comes once the board has stood a while.
    for (int tick = 0; tick < 1000 && tips.mTooltips.empty(); ++tick) {
        ++mCurveClock;
        board.Update();
    }
    mApp.mFactories.mRequestTooltip = nullptr;
    ASSERT_EQ(tips.mTooltips.size(), 1u) << "the new player's tip comes up";
    const Tooltip& tip = tips.mTooltips.front();
    const TRect<int> box(tip.mBoxX, tip.mBoxY, tip.mBoxWidth, tip.mBoxHeight);
    auto overlaps = [](const TRect<int>& a, const TRect<int>& b) {
        return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
    };
    // Its arrow ends on the button it names.
    ASSERT_NE(board.mModeButton, nullptr);
    const OrvoButton& named = *board.mModeButton;
    EXPECT_EQ(named.mLabel, L"ZEN OPTIONS");
    EXPECT_GE(tip.mAnchorX, named.mX);
    EXPECT_LE(tip.mAnchorX, named.mX + named.mWidth);
    EXPECT_GE(tip.mAnchorY, named.mY);
    EXPECT_LE(tip.mAnchorY, named.mY + named.mHeight);
    for (const OrvoButton* button : {board.mHintButton, board.mMenuButton, board.mModeButton}) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(std::string(button->mLabel.begin(), button->mLabel.end()));
        EXPECT_FALSE(overlaps(box, TRect<int>(button->mX, button->mY, button->mWidth, button->mHeight)))
            << "tip at " << box.mX << "," << box.mY << " " << box.mWidth << "x" << box.mHeight;
    }
    // The side panel with the score, and the frames over and under the board
    // with the mantra's channel, are what the HUD draws besides the buttons:
    // none of it lies under the box.
    for (OrvoButton* button : {board.mHintButton, board.mMenuButton, board.mModeButton})
        button->mVisible = false;
    const Testing::ScenePicture hud = RenderScene([&](Graphics& g) {
        board.DrawHUD(&g);
        board.DrawFrame(&g);
    });
    int covered = 0, lit = 0;
    for (int y = 0; y < hud.mHeight; ++y)
        for (int x = 0; x < hud.mWidth; ++x)
            if (IsLit(hud.At(x, y))) {
                ++lit;
                covered += overlaps(box, TRect<int>(x, y, 1, 1)) ? 1 : 0;
            }
    ASSERT_GT(lit, 0) << "the HUD is drawn";
    EXPECT_EQ(covered, 0) << "tip at " << box.mX << "," << box.mY << " " << box.mWidth << "x" << box.mHeight;
}

TEST_P(HudTextFitGLTest, LightningsLargestScoreStaysInsideItsWindow)
{
    StartSpeedBoard();
    ASSERT_GT(mSpeed->GetBoardAlpha(), 0.99f);
    // The plate's window as the art cuts it, its 3-unit rim left to the rim.
    const DesignBox window{92 + 1.5, 165 + 1.5, 300 - 3, 90 - 3};
    for (const int points : {0, 48'250, 999'999, 9'999'999}) {
        SCOPED_TRACE(points);
        mSpeed->mDispPoints = points;
        const LitPixels lit = Measure(RenderScene([&](Graphics& g) { mSpeed->DrawScore(&g); }), window);
        ASSERT_GT(lit.mCount, 0) << "the score is drawn";
        EXPECT_EQ(lit.mOutside, 0) << "pixels at x " << lit.mLeft << ".." << lit.mRight << ", y " << lit.mTop
                                   << ".." << lit.mBottom;
    }
}

TEST_P(HudTextFitGLTest, LightningsStoredTimeSitsInsideItsTubeWithADarkGlow)
{
    StartSpeedBoard();
    ASSERT_GT(mSpeed->GetBoardAlpha(), 0.99f);
    // The tube as the art cuts it: 110 wide from x 131, 322 high from y 290,
    // its glass rim 4 units thick. The time is written on the clear glass
    // between the rims, with room to spare on either side.
    constexpr double kRim = 4;
    constexpr double kMargin = 6;
    const DesignBox room{131 + kRim + kMargin, 290 + kRim, 110 - 2 * (kRim + kMargin), 322 - 2 * kRim};
    const double s = Scale();
    // Over a mid grey the dark glow shows, as it does over the lit tube.
    const Color grey(128, 128, 128);
    auto draw = [&](double textShown) {
        mSpeed->mTimeTextCurve.SetConstant(textShown);
        return RenderScene([&](Graphics& g) {
            g.SetColor(grey);
            g.FillRect(0, 0, GetParam().mWidth, GetParam().mArt);
            mSpeed->DrawLightningHUD(&g);
        });
    };
    auto brightness = [](std::uint32_t p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF); };
    // The first picture of a new board loads what it draws: it is not
    // compared.
    draw(1);
    for (const double energy : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(testing::Message() << "energy " << energy);
        mSpeed->mEnergyCurve.SetConstant(energy);
        const Testing::ScenePicture without = draw(0);
        const Testing::ScenePicture with = draw(1);
        int changed = 0, outside = 0, darker = 0, lighter = 0;
        int left = 1 << 30, right = -1;
        for (int y = 0; y < with.mHeight; ++y)
            for (int x = 0; x < with.mWidth; ++x) {
                const int before = static_cast<int>(brightness(without.At(x, y)));
                const int after = static_cast<int>(brightness(with.At(x, y)));
                if (std::abs(after - before) <= 12)
                    continue;
                ++changed;
                darker += after < before - 90;
                lighter += after > before + 90;
                left = std::min(left, x);
                right = std::max(right, x);
                if (x < room.mX * s || x + 1 > (room.mX + room.mWidth) * s || y < room.mY * s ||
                    y + 1 > (room.mY + room.mHeight) * s)
                    ++outside;
            }
        ASSERT_GT(changed, 0) << "the stored time is drawn";
        EXPECT_EQ(outside, 0) << "drawn at x " << left << ".." << right << " for the room's "
                              << room.mX * s << ".." << (room.mX + room.mWidth) * s;
        EXPECT_GT(lighter, 0) << "the letters are light";
        EXPECT_GT(darker, changed / 10) << "a dark glow rings them";
    }
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, HudTextFitGLTest, testing::ValuesIn(kArtHeights),
                         [](const testing::TestParamInfo<ArtHeight>& info) {
                             return "Art" + std::to_string(info.param.mArt);
                         });

} // namespace
} // namespace Gliv
