#pragma once

// The application on the built game data at one art height, its screen 4:3,
// drawing through the OpenGL device into a render target that is read back:
// a mode is started as the player starts it and played with no input until
// its board has come in whole, for the tests that look at every mode's
// screen at every height. The caller keeps an OpenGL context current.

#include "framework/Dialog.h"
#include "game/ModeBoardsApp.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/modes/ChallengeBoards.h"
#include "game/modes/ZenBoard.h"
#include "game/modes/ZenIntroDialog.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/SharedRenderTarget.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace Gliv::Testing {

// A picture as rows of 0xRRGGBB.
struct HudPicture {
    std::vector<std::uint32_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;

    int Channel(int x, int y, int c) const {
        return static_cast<int>(mPixels[static_cast<size_t>(y * mWidth + x)] >> (16 - 8 * c) & 0xFF);
    }
};

class HeightScene {
public:
    // device: the OpenGL device the scene draws through, a test's own
    // derived one where it watches the draws; pad: pixels of target round
    // the window on every side, where what lies past the window is drawn.
    explicit HeightScene(int artRes, std::unique_ptr<MacosxRenderDevice> device = nullptr, int pad = 0)
        : mWidth(artRes * 4 / 3), mHeight(artRes), mPad(pad), mDevice(std::move(device)) {
        App().mArtRes = artRes;
        App().mWidth = mWidth;
        App().mHeight = mHeight;
        if (!mDevice)
            mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
        mDevice->mBackBufferWidth = mWidth + 2 * mPad;
        mDevice->mBackBufferHeight = mWidth + 2 * mPad;
        mDriver.mDevice3D = mDevice.get();
        mGraphicsApp.mDriver = &mDriver;
        // The height's resources in place of the ones the application came
        // with, which hold pictures of the shared set freed at the end.
        mBoards.mResources.reset();
        mResources = std::make_unique<CustomResourceManager>(&App());
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = artRes;
        mLoaded = mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                  BindInitResources(mResources.get()) && mResources->LoadResources("LoadingThread") &&
                  BindLoadingThreadResources(mResources.get());
        mOwnResources = App().mResourceManager;
        App().mResourceManager = mResources.get();
        // As the game's start does once its fonts are loaded.
        Utils::TintSharedFonts();
        App().mGraphicsDriver = &mDriver;
        for (int kind = 0; kind <= static_cast<int>(ChallengeBoard::Poker); ++kind)
            App().mFactories.mCreateChallengeBoard[static_cast<ChallengeBoard>(kind)] = [kind](int id, bool secret) {
                return NewChallengeBoard(static_cast<ChallengeBoard>(kind), id, secret);
            };
        mTarget = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
        mTarget->mFlags |= ImageFlag_RenderTarget | ImageFlag_NoTriRep;
        mTarget->Create(mWidth + 2 * mPad, mHeight + 2 * mPad);
        mTarget->SetImageMode(true, true);
    }

    ~HeightScene() {
        App().DiscardBoard();
        CloseDialogs();
        // As the game's quit does: the screens go before the resources they
        // load from, their backgrounds' loading workers waited for; a worker
        // left running would load from a freed manager.
        App().PreShutdown();
        App().ProcessSafeDeleteWidgets();
        // The pooled targets the screens drew into (the title's orbs) go
        // while the driver they were made through still exists; the
        // application, which would delete them, outlives it.
        SharedRenderTarget::Pool& pool = App().GetSharedRenderTargetPool();
        pool.ReleaseRenderData();
        for (SharedRenderTarget::Pool::Entry& entry : pool.mEntries) {
            delete entry.mImage;
            entry.mImage = nullptr;
        }
        mDevice->Flush(2);
        mDevice->SetCurrentContext(0);
        App().mResourceManager = mOwnResources;
        mResources.reset();
        App().DeleteSharedImages();
        mDevice->RemoveImageRenderData(mTarget.get());
        mTarget.reset();
        App().mGraphicsDriver = nullptr;
        mGraphicsApp.mDriver = nullptr;
        mDevice.reset();
    }

    OrvoApp& App() { return mBoards.mApp; }

    // The mode started as the player starts it and played with no input
    // until its board has come in whole with its clock running, and
    // moreUpdates after; null where no board came. With caught, the play
    // stops at the first update after which it holds.
    Board* Bring(void (*start)(OrvoApp&), int moreUpdates, const std::function<bool(Board&)>& caught = nullptr) {
        SeedRandom(77);
        std::srand(77);
        start(App());
        bool answered = false;
        const auto step = [this, &answered] {
            // Zen's welcome is answered once; other notices go as a player
            // sends them away.
            for (Dialog* dialog : std::list<Dialog*>(App().mDialogOrder))
                if (auto* intro = dynamic_cast<ZenIntroDialog*>(dialog)) {
                    if (!answered)
                        intro->KeyDown(KeyCode_Escape);
                    answered = true;
                } else
                    App().KillDialog(dialog->mId);
            Step();
        };
        const auto isCaught = [this, &caught] {
            auto* board = dynamic_cast<Board*>(App().mBoard);
            return caught && board != nullptr && caught(*board);
        };
        if (caught) {
            for (int i = 0; i < 3300 && !isCaught(); ++i)
                step();
            CloseDialogs();
            return isCaught() ? dynamic_cast<Board*>(App().mBoard) : nullptr;
        }
        for (int i = 0; i < 300; ++i)
            step();
        for (int i = 0; i < 3000 && !Shown(); ++i)
            step();
        for (int i = 0; i < moreUpdates; ++i)
            step();
        // Zen's return after its welcome runs on the application's loop,
        // which this stand-in does not: the layout it returns to is looked at.
        if (auto* zen = dynamic_cast<ZenBoard*>(App().mBoard); zen != nullptr && !Shown()) {
            zen->mBoardFadeCurve.SetConstant(1);
            zen->mBoardZoomCurve.SetConstant(1);
            zen->mHudFade = 1;
        }
        CloseDialogs();
        EXPECT_TRUE(Shown()) << "the board has not come in";
        return dynamic_cast<Board*>(App().mBoard);
    }

    // One update of the application's widgets.
    void Step() {
        App().mWidgetManager->UpdateFrame();
        App().ProcessSafeDeleteWidgets();
    }

    void CloseDialogs() {
        for (Dialog* dialog : std::list<Dialog*>(App().mDialogOrder))
            App().KillDialog(dialog->mId);
        App().ProcessSafeDeleteWidgets();
    }

    void Discard() {
        App().DiscardBoard();
        App().ProcessSafeDeleteWidgets();
    }

    // The mode brought in and its frame drawn; the first frame of a board
    // loads what it draws, the second is kept.
    HudPicture Play(void (*start)(OrvoApp&), int moreUpdates) {
        HudPicture picture;
        if (Board* board = Bring(start, moreUpdates)) {
            Draw(*board);
            picture = Draw(*board);
        }
        Discard();
        return picture;
    }

    // The widget and its children drawn over black as the application's
    // frame draws them, the overlays it queues (time markers, the spider,
    // the ice) after it, and read back, the window pad pixels in from the
    // picture's edges.
    HudPicture Draw(Widget& widget) {
        return Draw([&](Graphics& g) {
            ModalFlags flags;
            flags.mBelowFlags = kFlagDraw;
            flags.mAboveFlags = kFlagDraw;
            g.PushState();
            g.Translate(widget.mX, widget.mY);
            widget.DrawAll(&flags, &g);
            g.PopState();
        });
    }

    HudPicture Draw(const std::function<void(Graphics&)>& draw) {
        const int width = mWidth + 2 * mPad;
        const int height = mHeight + 2 * mPad;
        HudPicture picture{std::vector<std::uint32_t>(static_cast<size_t>(width * height)), width, height};
        {
            Graphics g(mTarget.get());
            g.SetColor(Color(0, 0, 0, 255));
            g.FillRect(0, 0, width, height);
            g.Translate(mPad, mPad);
            WidgetManager* manager = App().mWidgetManager;
            manager->mDeferredOverlays.clear();
            manager->mMinDeferredPriority = INT_MAX;
            manager->mCurrentGraphics = &g;
            draw(g);
            manager->FlushDeferredOverlayWidgets(INT_MAX);
            manager->mCurrentGraphics = nullptr;
            mDevice->Flush(2);
        }
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        const std::uint32_t* bits = mTarget->mBits.get();
        for (size_t i = 0; i < picture.mPixels.size(); ++i)
            picture.mPixels[i] = bits[i] & 0xFFFFFFu;
        return picture;
    }

    bool Shown() {
        auto* board = dynamic_cast<Board*>(App().mBoard);
        return board != nullptr && board->GetBoardAlpha() >= 1 && board->GetHudAlpha() >= 1;
    }

    bool mLoaded = false;
    const int mWidth;
    const int mHeight;
    const int mPad;

private:
    // Stands for the application before the application is made.
    RecordingGraphicsApp mGraphicsApp;
    ModeBoardsApp mBoards;
    TestGraphicsDriver mDriver;
    std::unique_ptr<MacosxRenderDevice> mDevice;
    std::unique_ptr<CustomResourceManager> mResources;
    ResourceManager* mOwnResources = nullptr;
    std::unique_ptr<DeviceImage> mTarget;
};

} // namespace Gliv::Testing
