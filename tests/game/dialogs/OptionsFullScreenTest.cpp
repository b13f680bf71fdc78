// The options panel's Fullscreen box on a real window: the whole start on the
// built data, then the box is ticked and cleared once the loading is over.

#include "framework/AppTestSupport.h"
#include "framework/Checkbox.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/OptionsDialog.h"
#include "platform/sdl/MessageBox.h"
#include "support/ForwardingFileDriver.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>

namespace Gliv {
namespace {

class TitleDouble : public Widget, public IMainMenu {
public:
    Widget* GetWidget() override { return this; }
    void SetBounds(const TRect<int>& bounds) override { Resize(bounds); }
    bool IsInterfaceReady() override { return true; }
    double GetFadeValue() override { return 0.0; }
};

// Works the box once the main thread has seen the loading end, then stops.
class FullScreenApp : public OrvoApp {
public:
    FullScreenApp()
    {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [] { return new TitleDouble(); };
    }

    void OnLoaderFinished() override
    {
        OrvoApp::OnLoaderFinished();
        mStartedWindowed = mWantWindowed;
        auto* options = new OptionsDialog(true);
        AddDialog(options);
        options->mFullscreenCheckbox->SetChecked(true, true);
        mAfterTick = mWantWindowed;
        options->mFullscreenCheckbox->SetChecked(false, true);
        mAfterClear = mWantWindowed;
        // The window went full screen by another way: the box follows and
        // nothing switches again.
        SwitchScreenMode(false, true, false);
        options->Update();
        mBoxFollowed = options->mFullscreenCheckbox->IsChecked();
        mStillFullScreen = !mWantWindowed;
        SwitchScreenMode(true, true, false);
        mRan = true;
        Shutdown();
    }

    bool mRan = false;
    bool mStartedWindowed = false;
    bool mAfterTick = true;
    bool mAfterClear = false;
    bool mBoxFollowed = false;
    bool mStillFullScreen = false;
};

TEST(OptionsFullScreen, TheBoxSwitchesToDesktopFullScreenAndBack)
{
    Testing::ScopedHostFolders folders;
    IFileDriver* oldDriver = GetFileDriver();
    Host::SetMessageBoxAnswerHook([](const Host::MessageBoxRequest&) { return 0; });
    Testing::ForwardingFileDriver driver(std::string(GAME_DATA_DIR) + "/");
    SetFileDriver(&driver);
    {
        auto app = std::make_unique<FullScreenApp>();
        app->HandleCmdLineParam("-768", "");
        app->Init();
        app->Start();
        app->Shutdown();
        if (!app->mRan) {
            SetFileDriver(oldDriver);
            Host::SetMessageBoxAnswerHook(nullptr);
            GTEST_SKIP() << "no window on this host";
        }
        EXPECT_TRUE(app->mStartedWindowed);
        EXPECT_FALSE(app->mAfterTick) << "ticking the box left the window";
        EXPECT_TRUE(app->mAfterClear) << "clearing the box stayed full screen";
        EXPECT_TRUE(app->mBoxFollowed);
        EXPECT_TRUE(app->mStillFullScreen);
    }
    SetFileDriver(oldDriver);
    Host::SetMessageBoxAnswerHook(nullptr);
}

} // namespace
} // namespace Gliv
