#pragma once

// HOW TO PLAY: for one help mode, a page of animations with descriptions, a
// CLOSE or START GAME button and a "Don't show hints" box. The page is built
// only once the opening zoom has finished, then faded in. The help mode is
// also the profile flag that records the page as seen.

#include "foundation/CurvedVal.h"
#include "foundation/Rect.h"
#include "framework/Listeners.h"
#include "game/app/OrvoDialog.h"

#include <string>
#include <vector>

namespace Gliv {

class Checkbox;
class HelpWindow;

class HelpDialog : public OrvoDialog, public CheckboxListener {
public:
    static constexpr int kDialogId = 19;
    static constexpr int kHintsOffFlag = 19;

    struct Item {
        const char* mAnimId;
        const wchar_t* mText;
    };
    struct Page {
        int mHelpMode;
        const wchar_t* mTitle;
        std::vector<Item> mItems;
    };
    // The page of a help mode; null for a mode without one.
    static const Page* FindPage(int helpMode);

    HelpDialog(int helpMode, bool inGame);
    // Records the page (and for the general page its twin) as seen.
    ~HelpDialog() override;

    void CheckboxChecked(int id, bool checked) override;
    void Update() override;
    void Draw(Graphics* g) override;
    // Escape closes the page (or starts the game) as its button does.
    void KeyDown(KeyCode key) override;

    int mHelpMode;
    TRect<int> mPageRect;
    HelpWindow* mHelpWindow = nullptr;
    bool mInGame;
    Checkbox* mHintsCheckbox = nullptr;
    bool mReadyForPage = false;
    CurvedVal mPageFade;

private:
    void BuildHelpPage();
};

} // namespace Gliv
