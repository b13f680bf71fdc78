// The help, hint, options and mode-unlocked dialogs drawn whole through
// OpenGL at 768-line art, each cropped to its own rectangle, shrunk by
// averaging and held against a committed golden PNG (GLIV_UPDATE_GOLDEN=1
// rewrites them).

#include "DialogTestSupport.h"
#include "UnderLayer.h"

#include "framework/Checkbox.h"
#include "game/GameGLScene.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/HelpWindow.h"
#include "game/dialogs/HintDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/UnlockDialog.h"
#include "game/effects/GoldenPicture.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/GLStats.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class DialogsGoldenGLTest : public Testing::GLSceneSuite<kWidth, kHeight> {
protected:
    // The help dialog's own drawing done plainly, layer by layer: its box,
    // its line, the page over both.
    static void DrawHelpPlainly(Graphics& g, HelpDialog& dialog, Image* page)
    {
        dialog.Dialog::Draw(&g);
        g.SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
        g.SetColor(Color(236, 226, 244));
        g.DrawString(L"Don't show hints", Units(1100), Units(1050));
        g.SetColor(Color(255, 255, 255));
        g.DrawImageBox(dialog.mPageRect, page);
    }

    void SetUp() override
    {
        SetUpScene({.width = kWidth,
                    .height = kHeight,
                    .backBufferHeight = kHeight,
                    .artRes = 768,
                    .loadingThread = false,
                    .serveResources = true});
    }

    void TearDown() override
    {
        for (int id : {18, 19, 21, 39})
            mApp.KillDialog(id, true, true);
        mApp.ProcessSafeDeleteWidgets();
        TearDownScene();
    }

    // Opening zoom over, as the frames run it.
    static void Open(OrvoDialog* dialog)
    {
        for (int i = 0; i < 200 && dialog->mZoomCurve.IsRunning(); ++i)
            dialog->Update();
    }

    // The dialog and its children as a frame draws them, at its place.
    static void DrawWhole(Graphics& g, Dialog* dialog)
    {
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        g.PushState();
        g.Translate(dialog->mX, dialog->mY);
        dialog->DrawAll(&flags, &g);
        g.PopState();
    }

    // The dialog drawn over a dark plain screen, cropped to its rectangle and
    // shrunk by the factor.
    std::vector<std::uint32_t> Render(Dialog* dialog, int factor, int* width, int* height)
    {
        Graphics g(mTarget.get());
        g.SetColor(Color(20, 30, 60, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        DrawWhole(g, dialog);
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        const std::uint32_t* bits = mTarget->mBits.get();
        *width = dialog->mWidth / factor;
        *height = dialog->mHeight / factor;
        std::vector<std::uint32_t> picture(static_cast<size_t>(*width * *height));
        for (int y = 0; y < *height; ++y)
            for (int x = 0; x < *width; ++x) {
                std::uint32_t pixel = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    int sum = 0;
                    for (int dy = 0; dy < factor; ++dy)
                        for (int dx = 0; dx < factor; ++dx) {
                            const int sx = dialog->mX + factor * x + dx;
                            const int sy = dialog->mY + factor * y + dy;
                            sum += static_cast<int>(bits[sy * kWidth + sx] >> shift & 0xFF);
                        }
                    pixel |= static_cast<std::uint32_t>(sum / (factor * factor)) << shift;
                }
                picture[static_cast<size_t>(y * *width + x)] = pixel;
            }
        return picture;
    }

    void ExpectGolden(Dialog* dialog, int factor, const std::string& name)
    {
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> picture = Render(dialog, factor, &width, &height);
        EXPECT_TRUE(Testing::MatchesGoldenPicture(picture, width, height, name));
    }
};

TEST_F(DialogsGoldenGLTest, HelpPageOfClassic)
{
    auto* dialog = new HelpDialog(21, false);
    mApp.AddDialog(dialog);
    Open(dialog);
    int width = 0;
    int height = 0;
    Render(dialog, 4, &width, &height);
    dialog->Update();
    ASSERT_NE(dialog->mHelpWindow, nullptr);
    ASSERT_EQ(dialog->mHelpWindow->mAnims.size(), 3u);
    // Faded in, and the animations a second into their loop.
    for (int i = 0; i < 100; ++i)
        dialog->Update();
    ExpectGolden(dialog, 4, "dialogs/help_classic.png");
}

TEST_F(DialogsGoldenGLTest, TheHelpDialogsBoxIsNotFilledUnderItsOpaquePage)
{
    auto* dialog = new HelpDialog(21, false);
    mApp.AddDialog(dialog);
    Open(dialog);
    Image* page = GetImageById(IMAGE_DIALOG_BLACK_BOX);
    ASSERT_NE(page, nullptr);
    // The dialog's own drawing over a dark plain screen (its page's
    // animations are children, drawn after), and the pixels it wrote.
    const auto draw = [&](const std::function<void(Graphics&)>& drawDialog) {
        Graphics g(mTarget.get());
        g.SetColor(Color(20, 30, 60, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        mDevice->Flush(1);
        GLSampleCounter samples;
        samples.Begin();
        g.PushState();
        g.Translate(dialog->mX, dialog->mY);
        drawDialog(g);
        g.PopState();
        mDevice->Flush(2);
        const std::uint64_t written = samples.End();
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        return std::make_pair(std::vector<std::uint32_t>(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight),
                              written);
    };
    const auto [shown, written] = draw([&](Graphics& g) { dialog->Draw(&g); });
    // The same drawn plainly: the dialog's box, its line, the page over both.
    const auto [plain, plainWritten] = draw([&](Graphics& g) {
        DrawHelpPlainly(g, *dialog, page);
    });
    int differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        differing += (shown[i] & 0xFFFFFFu) != (plain[i] & 0xFFFFFFu) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // The page's middle is filled once, not over the dialog's box: the
    // dialog and its page write about one screen.
    const double screens = static_cast<double>(written) / (kWidth * kHeight);
    EXPECT_GT(plainWritten, written + dialog->mPageRect.mWidth * dialog->mPageRect.mHeight / 2);
    EXPECT_LE(screens, 1.1);
}

// The area the help dialog says it covers wholly: drawn over bright stripes
// or over black, its pixels there are the same, before the page is up (drawn
// whole) and after (laid from the kept picture); zooming, it says none.
TEST_F(DialogsGoldenGLTest, TheHelpDialogsDeclaredOpaqueAreaHidesAnyScreen)
{
    auto* dialog = new HelpDialog(21, false);
    mApp.AddDialog(dialog);
    TRect<int> area;
    EXPECT_FALSE(dialog->GetOpaqueArea(&area)) << "while it zooms in";
    Open(dialog);
    ASSERT_TRUE(dialog->GetOpaqueArea(&area));
    // Most of the page: all but the box's rim.
    EXPECT_GT(area.mWidth * area.mHeight, dialog->mPageRect.mWidth * dialog->mPageRect.mHeight * 4 / 5);
    const auto draw = [&](bool striped) {
        Graphics g(mTarget.get());
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        if (striped) {
            const Color stripes[] = {Color(255, 0, 255), Color(0, 255, 64), Color(255, 255, 255)};
            for (int x = 0; x < kWidth; x += 4) {
                g.SetColor(stripes[(x / 4) % 3]);
                g.FillRect(x, 0, 4, kHeight);
            }
        }
        g.PushState();
        g.Translate(dialog->mX, dialog->mY);
        dialog->Draw(&g);
        g.PopState();
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        std::vector<std::uint32_t> inside;
        for (int y = area.mY; y < area.mY + area.mHeight; ++y)
            for (int x = area.mX; x < area.mX + area.mWidth; ++x)
                inside.push_back(mTarget->mBits[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFFu);
        return inside;
    };
    EXPECT_EQ(draw(true), draw(false)) << "drawn whole";
    dialog->Update();
    ASSERT_NE(dialog->mKeptPicture.GetImage(), nullptr);
    EXPECT_EQ(draw(true), draw(false)) << "laid from the kept picture";
    dialog->mZoomCurve.SetConstant(0.5);
    EXPECT_FALSE(dialog->GetOpaqueArea(&area)) << "while it zooms out";
}

// Once its page is up, the help dialog's own drawing is laid from its kept
// picture: the picture the plain drawing makes over any screen (bright
// stripes or black, so that the colour it adds and the share of the screen
// it lets through are both held), within a step of rounding, in one draw
// that writes each pixel at most once. The page's animations go on over it.
TEST_F(DialogsGoldenGLTest, TheHelpDialogOnceItsPageIsUpIsLaidFromItsKeptPicture)
{
    auto* dialog = new HelpDialog(21, false);
    mApp.AddDialog(dialog);
    Open(dialog);
    Image* page = GetImageById(IMAGE_DIALOG_BLACK_BOX);
    ASSERT_NE(page, nullptr);
    const auto draw = [&](bool striped, const std::function<void(Graphics&)>& drawDialog) {
        Graphics g(mTarget.get());
        Testing::FillUnderLayer(g, kWidth, kHeight, striped, 32);
        mDevice->Flush(1);
        GLSampleCounter samples;
        samples.Begin();
        const bool counting = IsGLCounting();
        StartGLCounting(false);
        gGLStats = GLStats();
        g.PushState();
        g.Translate(dialog->mX, dialog->mY);
        drawDialog(g);
        g.PopState();
        mDevice->Flush(2);
        const std::uint64_t draws = gGLStats.mDrawCalls;
        if (!counting)
            StopGLCounting();
        const std::uint64_t written = samples.End();
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        return std::make_tuple(std::vector<std::uint32_t>(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight),
                               written, draws);
    };
    // While the page is not up the dialog draws itself whole.
    const auto [early, earlyWritten, earlyDraws] = draw(false, [&](Graphics& g) { dialog->Draw(&g); });
    EXPECT_EQ(dialog->mKeptPicture.GetImage(), nullptr);
    EXPECT_GT(earlyDraws, 2u);
    dialog->Update();
    ASSERT_NE(dialog->mHelpWindow, nullptr);
    ASSERT_NE(dialog->mKeptPicture.GetImage(), nullptr);
    const std::uint64_t area = static_cast<std::uint64_t>(dialog->mWidth) * dialog->mHeight;
    for (const bool striped : {true, false}) {
        SCOPED_TRACE(striped ? "over stripes" : "over black");
        const auto [shown, written, draws] = draw(striped, [&](Graphics& g) { dialog->Draw(&g); });
        // The same drawn plainly: the dialog's box, its line, the page over both.
        const auto [plain, plainWritten, plainDraws] = draw(striped, [&](Graphics& g) {
            DrawHelpPlainly(g, *dialog, page);
        });
        int most = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>(shown[i] >> shift & 0xFF) -
                                               static_cast<int>(plain[i] >> shift & 0xFF)));
        // Each way rounds at its own steps: the plain drawing at every layer, the
        // kept picture at its colour, its share shown and the blend that lays it.
        EXPECT_LE(most, 3);
        EXPECT_EQ(draws, 1u);
        EXPECT_GT(plainDraws, 2u);
        EXPECT_LE(written, area);
    }
}

// Once the page has faded in, its words are laid with the kept picture and
// only the animations and their glows are drawn live: the dialog and its
// page look as when all is drawn plainly (over bright stripes or black, to
// within the picture's rounding) in fewer draws. Zooming out, the dialog is
// drawn plainly and the page draws its words itself again.
TEST_F(DialogsGoldenGLTest, TheHelpPagesWordsAreLaidWithTheKeptPictureOnceFadedIn)
{
    auto* dialog = new HelpDialog(21, false);
    mApp.AddDialog(dialog);
    Open(dialog);
    dialog->mReadyForPage = true;
    for (int i = 0; i < 400 && (dialog->mHelpWindow == nullptr || dialog->mPageFade.IsRunning()); ++i)
        dialog->Update();
    ASSERT_NE(dialog->mHelpWindow, nullptr);
    ASSERT_FALSE(dialog->mPageFade.IsRunning());
    ASSERT_NE(dialog->mKeptPicture.GetImage(), nullptr);
    // The dialog and its page as a frame draws them; no update between
    // frames, so the animations stand at one frame.
    const auto draw = [&](bool striped) {
        Graphics g(mTarget.get());
        Testing::FillUnderLayer(g, kWidth, kHeight, striped, 32);
        mDevice->Flush(1);
        const bool counting = IsGLCounting();
        StartGLCounting(false);
        gGLStats = GLStats();
        DrawWhole(g, dialog);
        mDevice->Flush(2);
        const std::uint64_t draws = gGLStats.mDrawCalls;
        if (!counting)
            StopGLCounting();
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        return std::make_pair(std::vector<std::uint32_t>(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight),
                              draws);
    };
    const auto [shownOverStripes, drawsOverStripes] = draw(true);
    EXPECT_TRUE(dialog->mHelpWindow->mWordsKept);
    const auto [shownOverBlack, drawsOverBlack] = draw(false);
    dialog->mZoomCurve.SetConstant(0.5);
    const auto [zooming, zoomingDraws] = draw(false);
    EXPECT_FALSE(dialog->mHelpWindow->mWordsKept);
    // Without a kept picture all is drawn plainly.
    dialog->mKeptPicture.Drop();
    const auto [zoomingPlain, zoomingPlainDraws] = draw(false);
    EXPECT_EQ(Testing::LargestChannelDifference(zooming, zoomingPlain), 0);
    dialog->mZoomCurve.SetConstant(1.0);
    const auto [plainOverStripes, plainDrawsOverStripes] = draw(true);
    const auto [plainOverBlack, plainDrawsOverBlack] = draw(false);
    EXPECT_FALSE(dialog->mHelpWindow->mWordsKept);
    EXPECT_LE(Testing::LargestChannelDifference(shownOverStripes, plainOverStripes), 3);
    EXPECT_LE(Testing::LargestChannelDifference(shownOverBlack, plainOverBlack), 3);
    // Two descriptions of some lines each, and the title, were many draws.
    EXPECT_LT(drawsOverStripes + 20, plainDrawsOverStripes);
    EXPECT_LT(drawsOverBlack + 20, plainDrawsOverBlack);
}

TEST_F(DialogsGoldenGLTest, HintWithTheDisableBox)
{
    auto* dialog = new HintDialog(L"FLAME GEM",
                                  L"You made a ^FF8800^FLAME GEM^ECE2F4^ by matching 4 Gems in a row. Match it for an "
                                  L"explosion!",
                                  false, true);
    mApp.AddDialog(dialog);
    Open(dialog);
    ExpectGolden(dialog, 2, "dialogs/hint_flame.png");
}

TEST_F(DialogsGoldenGLTest, OptionsInAGame)
{
    mApp.mMusicVolume = 0.6;
    mApp.mSfxVolume = 0.8;
    mApp.mVoiceVolume = 0.3;
    auto* dialog = new OptionsDialog(true);
    mApp.AddDialog(dialog);
    Open(dialog);
    EXPECT_TRUE(dialog->mHighResCheckbox->mChecked);
    ExpectGolden(dialog, 2, "dialogs/options_in_game.png");
}

TEST_F(DialogsGoldenGLTest, UnlockOfIceStorm)
{
    auto* dialog = new UnlockDialog(L"Ice Storm");
    mApp.AddDialog(dialog);
    Open(dialog);
    ExpectGolden(dialog, 2, "dialogs/unlock_ice_storm.png");
}

} // namespace
} // namespace Gliv
