#pragma once

// The game application as its program starts it, for the tests that run it
// from loading to the title screen's menus: another copy may be running,
// the title builds the real main menu, and the end of loading is noted.

#include "game/app/OrvoApp.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "widgets/Widget.h"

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

// One update's step from the title towards its mode picker: the picker found
// among the title's children, then PLAY pressed, again while the title's
// orbs still grow and ignore it. True once the picker shows.
inline bool StepToPicker(MainMenu* menu, PlayMenu*& picker) {
    if (picker == nullptr) {
        for (Widget* child : menu->mChildren)
            if (auto* found = dynamic_cast<PlayMenu*>(child))
                picker = found;
        return false;
    }
    if (picker->IsShowing())
        return true;
    if (menu->mReady && menu->mIntro.GetOutValue() == 0.0 && !menu->mTitleAlpha.IsRunning() &&
        !menu->mLoaderGroupPending)
        menu->ButtonDepress(MainMenu::kPlayId);
    return false;
}

} // namespace Gliv::Testing
