#pragma once

// The OPTIONS panel: volume sliders, the resolution as a radio group of three
// boxes, full screen, custom cursors and animated backgrounds, and in a game
// HOW TO PLAY, BACK and the way back to the menus. Volumes follow the sliders
// at once, the boxes apply as soon as they change, and a new resolution is
// asked about first and then restarts the application at that art.

#include "foundation/Rect.h"
#include "framework/Listeners.h"
#include "game/app/AppFactories.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"

namespace Gliv {

class Checkbox;
class OrvoDialogButton;
class Slider;

class OptionsDialog : public OrvoDialog, public SliderListener, public CheckboxListener, public IOptionsDialog {
public:
    static constexpr int kDialogId = kDialogOptions;
    static constexpr int kResolutionQuestionId = kDialogResolutionQuestion;

    // Slider ids.
    enum { kMusicSlider = 0, kSoundSlider = 1, kVoicesSlider = 2 };
    // Check-box ids.
    enum {
        k3DBox = 4,
        kFullscreenBox = 5,
        kCustomCursorsBox = 6,
        kAnimateBackgroundBox = 7,
        kNormalResBox = 8,
        kHighResBox = 9,
        kUltraResBox = 10,
    };
    // Button ids.
    enum { kBackButton = 0, kMenuButton = 1, kHowToPlayButton = 2 };

    explicit OptionsDialog(bool inGame);
    // The 3D box was never a child.
    ~OptionsDialog() override;

    // The panel of the fullscreen, cursor and background boxes, in pixels
    // within the dialog.
    static TRect<int> LeftPanel();

    void CheckboxChecked(int id, bool checked) override;
    void SliderVal(int id, double value) override;
    void SliderReleased(int id, double value) override;

    // Sliders and the three plain boxes from the application, telling nobody;
    // the resolution boxes are left alone.
    void SyncFromSettings();
    // The answer YES to the resolution question.
    void FlipPendingResolutionCheckbox() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void KeyDown(KeyCode key) override;
    using OrvoDialog::ButtonDepress;
    void ButtonDepress(int id) override;

    Checkbox* mNormalResCheckbox = nullptr;
    Checkbox* mHighResCheckbox = nullptr;
    Checkbox* mUltraResCheckbox = nullptr;
    Checkbox* m3DCheckbox = nullptr;
    Checkbox* mFullscreenCheckbox = nullptr;
    Checkbox* mCustomCursorsCheckbox = nullptr;
    Checkbox* mAnimateBackgroundCheckbox = nullptr;
    OrvoDialogButton* mHowToPlayButton = nullptr;
    Slider* mMusicSlider = nullptr;
    Slider* mSoundSlider = nullptr;
    Slider* mVoicesSlider = nullptr;
    bool mFlippingPending = false;
    // Where the labels of the left panel's boxes start, in pixels.
    int mLeftLabelX = 0;
    Checkbox* mPendingResCheckbox = nullptr;

private:
    void ApplySettings();
    // Checks one of the three resolution boxes and clears the others.
    void CheckOnlyResolution(Checkbox* box);
    // The group shows the resolution the game runs at.
    void ShowRunningResolution();
    void AskResolution(Checkbox* box, bool higher);
    void ShowMessage(int id, const char* title, const char* text, int buttonMode);
};

} // namespace Gliv
