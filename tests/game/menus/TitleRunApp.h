#pragma once

// The game application as its program starts it, for the tests that run it
// from loading to the title screen's menus: another copy may be running,
// the title builds the real main menu, and the end of loading is noted.

#include "game/app/OrvoApp.h"
#include "game/menus/MainMenu.h"

namespace Gliv::Testing {

class TitleRunApp : public OrvoApp {
public:
    TitleRunApp() {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [] { return new MainMenu(); };
    }

    void OnLoaderFinished() override {
        OrvoApp::OnLoaderFinished();
        mLoaderFinished = true;
    }

    bool mLoaderFinished = false;
};

} // namespace Gliv::Testing
