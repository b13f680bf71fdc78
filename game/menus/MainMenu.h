#pragma once

// The title screen: partner logos, the loading screen under a rising star
// sky, then a camera flight into the temple scene with three orbs (PLAY in
// the middle, OPTIONS and RECORDS at the sides, which turn the scene towards
// their panels). It owns the mode picker that PLAY opens.

#include "foundation/CurvedVal.h"
#include "foundation/GlivVector.h"
#include "foundation/Rect.h"
#include "framework/Listeners.h"
#include "game/app/AppFactories.h"
#include "graphics/Graphics3D.h"
#include "widgets/Widget.h"

#include <memory>
#include <vector>

namespace Gliv {

class Background;
class ButtonWidget;
class CrystalBall;
class DeviceImage;
class Image;
class OptionsDialog;
class OrvoButton;
class PlayMenu;
class RecordsScreen;

struct PartnerLogo {
    Image* mImage = nullptr;
    int mHoldCount = 0;
    int mHoldTime = 0;
    int mAlpha = 0;
};

struct MainMenuStar {
    int mX = 0;
    int mY = 0;
    int mKind = 0;
    float mBrightness = 0.0f;
    CurvedVal mTwinkle;
};

// Where the title scene's camera stands for an intro value (1 before the
// flight, 0 at its end) and a side (-1 options, 0 centre, +1 records), for a
// screen of the given rectangle.
void AimTitleCamera(Graphics3D::PerspectiveCamera* camera, const TRect<int>& screen, double intro, double side);
// A scene point on the title screen: x and y in the title screen's pixels
// (it starts 160 design units left of the screen), z the depth.
GlivVector3 ProjectTitlePoint(const Graphics3D::PerspectiveCamera& camera, const TRect<int>& screen, int artHeight,
                              const GlivVector3& point);

class MainMenu : public Widget, public ButtonListener, public IMainMenu {
public:
    static constexpr int kOptionsId = 0;
    static constexpr int kRecordsId = 1;
    static constexpr int kPlayId = 2;
    static constexpr int kQuitId = 3;
    static constexpr int kChangeUserId = 4;
    static constexpr int kHelpId = 7;
    static constexpr int kStarCount = 220;
    static constexpr int kMaxLogos = 16;

    // Scene anchors of the orbs and of the swirl under the crystal.
    static const GlivVector3 kPlayAnchor;
    static const GlivVector3 kOptionsAnchor;
    static const GlivVector3 kRecordsAnchor;
    static const GlivVector3 kSwirlAnchor;

    MainMenu();
    ~MainMenu() override;
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // IMainMenu.
    Widget* GetWidget() override;
    void SetBounds(const TRect<int>& rect) override;
    bool IsInterfaceReady() override;
    double GetFadeValue() override;
    void LaunchPendingMode() override;
    void StartReturnTransition(IAppBoard* finishedBoard) override;
    IOptionsDialog* GetOptionsDialog() override;
    bool IsOnDisplay() override;

    void RefreshSideButtons();
    void CreateBackgrounds();

    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void KeyDown(KeyCode key) override;
    void ButtonDepress(int id) override;
    void ButtonMouseEnter(int id) override;

    std::vector<PartnerLogo> mLogos;
    float mLogoBackdropAlpha = 0.0f;
    Graphics3D::PerspectiveCamera mCamera;
    CurvedVal mSide;
    PlayMenu* mPlayMenu = nullptr;
    CurvedVal mLoaderLogoAlpha;
    CurvedVal mLoadingTextAlpha;
    CurvedVal mTitleAlpha;
    CurvedVal mUserNameAlpha;
    CurvedVal mTipAlpha;
    Background* mMainBackground = nullptr;
    Background* mOverworldBackground = nullptr;
    CrystalBall* mPlayOrb = nullptr;
    CrystalBall* mOptionsOrb = nullptr;
    CrystalBall* mRecordsOrb = nullptr;
    OrvoButton* mHelpButton = nullptr;
    OrvoButton* mQuitButton = nullptr;
    ButtonWidget* mChangeUserButton = nullptr;
    OptionsDialog* mOptionsDialog = nullptr;
    RecordsScreen* mRecordsScreen = nullptr;
    float mSmoothedProgress = 0.0f;
    bool mReady = false;
    bool mPanelsCreated = false;
    bool mMusicSwitched = false;
    bool mActive = false;
    bool mTempleDrawnBeforeSky = false;
    bool mLoaderGroupPending = false;
    CurvedVal mIntro;
    std::vector<MainMenuStar> mStars;
    // Updates seen; the scene's slow motions follow it.
    int mUpdateCount = 0;
    // The temple as the camera at rest sees it, drawn once: laid in one
    // draw in place of its lit pieces while the camera stays there.
    std::unique_ptr<DeviceImage> mKeptTemple;

private:
    void LoadPartnerLogos();
    // True while the logos still run; they hold the rest of the update.
    bool UpdateLogos();
    void StartIntro();
    void UpdateVisibility();
    void UpdateUserName();
    void UpdateStars();
    // Camera and orbs, from the current intro and side values.
    void PlaceScene();
    void PlaceOrb(CrystalBall* orb, const GlivVector3& anchor, int size, double zoom);
    OrvoButton* MakeCornerButton(int id, int imageId);
    void TurnTo(int orbId);
    void OpenPlayMenu();
    void CreatePanels();
    void PlacePanels();

    void DrawSky(Graphics* g);
    void DrawScene(Graphics* g);
    // The temple drawn first, under the sky's widget, when the title at rest
    // draws it over that sky: the sky is then laid only where the temple
    // leaves it seen.
    bool DrawTempleBeforeSky(Graphics* g);
    bool TempleOverSky();
    // Whether there was a temple to draw.
    bool DrawTemple(Graphics* g);
    // The camera stands still at the centre, where the kept temple holds.
    bool TempleAtRest();
    // Draws the temple into its kept picture, outside the frame's drawing.
    void KeepTemple();
    // Whether the kept temple was laid.
    bool LayKeptTemple(Graphics* g);
    void DrawTexts(Graphics* g);
    void DrawLoadingRing(Graphics* g);
};

} // namespace Gliv
