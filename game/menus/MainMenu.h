#pragma once

// The title screen: fades in over the night sky, follows the loading thread
// with a progress bar and a tip, then shows the game's title and invites the
// player in.

#include "widgets/Widget.h"
#include "game/app/AppFactories.h"

namespace Gliv {

class MainMenu : public Widget, public IMainMenu {
public:
    MainMenu();

    Widget* GetWidget() override;
    void SetBounds(const TRect<int>& bounds) override;
    bool IsInterfaceReady() override;
    double GetFadeValue() override;

    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;

    // Starts the mode the command line asked for, once.
    void StartRequestedMode();

    // Set once the loading has finished and the title is up.
    bool mInterfaceReady = false;
    // 1 while the screen is covered, falling to 0 as it fades in.
    double mFade = 1.0;
    // The loading progress last seen, 0..1.
    double mProgress = 0.0;
    // Updates since the interface became ready; the prompt pulses with it.
    int mReadyTicks = 0;
};

} // namespace Gliv
