#pragma once

// The mode picker that PLAY opens on the title screen: eight orbs (four main
// modes in the corners, four secret modes nearer the centre) fly in; hovering
// one tells what it is, or for a locked secret mode how to unlock it while
// its key mode glows; a click starts the mode through the application and
// zooms its orb, filled with the new game's background, into the screen.
// After a game the zoom runs back.

#include "foundation/CurvedVal.h"
#include "framework/Listeners.h"
#include "widgets/Widget.h"

#include <string>

namespace Gliv {

class CrystalBall;
class MainMenu;
class OrvoButton;

class PlayMenu : public Widget, public ButtonListener {
public:
    enum Mode : int {
        kClassic = 0,
        kZen = 1,
        kLightning = 2,
        kQuest = 3,
        kPoker = 4,
        kButterflies = 5,
        kIceStorm = 6,
        kDiamondMine = 7,
    };
    static constexpr int kModeCount = 8;
    static constexpr int kMainModeCount = 4;
    static constexpr int kBackId = 100;
    static constexpr int kQuitId = 101;

    explicit PlayMenu(MainMenu* owner);
    ~PlayMenu() override;
    PlayMenu(const PlayMenu&) = delete;
    PlayMenu& operator=(const PlayMenu&) = delete;

    // After a game, once the application has shown the picker and given the
    // current mode's orb a picture of the finished game: the orb shrinks back
    // from full screen over 150 updates.
    void StartReturnTransition();
    // Zooms the orb of the pending mode into the screen; the application
    // calls it again once a "Continue Game?" question is answered.
    PlayMenu* LaunchPendingMode();
    void ResetHighlights();
    bool IsShowing();
    bool IsHidden();
    // Whether the picker lays the overworld's animation under its orbs this
    // frame: its first picture is opaque and fills the screen, so nothing
    // drawn before it shows.
    bool CoversScreen();

    // The hover text of a mode: its description, or for a locked secret mode
    // its unlock text (then *lockKey is the main mode that unlocks it, else -1).
    static std::wstring GetModeText(int mode, int* lockKey);
    static bool IsModeLocked(int mode);

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    using Widget::DrawOverlay;
    void DrawOverlay(Graphics* g) override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(KeyCode key) override;

    using ButtonListener::ButtonPress;
    using ButtonListener::ButtonDepress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;

    MainMenu* mOwner;
    CrystalBall* mOrbs[kModeCount] = {};
    CurvedVal mShow;
    CurvedVal mButtonsAlpha;
    std::wstring mBlurb;
    bool mBlurbIsLock = false;
    CurvedVal mBlurbAlpha;
    CurvedVal mHighlights[kMainModeCount];
    CurvedVal mNewPlayerHint;
    int mCurrentMode = 0;
    CurvedVal mLaunchZoom;
    int mPendingLaunch = -1;
    OrvoButton* mBackButton = nullptr;
    OrvoButton* mQuitButton = nullptr;
    // The CLASSIC orb's glow colour at construction, packed 0xAARRGGBB.
    int mBaseGlowColor = 0;
    // Updates seen while shown; the new-player hint pulses with it.
    int mUpdateCount = 0;

    // Gives a corner button (back, quit) its image, cel 1 the normal look
    // and cel 0 the hovered and pressed one, and the image's placement, once
    // the image is loaded; the quest map dresses its own the same way.
    static void DressCornerButton(OrvoButton* button, int imageId);

private:
    OrvoButton* MakeCornerButton(int id, int imageId);
    void PlaceOrbs();
    void UpdateNewPlayerHint(bool visible);
    void DrawCentreText(Graphics* g);
};

} // namespace Gliv
