#pragma once

// The toolkit's message box: a framed box with a header line, word-wrapped
// body text, a footer line and up to two buttons along its bottom edge. It
// reports its buttons to a DialogListener under its own id, records which one
// was released, can be dragged with the mouse, and can wait for its result
// in a nested update loop.

#include "foundation/Insets.h"
#include "framework/Listeners.h"
#include "widgets/Widget.h"

#include <string>

namespace Gliv {

class DialogButton;
class Font;

class Dialog : public Widget, public ButtonListener {
public:
    // Button ids of the dialog's own buttons.
    static constexpr int kFirstButtonId = 1000;
    static constexpr int kSecondButtonId = 1001;
    // mResult before any button was released.
    static constexpr int kNoResult = 0x7FFFFFFF;

    // Button modes.
    enum ButtonMode : int {
        ButtonMode_None = 0,
        ButtonMode_YesNo = 1,
        ButtonMode_OkCancel = 2,
        // One button labelled with the footer, which is then not drawn as text.
        ButtonMode_Footer = 3,
    };

    // Colour roles.
    enum ColorRole : int {
        ColorRole_Header = 0,
        ColorRole_Lines = 1,
        ColorRole_Footer = 2,
        ColorRole_ButtonText = 3,
        ColorRole_ButtonTextHilite = 4,
        ColorRole_Bkg = 5,
        ColorRole_Outline = 6,
    };

    Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal, const std::wstring& header,
           const std::wstring& lines, const std::wstring& footer, int buttonMode);
    // Deletes every child, its own buttons and any a derived dialog added.
    ~Dialog() override;

    virtual void SetButtonFont(Font* font);
    // The dialog keeps a copy; the caller keeps its font.
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal();
    // Runs update steps until a button is released, the dialog leaves the
    // tree or the application stops; returns mResult. autoKill closes the
    // dialog afterwards.
    virtual int WaitForResult(bool autoKill);

    using ButtonListener::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void ButtonDownTick(int id) override;

    void Draw(Graphics* g) override;
    void SetColor(int index, const Color& color) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseUp;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    DialogListener* mDialogListener;
    // Null draws the colour box.
    Image* mSkinImage;
    // Draw mSkinImage stretched whole rather than as a nine-slice box.
    bool mStretchImage = false;
    DialogButton* mFirstButton = nullptr;
    DialogButton* mSecondButton = nullptr;
    std::wstring mHeader;
    std::wstring mFooter;
    std::wstring mLines;
    int mButtonLayout;
    Font* mTitleFont = nullptr;
    Font* mBodyFont = nullptr;
    int mBodyAlign = 0;
    int mLineGapAdjust = 0;
    int mButtonRowHeight;
    // Between the widget's rectangle and the drawn box.
    Insets mSkinInsets;
    // Between the box and the texts and buttons.
    Insets mBodyInsets{24, 24, 24, 24};
    int mTitleGap = 10;
    bool mDragging = false;
    int mDragX = 0;
    int mDragY = 0;
    int mId;
    bool mIsModal;
    int mResult = kNoResult;
    int mButtonSpacing = 8;
    int mButtonMargin = 0;

    // Gives the header and body the system font where none was set.
    void EnsureFonts();

private:
    void LayoutButtons();
    void SetAppCursor(int cursor);
};

} // namespace Gliv
