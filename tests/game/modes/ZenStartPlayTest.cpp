// Zen stood up on the built data as "-zen" asks: after loading the intro
// shows over a hidden board; its OK brings the board in, which then plays on
// by itself with the breath guide and the affirmations switched on, and still
// runs when the script stops. GLIV_ZEN_START_PNG names a file for a picture
// of the screen at the end.

#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "game/FrameCapture.h"
#include "game/PlayerClick.h"
#include "game/ScriptedGameRun.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/menus/MainMenu.h"
#include "game/modes/ZenBoard.h"
#include "game/profile/Profile.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "graphics/codecs/ImageLib.h"
#include "widgets/WidgetManager.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kLoadingUpdateLimit = 30000;
// Updates of play once the board shows: long enough for a breath cycle.
constexpr int kPlayUpdates = 1200;

class ScriptedZenApp : public OrvoApp {
public:
    ScriptedZenApp() {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [] { return new MainMenu(); };
        mFactories.mCreateZenBoard = [] { return new ZenBoard(); };
    }

    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        ++mUpdates;
        if (mUpdates > (mBoardShown ? mBoardShownAt + 2 * kPlayUpdates : kLoadingUpdateLimit)) {
            Shutdown();
            return;
        }
        if (mCapture != nullptr) {
            if (mCapture->mDone) {
                if (const char* path = std::getenv("GLIV_ZEN_START_PNG"))
                    mPictureWritten = mCapture->WritePng(path);
                mWidgetManager->RemoveWidget(mCapture);
                SafeDeleteWidget(mCapture);
                mCapture = nullptr;
                Shutdown();
            }
            return;
        }
        auto* board = dynamic_cast<ZenBoard*>(mBoard);
        if (board == nullptr || board->mParent == nullptr)
            return;
        if (!mBoardShown) {
            mBoardShown = true;
            mBoardShownAt = mUpdates;
            mProfile->BreathOn = true;
            mProfile->MantraOn = true;
            board->LoadAffirmations();
        }
        // The intro and the tutorial hints: their first buttons let play go on.
        if (!mDialogOrder.empty()) {
            if (GetDialog(kDialogZenIntro) != nullptr)
                mIntroSeen = true;
            mLastDialogId = mDialogOrder.back()->mId;
            Dialog* dialog = mDialogOrder.back();
            if (mUpdates % 30 != 0)
                return;
            // The intro's OK sits out of the button layout, centred near its foot.
            const TPoint<int> at = dialog->GetAbsPos();
            TPoint<int> click(at.mX + dialog->mWidth / 2, at.mY + dialog->mHeight - 70 * mArtRes / 1200);
            if (DialogButton* ok = dialog->mFirstButton) {
                const TPoint<int> button = ok->GetAbsPos();
                click = TPoint<int>(button.mX + ok->mWidth / 2, button.mY + ok->mHeight / 2);
            }
            Testing::PlayerClick(*mWidgetManager, click.mX, click.mY);
            return;
        }
        if (mUpdates - mBoardShownAt < kPlayUpdates)
            return;
        mStillPlaying = board->IsGameInProgress() && mBoard == board;
        mCapture = new Testing::FrameCapture();
        mCapture->Resize(0, 0, 1, 1);
        mWidgetManager->AddWidget(mCapture);
        mCapture->mWanted = true;
        mCapture->MarkDirty();
    }

    int mUpdates = 0;
    bool mBoardShown = false;
    int mBoardShownAt = 0;
    bool mIntroSeen = false;
    int mLastDialogId = -1;
    bool mStillPlaying = false;
    Testing::FrameCapture* mCapture = nullptr;
    bool mPictureWritten = false;
};

TEST(ZenStartPlay, ZenFromTheCommandLineShowsItsIntroAndPlaysOn) {
    Testing::ScriptedGameRun run;

    auto app = std::make_unique<ScriptedZenApp>();
    Testing::ScriptedGameRun::Play(*app, {"-768", "-zen"});

    EXPECT_TRUE(run.mBoxes.empty()) << testing::PrintToString(run.mBoxes);
    EXPECT_TRUE(app->mBoardShown);
    EXPECT_TRUE(app->mIntroSeen);
    EXPECT_TRUE(app->mStillPlaying) << app->mLastDialogId;
    EXPECT_NE(app->mBinauralManager, nullptr);
    if (std::getenv("GLIV_ZEN_START_PNG")) {
        EXPECT_TRUE(app->mPictureWritten);
    }

}

} // namespace
} // namespace Gliv
