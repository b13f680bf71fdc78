// The mode picker's sky on the built data at art 600, its opaque picture
// laid as a copy: with the picker settled and then held still, the frame
// drawn so is the very frame of the picture blended, and every draw that
// reads the picture goes with blending off (the light stays a layer of its
// own: with no depth test, the renderer lays plain layers faster than the
// pass that joins them).

#include "game/FrameCapture.h"
#include "game/GameGLScene.h"
#include "game/ScriptedGameRun.h"
#include "game/app/CrystalBall.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/TitleRunApp.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/GLStats.h"
#include "widgets/WidgetManager.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

constexpr int kUpdateLimit = 30000;
// After the picker has settled, long enough for the overworld scene to load
// and its still to fade.
constexpr int kSettleUpdates = 300;

// What each draw read (the height of its texture) and whether it blended.
struct Read {
    int mTextureHeight = 0;
    bool mBlended = false;
};

std::vector<Read> gReads;
GLCalls gUnwatched;

void NoteRead() {
    Read read;
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0);
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    if (texture != 0)
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &read.mTextureHeight);
    glActiveTexture(static_cast<GLenum>(active));
    read.mBlended = glIsEnabled(GL_BLEND) == GL_TRUE;
    gReads.push_back(read);
}

bool gWatching = false;

void WatchReads() {
    gReads.clear();
    if (gWatching)
        return;
    gWatching = true;
    gUnwatched = gGL;
    gGL.DrawArrays = [](unsigned mode, int first, int count) {
        NoteRead();
        gUnwatched.DrawArrays(mode, first, count);
    };
    gGL.DrawElements = [](unsigned mode, int count, unsigned type, const void* indices) {
        NoteRead();
        gUnwatched.DrawElements(mode, count, type, indices);
    };
}

void StopWatchingReads() {
    if (gWatching)
        gGL = gUnwatched;
    gWatching = false;
}

struct Frame {
    std::vector<uint32_t> mPixels;
    std::vector<Read> mReads;
};

class ScriptedPickerSkyApp : public Testing::TitleRunApp {
public:
    void UpdateFrames() override {
        if (mUpdates > kUpdateLimit || mFrames.size() == 2) {
            Shutdown();
            return;
        }
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (mSettledUpdates < kSettleUpdates) {
            OrvoApp::UpdateFrames();
            if (mLoaderFinished)
                ++mUpdates;
            KillDialog(kDialogNewUser);
            if (menu == nullptr)
                return;
            if (!Testing::StepToPicker(menu, mPicker))
                return;
            if (mPicker->mShow.GetOutValue() == 1.0 && !mPicker->mShow.IsRunning())
                ++mSettledUpdates;
            return;
        }
        // Held from here on: each frame draws the very same moment.
        if (mGrab.mParent == nullptr) {
            menu->mOverworldBackground->mCopiesWithoutOccluder = false;
            mGrab.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab);
            mGrab.mStart.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab.mStart);
        }
        if (mGrab.mDone) {
            StopWatchingReads();
            mFrames.push_back({mGrab.mPixels, gReads});
            mGrab.mDone = false;
            mGrab.mStart.mStarted = false;
            // The second frame: the picture copied.
            menu->mOverworldBackground->mCopiesWithoutOccluder = true;
            if (mFrames.size() == 2)
                return;
        }
        WatchReads();
        mGrab.mWanted = true;
        mGrab.mStart.mWanted = true;
        mWidgetManager->MarkAllDirty();
    }

    int mUpdates = 0;
    int mSettledUpdates = 0;
    PlayMenu* mPicker = nullptr;
    Testing::FillCapture mGrab;
    std::vector<Frame> mFrames;
};

TEST(PickerSky, TheSkysPictureLaidAsACopyGivesTheFrameOfItBlended) {
    Testing::ScriptedGameRun run;

    auto app = std::make_unique<ScriptedPickerSkyApp>();
    Testing::ScriptedGameRun::Play(*app, {"-600"});

    EXPECT_TRUE(run.mBoxes.empty()) << testing::PrintToString(run.mBoxes);
    ASSERT_EQ(app->mFrames.size(), 2u) << "the picker did not settle within " << app->mUpdates
                                       << " updates after loading; loading finished: " << app->mLoaderFinished;
    const Frame& blended = app->mFrames[0];
    const Frame& copied = app->mFrames[1];
    ASSERT_EQ(blended.mPixels.size(), static_cast<size_t>(800 * 600));
    EXPECT_EQ(copied.mPixels, blended.mPixels);
    // The overworld's picture is as tall as the screen; nothing else the
    // picker draws is.
    int blendedPictures = 0;
    int copiedPictures = 0;
    for (const Read& read : blended.mReads)
        blendedPictures += read.mTextureHeight == 600 && read.mBlended ? 1 : 0;
    for (const Read& read : copied.mReads) {
        if (read.mTextureHeight != 600)
            continue;
        ++copiedPictures;
        EXPECT_FALSE(read.mBlended);
    }
    EXPECT_GE(blendedPictures, 1);
    EXPECT_GE(copiedPictures, 1);

    StopWatchingReads();
    for (Widget* widget : {static_cast<Widget*>(&app->mGrab), static_cast<Widget*>(&app->mGrab.mStart)})
        if (widget->mParent)
            widget->mParent->RemoveWidget(widget);
}

} // namespace
} // namespace Gliv
