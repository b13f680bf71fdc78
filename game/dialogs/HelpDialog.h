#pragma once

// HOW TO PLAY: for one help mode, a page of animations with descriptions, a
// CLOSE or START GAME button and a "Don't show hints" box. The page is built
// only once the opening zoom has finished, then faded in. The help mode is
// also the profile flag that records the page as seen. Once the page is up,
// the dialog's own drawing (its box, title, line and the page's box) stands
// still and is laid from a kept picture; the page's animations go on over it,
// and its words, once faded in, are laid with the picture. Over the risen
// backdrop, the backdrop lays the kept picture in its own pass.

#include "foundation/CurvedVal.h"
#include "foundation/Rect.h"
#include "framework/Listeners.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"
#include "game/dialogs/KeptPicture.h"
#include "game/dialogs/OpaqueArea.h"
#include "game/dialogs/PictureOverBackdrop.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv {

class Checkbox;
class HelpWindow;

class HelpDialog : public OrvoDialog, public CheckboxListener, public IOpaqueArea, public IPictureOverBackdrop {
public:
    static constexpr int kDialogId = kDialogHelp;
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
    // At rest, the middle of the page's box: its inner tiles are opaque.
    bool GetOpaqueArea(TRect<int>* area) override;
    // The kept picture, while Draw lays it.
    KeptPicture* GetPictureOverBackdrop(TRect<int>* area) override;

    int mHelpMode;
    TRect<int> mPageRect;
    HelpWindow* mHelpWindow = nullptr;
    bool mInGame;
    Checkbox* mHintsCheckbox = nullptr;
    bool mReadyForPage = false;
    CurvedVal mPageFade;
    KeptPicture mKeptPicture;

private:
    void BuildHelpPage();
    // The dialog's own drawing; with the device, the box is not filled under
    // the page's opaque middle.
    void DrawOwn(Graphics* g, bool hideUnderPage);
    std::vector<int64_t> GetPictureKey();
    // Whether the page's words are up and will not change.
    bool WordsStill();
    // Whether this frame lays the kept picture rather than drawing the
    // dialog's own drawing.
    bool LaysKeptPicture();

    std::vector<int64_t> mKeptKey;
    bool mPictureKept = false;
    // The kept picture holds the page's words as well.
    bool mKeptWords = false;
};

} // namespace Gliv
