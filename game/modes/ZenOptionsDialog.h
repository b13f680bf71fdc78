#pragma once

// The options panel of Zen mode, opened over the running game: four panes
// (breath, ambient sound, mantras, binaural beats) of which at most one is
// expanded, a BACK button and a music-volume slider. Every change is written
// to the player's profile or the application's Zen volumes and applied to
// the board and the sound at once; closing only restores the board.

#include "framework/Listeners.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoButtonListener.h"
#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace Gliv {

class DropListWidget;
class OrvoDialogButton;
class Slider;
class ZenBoard;
class ZenCategoryContainer;

class ZenOptionsDialog : public Widget,
                         public OrvoButtonListener,
                         public SliderListener,
                         public CheckboxListener,
                         public ListListener {
public:
    // Listener ids.
    enum ButtonId : int { Button_Back = 0, Button_SafetyLink = 1 };
    enum CheckboxId : int {
        Check_BreathOn = 0,
        Check_NoiseOn = 1,
        Check_MantraOn = 2,
        Check_BinauralOn = 3,
        Check_Subliminal = 5,
        Check_BreathVisual = 6,
    };
    enum SliderId : int {
        Slider_BreathSpeed = 0,
        Slider_AmbientVolume = 1,
        Slider_Mantra = 2,
        Slider_BinauralVolume = 3,
        Slider_Music = 4,
        Slider_BreathVolume = 7,
    };
    enum ListId : int { List_Ambient = 1, List_Mantra = 2, List_Binaural = 3 };
    static constexpr int kCategoryCount = 4;
    // The safety notice that can turn binaural beats on, and the one that only informs.
    static constexpr int kBinauralSafetyDialogId = kDialogBinauralSafety;
    static constexpr int kSafetyInfoDialogId = kDialogMessageBox;

    // A length in 1200-line design units at the current art height, truncated.
    static int Units(int designUnits);

    // The creator sizes the panel and adds it to the board.
    explicit ZenOptionsDialog(ZenBoard* board);
    ~ZenOptionsDialog() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;

    void ButtonDepress(int id) override;
    // Escape is Back.
    void KeyDown(KeyCode key) override;
    void CheckboxChecked(int id, bool checked) override;
    void SliderVal(int id, double value) override;
    void ListClicked(int id, int index, int clickCount) override;

    // Turns binaural beats on without the safety notice: the notice's ENABLE
    // answer calls it.
    void CheckBinauralEnable();
    // Brings the board's ambient loop, affirmations and music in line with
    // the options.
    void ApplySoundOptions();
    // Expands pane index (-1 none) and collapses the expanded one, unless
    // that one's list is open.
    void SelectCategory(int index);
    DropListWidget* MakeDropList(int id, int rows, const std::vector<std::wstring>& files,
                                 const std::wstring& storedName);
    // withEnable: the notice that asks before binaural beats go on.
    void ShowSafetyInfo(bool withEnable);
    // The settings line written to the event log when the panel closes.
    std::wstring GetSettingsLogLine();

    // Not owned.
    ZenBoard* mBoard;
    Slider* mMusicSlider = nullptr;
    ZenCategoryContainer* mCategories[kCategoryCount] = {};
    int mSelectedCategory = -1;
    OrvoDialogButton* mBackButton = nullptr;
    // Set while construction re-applies the stored options.
    bool mQuietBinauralCheck = true;

private:
    Slider* MakeSlider(int id, bool horizontal, const TRect<int>& rect, double value);
    // Where the music bar is drawn.
    TRect<int> GetMusicBarRect();
};

} // namespace Gliv
