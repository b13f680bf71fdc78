#pragma once

// The whole game stood up on the built data as its program starts it, for
// the tests that play it through: fresh host folders, the data folder as the
// files, and message boxes recorded instead of shown.

#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "platform/sdl/MessageBox.h"
#include "support/ForwardingFileDriver.h"
#include "support/OwnDisplay.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Gliv::Testing {

class ScriptedGameRun {
public:
    // screen: the size of the display the window opens on, as Xvfb takes it.
    explicit ScriptedGameRun(const char* screen = "1920x1200x24")
        : mDisplay(screen), mDriver(std::string(GAME_DATA_DIR) + "/"), mOldDriver(GetFileDriver()) {
        SetFileDriver(&mDriver);
        Host::SetMessageBoxAnswerHook([this](const Host::MessageBoxRequest& request) {
            mBoxes.push_back(request.mTitleUtf8 + ": " + request.mTextUtf8);
            return 0;
        });
    }

    // Declared before the application, so that the application goes first.
    ~ScriptedGameRun() {
        Host::SetMessageBoxAnswerHook(nullptr);
        SetFileDriver(mOldDriver);
    }

    ScriptedGameRun(const ScriptedGameRun&) = delete;
    ScriptedGameRun& operator=(const ScriptedGameRun&) = delete;

    // Starts the application with its command-line flags and runs it until
    // its script shuts it down.
    static void Play(OrvoApp& app, std::initializer_list<const char*> flags) {
        for (const char* flag : flags)
            app.HandleCmdLineParam(flag, "");
        app.Init();
        app.Start();
        app.Shutdown();
    }

    // First, so that the window opens on it and it outlives the application.
    OwnDisplay mDisplay;
    ScopedHostFolders mFolders;
    ForwardingFileDriver mDriver;
    IFileDriver* mOldDriver;
    std::vector<std::string> mBoxes;
};

} // namespace Gliv::Testing
