// The Zen options panel and the Zen introduction drawn whole through OpenGL
// at 600-line art, shrunk by averaging and held against committed golden
// PNGs (GLIV_UPDATE_GOLDEN=1 rewrites them).

#include "foundation/CurvedVal.h"
#include "framework/AppTestSupport.h"
#include "game/GameGLScene.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/effects/GoldenPicture.h"
#include "game/modes/ZenBoard.h"
#include "game/modes/ZenCategoryContainer.h"
#include "game/modes/ZenIntroDialog.h"
#include "game/modes/ZenOptionsDialog.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Each test stands a Zen panel on a fresh board, steps its animation by hand until it settles, and
// passes it to ExpectGolden, which draws it, reads the pixels back and compares the reduced
// picture. SetUp needs the scene before it can build the board, and TearDown undoes this in
// reverse, dialogs before board before scene. The curves count time on mCurveClock, which a test
// must advance itself.
constexpr int kWidth = 960;
constexpr int kHeight = 600;

class ZenPanelsGoldenGLTest : public Testing::GLSceneSuite<kWidth, kHeight> {
protected:
    void SetUp() override
    {
        SetUpScene(
            {.width = kWidth, .height = kHeight, .backBufferHeight = kHeight, .artRes = 600, .serveResources = true});
        // A skip or fatal failure inside SetUpScene only returns from that call, so it has to be
        // checked here before a board is built on a scene that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        mBoard = std::make_unique<ZenBoard>();
    }

    void PrepareApp() override
    {
        // CurvedVal keeps this address beyond the call, so TearDown sets it back to null before
        // the fixture and its counter go away.
        CurvedVal::SetUpdateCounter(&mCurveClock);
        mApp.mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
        mApp.mAmbientFiles = {L"ocean.wav", L"rain.wav", L"wind.wav"};
        mApp.mAffirmationFiles = {L"calm.txt", L"confidence.txt", L"gratitude.txt"};
        mApp.mBinauralFiles = {L"focus.sbg", L"relax.sbg", L"sleep.sbg"};
    }

    void TearDown() override
    {
        // The introduction was built with a pointer to the board, so it is killed and the pending
        // deletions carried out before mBoard is reset.
        mApp.KillDialog(ZenIntroDialog::kDialogId, true, true);
        mApp.ProcessSafeDeleteWidgets();
        mBoard.reset();
        TearDownScene();
        CurvedVal::SetUpdateCounter(nullptr);
    }

    // The widget drawn over a dark plain screen, cropped to its rectangle
    // and shrunk by the factor, held against the golden picture.
    void ExpectGolden(Widget* widget, int factor, const std::string& name)
    {
        Graphics g(mTarget.get());
        g.SetColor(Color(20, 30, 60, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        g.PushState();
        // Moves the origin to the widget's corner, so that it lands on the same rectangle the
        // averaging loop reads below.
        g.Translate(widget->mX, widget->mY);
        widget->DrawAll(&flags, &g);
        g.PopState();
        mDevice->Flush(2);
        // The bits are fetched only after the flush, so that drawing still queued is in them.
        ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        const std::uint32_t* bits = mTarget->mBits.get();
        const int width = widget->mWidth / factor;
        const int height = widget->mHeight / factor;
        std::vector<std::uint32_t> picture(static_cast<size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t pixel = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    // One colour channel is summed over a factor by factor block. With factor 2,
                    // picture pixel (3, 1) takes columns 6 and 7 of rows 2 and 3, counted from the
                    // widget's corner. Channel values 10, 11, 11, 11 sum to 43 and give 10, as the
                    // division drops the remainder. The widget must lie wholly on the screen,
                    // since nothing here clips the index.
                    int sum = 0;
                    for (int dy = 0; dy < factor; ++dy)
                        for (int dx = 0; dx < factor; ++dx)
                            sum += static_cast<int>(
                                bits[(widget->mY + factor * y + dy) * kWidth + widget->mX + factor * x + dx] >> shift &
                                0xFF);
                    pixel |= static_cast<std::uint32_t>(sum / (factor * factor)) << shift;
                }
                picture[static_cast<size_t>(y * width + x)] = pixel;
            }
        EXPECT_TRUE(Testing::MatchesGoldenPicture(picture, width, height, name));
    }

    int mCurveClock = 0;
    std::unique_ptr<ZenBoard> mBoard;
};

TEST_F(ZenPanelsGoldenGLTest, OptionsWithTheMantrasPaneOpen)
{
    Profile* profile = mApp.mProfile;
    profile->BreathOn = true;
    profile->NoiseOn = true;
    profile->NoiseFileName = "*";
    profile->MantraOn = true;
    profile->MantraSubliminal = true;
    profile->MantraFileName = "gratitude.txt";
    auto* dialog = new ZenOptionsDialog(mBoard.get());
    dialog->Resize(0, 0, kWidth, kHeight);
    mBoard->AddWidget(dialog);
    mBoard->mHudFade = 0.0f;
    dialog->SelectCategory(ZenCategoryContainer::Category_Mantras);
    // The pane fully open, and the panes and controls laid out for it.
    for (int i = 0; i < 40; ++i) {
        // The clock moves before the updates, so each pass shows the curves a new tick; the
        // assertion after the loop proves that 40 ticks open the pane.
        ++mCurveClock;
        dialog->Update();
        for (ZenCategoryContainer* pane : dialog->mCategories)
            pane->Update();
    }
    ASSERT_EQ(dialog->mCategories[ZenCategoryContainer::Category_Mantras]->mExpandCurve.GetOutValue(), 1.0);
    ExpectGolden(dialog, 2, "modes/zen_options_mantras.png");
}

TEST_F(ZenPanelsGoldenGLTest, IntroductionOnceFadedIn)
{
    auto* dialog = new ZenIntroDialog(mBoard.get());
    mApp.AddDialog(ZenIntroDialog::kDialogId, dialog);
    // The limit of 400 keeps a curve that never ends from hanging the test.
    for (int i = 0; i < 400 && dialog->mZoomCurve.IsRunning(); ++i)
        dialog->Update();
    EXPECT_EQ(mBoard->GetBoardAlpha(), 0.0f);
    ExpectGolden(dialog, 2, "modes/zen_intro.png");
}

} // namespace
} // namespace Gliv
