#pragma once

// The single-line text field: a caret, an optional selection, horizontal
// scrolling that keeps the caret in view, clipboard cut/copy/paste, a one-step
// undo, limits by character count and pixel width, and a mask character for
// passwords. It asks its EditListener before accepting input.

#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace Gliv {

class EditListener;
class Font;
class GlivAppBase;

// An extra font the pixel limit is measured with.
struct WidthLimit {
    Font* mFont = nullptr;
    // 0 or less: the widget's own mMaxWidth.
    int mMaxWidth = 0;
};

class EditWidget : public Widget {
public:
    // Colour roles.
    enum ColorRole : int {
        ColorRole_Background = 0,
        ColorRole_Outline = 1,
        ColorRole_Text = 2,
        ColorRole_Selection = 3,
        ColorRole_SelectedText = 4,
    };

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    // A key-down arrives as (key, 0), a typed character as (0, ch).
    virtual void HandleKey(KeyCode key, wchar_t ch);
    virtual void SelectWordAtCaret();
    // Keeps copies; widthFont (may be null) becomes the one width limit.
    virtual void SetFont(Font* font, Font* widthFont);
    // Selects the whole new text.
    virtual void SetText(const std::wstring& text, bool scrollToStart);
    virtual bool IsWordChar(wchar_t ch);
    // y is not used.
    virtual int GetIndexAt(int x, int y);
    virtual void ScrollToCaret(bool bigJump);

    void AddWidthLimit(Font* font, int maxWidth);
    void ClearWidthLimits();
    // The text, or as many mask characters as it has.
    const std::wstring& GetDisplayText();
    void ApplyWidthLimits();

    using Widget::MarkDirty;
    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    bool WantsFocus() override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(KeyCode key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseUp;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    int mId;
    std::wstring mText;
    std::wstring mMaskedText;
    Font* mFont = nullptr;
    int mTextClipInset = 4;
    int mTextOffsetX = 4;
    int mSelectionShiftX = 0;
    int mSelectionExtraWidth = 0;
    std::vector<WidthLimit> mWidthLimits;
    EditListener* mListener;
    bool mCaretVisible = false;
    bool mShowSelectionUnfocused = false;
    bool mWordSelectPending = false;
    int mCaretIndex = 0;
    // -1: no selection.
    int mAnchorIndex = -1;
    int mBlinkCounter = 0;
    int mBlinkInterval = 40;
    int mFirstVisibleIndex = 0;
    // -1: unlimited.
    int mMaxLength = -1;
    // 0 or less: unlimited.
    int mMaxWidth = -1;
    wchar_t mMaskChar = 0;
    std::wstring mUndoText;
    int mUndoCaret = 0;
    int mUndoAnchor = 0;
    // Runs of edits at consecutive positions share one undo step.
    int mLastEditIndex = 0;

private:
    GlivAppBase* GetApp();
    Font* EnsureFont();
    bool HasSelection() const;
    // Removes the selected range, leaving the caret at its lower end.
    void EraseSelection();
    // Width of the display text before index, less the part scrolled away.
    int GetVisibleOffset(int index);
};

} // namespace Gliv
