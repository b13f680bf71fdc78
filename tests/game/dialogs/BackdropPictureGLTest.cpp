// The risen backdrop under a still dialog that lays a kept picture (the
// end-of-game dialog, the help dialog) lays its copy and the picture in one
// pass: the frame must be the one the two laid apart make (the copy, then
// the picture blended over it), at each art height, also once what lies
// under the backdrop has moved; and the pass must fill each pixel of the
// screen once, not twice where the picture is.

#include "game/GameGLScene.h"

#include "game/board/Board.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/KeptPicture.h"
#include "game/dialogs/OpaqueArea.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/dialogs/UnderDialogWidget.h"
#include "game/modes/ClassicBoard.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/GLStats.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

constexpr int kMaxWidth = 1600;

// What lies under the backdrop: bright stripes unlike the dialog's colours,
// moved along by mShift.
class StripedUnder : public Widget {
public:
    StripedUnder() { mAcceptsMouse = false; }
    void Draw(Graphics* g) override
    {
        const Color stripes[] = {Color(255, 0, 255), Color(0, 255, 64), Color(255, 255, 255), Color(0, 0, 0)};
        constexpr int kStripe = 40;
        for (int x = -kStripe * 4; x < mWidth; x += kStripe) {
            g->SetColor(stripes[((x + kStripe * 4) / kStripe) % 4]);
            g->FillRect(x + mShift % (kStripe * 4), 0, kStripe, mHeight);
        }
    }
    int mShift = 0;
};

struct Height {
    int mArt;
    int mWidth;
};

class BackdropPictureGLTest : public Testing::GLSceneSuite<kMaxWidth, kMaxWidth>,
                              public ::testing::WithParamInterface<Height> {
public:
    void SetUp() override
    {
        mWidth = GetParam().mWidth;
        mHeight = GetParam().mArt;
        SetUpScene({.width = mWidth, .height = mHeight, .backBufferHeight = mWidth, .artRes = mHeight});
        if (IsSkipped() || HasFatalFailure())
            return;
        // As the graphics driver finds them on Mesa.
        mDevice->mHasFragmentShader = true;
        mDevice->mHasVertexShader = true;
        CurvedVal::SetUpdateCounter(&mUpdates);
        mApp.mHighScoreMgr = new HighScoreMgr();
        mApp.mProfile->mUserName = L"Wren";
        WidgetManager& manager = *mApp.mWidgetManager;
        manager.mVirtualArea = TRect<int>(0, 0, mWidth, mHeight);
        manager.mScreenImage = mTarget.get();
        mApp.mScreenPlacement = TRect<int>(0, 0, mWidth, mHeight);
        mUnder.Resize(0, 0, mWidth, mHeight);
        manager.AddWidget(&mUnder);
        mBackdrop = std::make_unique<UnderDialogWidget>();
        mBackdrop->Resize(0, 0, mWidth, mHeight);
        manager.AddWidget(mBackdrop.get());
        mApp.mDialogBackdropAlpha = 1.0f;
    }

    void OpenEndDialog()
    {
        mBoard = std::make_unique<ClassicBoard>();
        mBoard->mPoints = 512300;
        mBoard->mGameStats[kStatPoints] = 512300;
        mApp.mHighScoreMgr->GetTable(L"Classic").Submit(L"Wren", mBoard->mPoints);
        auto* dialog = dynamic_cast<EndLevelDialog*>(CreateEndLevelDialogFor(mBoard.get(), L"Classic"));
        ASSERT_NE(dialog, nullptr);
        Open(EndLevelDialog::kId, dialog);
        // Counted up and at rest; the update after keeps its picture.
        for (int update = 0; update < EndLevelDialog::kCountUpUpdates + 40; ++update) {
            ++mUpdates;
            dialog->Update();
        }
        dialog->mZoomCurve.SetConstant(1.0);
        ++mUpdates;
        dialog->Update();
        mPicture = &dialog->mKeptPicture;
        ASSERT_NE(mPicture->GetImage(), nullptr);
        mBackdrop->Update();
    }

    // Zoomed in, its page built and faded in, its words kept with its picture.
    void OpenHelpDialog()
    {
        auto* dialog = new HelpDialog(0, true);
        Open(HelpDialog::kDialogId, dialog);
        for (int update = 0; update < 200; ++update) {
            ++mUpdates;
            mApp.mWidgetManager->UpdateFrame();
            if (update % 10 == 0)
                Draw(true);
        }
        ASSERT_NE(dialog->mHelpWindow, nullptr);
        mPicture = &dialog->mKeptPicture;
        ASSERT_NE(mPicture->GetImage(), nullptr);
    }

    void Open(int id, Dialog* dialog)
    {
        mDialogId = id;
        mDialog = dialog;
        mApp.AddDialog(id, dialog);
        mApp.mWidgetManager->PutBehind(mBackdrop.get(), dialog);
    }

    void CloseDialog()
    {
        if (mDialog != nullptr)
            mApp.KillDialog(mDialogId);
        mApp.ProcessSafeDeleteWidgets();
        mDialog = nullptr;
        mPicture = nullptr;
        mBoard.reset();
    }

    // How many pixels the kept picture's lay writes: those it does not leave
    // whole.
    std::uint64_t PictureWrites()
    {
        DeviceImage* image = mPicture->GetImage();
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(image));
        std::uint64_t written = 0;
        const std::uint32_t* bits = image->mBits.get();
        for (int i = 0; i < image->mWidth * image->mHeight; ++i)
            written += (bits[i] >> 24) < 255 ? 1 : 0;
        return written;
    }

    void TearDown() override
    {
        CloseDialog();
        if (mApp.mWidgetManager != nullptr) {
            if (mBackdrop)
                mApp.mWidgetManager->RemoveWidget(mBackdrop.get());
            mApp.mWidgetManager->RemoveWidget(&mUnder);
            mApp.mWidgetManager->mScreenImage = nullptr;
        }
        mBackdrop.reset();
        CurvedVal::SetUpdateCounter(nullptr);
        TearDownScene();
    }

    struct Frame {
        std::vector<std::uint32_t> mPixels;
        std::uint64_t mFill = 0;
    };

    // The whole frame as the widget manager draws it, with the copy and the
    // picture laid together or apart.
    Frame Draw(bool together)
    {
        mBackdrop->mLayPictureWithCopy = together;
        Frame frame;
        Graphics g(mTarget.get());
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, mWidth, mHeight);
        mDevice->Flush(1);
        GLSampleCounter samples;
        samples.Begin();
        mApp.mWidgetManager->DrawWidgetsTo(&g);
        mDevice->Flush(2);
        frame.mFill = samples.End();
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        frame.mPixels.assign(mTarget->mBits.get(), mTarget->mBits.get() + static_cast<size_t>(mWidth) * mHeight);
        return frame;
    }

    int mWidth = 0;
    int mHeight = 0;
    int mUpdates = 0;
    StripedUnder mUnder;
    std::unique_ptr<UnderDialogWidget> mBackdrop;
    std::unique_ptr<Board> mBoard;
    Dialog* mDialog = nullptr;
    int mDialogId = 0;
    KeptPicture* mPicture = nullptr;
};

// Each dialog that lays a kept picture, opened and at rest.
const struct {
    const char* mName;
    void (BackdropPictureGLTest::*mOpen)();
} kDialogs[] = {{"end of game", &BackdropPictureGLTest::OpenEndDialog},
                {"help", &BackdropPictureGLTest::OpenHelpDialog}};

TEST_P(BackdropPictureGLTest, TheCopyAndThePictureLaidTogetherMakeTheFrameTheyMakeLaidApart)
{
    const std::uint64_t screen = static_cast<std::uint64_t>(mWidth) * static_cast<std::uint64_t>(mHeight);
    for (const auto& dialog : kDialogs) {
        SCOPED_TRACE(dialog.mName);
        (this->*dialog.mOpen)();
        ASSERT_FALSE(HasFatalFailure());
        const Frame apart = Draw(false);
        const Frame together = Draw(true);
        // Laid together, the picture's pixels are not filled twice.
        ASSERT_LT(together.mFill + screen / 4, apart.mFill) << "the copy and the picture were not laid together";
        // The shader adds the copy unrounded where the blend adds it rounded.
        EXPECT_LE(Testing::LargestChannelDifference(apart.mPixels, together.mPixels), 1);

        // What lies beneath moves: the frame follows it, laid together as
        // apart.
        mUnder.mShift += 40;
        const Frame movedApart = Draw(false);
        const Frame movedTogether = Draw(true);
        EXPECT_GT(Testing::LargestChannelDifference(together.mPixels, movedTogether.mPixels), 10);
        EXPECT_LE(Testing::LargestChannelDifference(movedApart.mPixels, movedTogether.mPixels), 1);
        CloseDialog();
    }
}

TEST_P(BackdropPictureGLTest, TheCopyAndThePictureFillTheScreenOnce)
{
    const std::uint64_t screen = static_cast<std::uint64_t>(mWidth) * static_cast<std::uint64_t>(mHeight);
    // The picture's rim short of whole texels of the copy is laid twice.
    const std::uint64_t rim = 2 * 4 * static_cast<std::uint64_t>(mWidth + mHeight);
    for (const auto& dialog : kDialogs) {
        SCOPED_TRACE(dialog.mName);
        (this->*dialog.mOpen)();
        ASSERT_FALSE(HasFatalFailure());
        const Frame together = Draw(true);
        const Frame apart = Draw(false);
        // Laid apart, the picture fills its pixels over the copy again, but
        // for where the dialog declares it covers wholly: there the copy
        // was left out, and laid together it is read in the one pass.
        const std::uint64_t written = PictureWrites();
        EXPECT_GT(written, screen / 2);
        TRect<int> opaque;
        auto* declares = dynamic_cast<IOpaqueArea*>(mDialog);
        const std::uint64_t covered = declares != nullptr && declares->GetOpaqueArea(&opaque)
                                          ? static_cast<std::uint64_t>(opaque.mWidth) * opaque.mHeight
                                          : 0;
        EXPECT_GE(apart.mFill + rim + covered, together.mFill + written);

        // Drawn again alone, the backdrop not drawn beneath it since, the
        // dialog lays its picture itself.
        Draw(true);
        Graphics g(mTarget.get());
        g.Translate(mDialog->mX, mDialog->mY);
        GLSampleCounter samples;
        samples.Begin();
        mDialog->Draw(&g);
        mDevice->Flush(2);
        EXPECT_GE(samples.End(), written);
        CloseDialog();
    }

    // The end dialog's own picture alone, its buttons and bar left out:
    // what lies beneath, the greyed quarter copy and the strip right of it,
    // three warps of the whole buffer, then the screen once and the rim; and
    // the new top-score row's letters, written live.
    OpenEndDialog();
    ASSERT_FALSE(HasFatalFailure());
    for (Widget* child : mDialog->mChildren)
        child->mVisible = false;
    const Frame together = Draw(true);
    const std::uint64_t buffer = static_cast<std::uint64_t>(mBackdrop->mFirstBuffer->mWidth) *
                                 static_cast<std::uint64_t>(mBackdrop->mFirstBuffer->mHeight);
    const std::uint64_t quarter = static_cast<std::uint64_t>(mWidth / 4) * static_cast<std::uint64_t>(mHeight / 4);
    EXPECT_LE(together.mFill,
              screen + quarter + 4 * static_cast<std::uint64_t>(mHeight / 4) + 3 * buffer + screen + rim + screen / 40);
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, BackdropPictureGLTest,
                         ::testing::Values(Height{600, 800}, Height{768, 1024}, Height{1200, 1600}),
                         [](const ::testing::TestParamInfo<Height>& info) { return std::to_string(info.param.mArt); });

} // namespace
} // namespace Gliv
