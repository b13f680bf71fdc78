/*
 * Implements a single-line text field whose whole state is the text, a caret index, a selection
 * anchor and the first visible character. Key-downs and typed characters both end in HandleKey,
 * which edits the text, trims it to the limits, scrolls, and then lets the listener veto the
 * result. Mouse handlers set caret and anchor directly through GetIndexAt. Drawing and hit testing
 * work on the display text, which may be masked, while edits go to the real text; both have the
 * same length, so indices fit either.
 */
#include "framework/EditWidget.h"

#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"
#include "framework/Listeners.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/SysFont.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace Gliv {

namespace {

// Rows stand in the order of ColorRole, whose values 0 to 4 are used as indices.
constexpr int kDefaultColors[][3] = {
    {255, 255, 255}, // background
    {0, 0, 0},       // outline
    {0, 0, 0},       // text
    {0, 0, 0},       // selection background and caret
    {255, 255, 255}, // selected text
};

constexpr int kCursorArrow = 0;
constexpr int kCursorText = 3;
constexpr int kCommandKey = 240;

// Control characters the platform turns its editing shortcuts into.
constexpr wchar_t kCharCopy = 3;
constexpr wchar_t kCharCut = 24;
constexpr wchar_t kCharPaste = 22;
constexpr wchar_t kCharUndo = 26;

constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kKeyDelete = 46;

int Length(const std::wstring& text)
{
    return static_cast<int>(text.size());
}

} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener)
{
    SetColors(kDefaultColors, static_cast<int>(std::size(kDefaultColors)));
}

// The font and the width-limit fonts are the widget's own copies, so they are freed here.
EditWidget::~EditWidget()
{
    delete mFont;
    ClearWidthLimits();
}

// Falls back to the global application while the widget has no manager. The result can be null,
// which callers test before using it.
GlivAppBase* EditWidget::GetApp()
{
    return mManager && mManager->mApp ? ManagerApp(mManager) : gAppBase;
}

// Creates the default font on first need, also after SetFont was given null. The widget owns the
// font returned.
Font* EditWidget::EnsureFont()
{
    if (!mFont)
        mFont = new SysFont(GetApp(), "Arial Unicode MS", 10, 0, false, false, false);
    return mFont;
}

// An anchor equal to the caret counts as no selection, as nothing lies between them.
bool EditWidget::HasSelection() const
{
    return mAnchorIndex != -1 && mAnchorIndex != mCaretIndex;
}

// Call only when HasSelection is true: with an anchor of -1 the lower end would be no valid index.
void EditWidget::EraseSelection()
{
    const int low = std::min(mCaretIndex, mAnchorIndex);
    const int high = std::max(mCaretIndex, mAnchorIndex);
    mText.erase(static_cast<size_t>(low), static_cast<size_t>(high - low));
    mCaretIndex = low;
    mAnchorIndex = -1;
}

// Subtracts two prefix widths, so the result is negative for an index left of the first visible
// character. It uses mFont directly; callers make sure that one exists.
int EditWidget::GetVisibleOffset(int index)
{
    const std::wstring& shown = GetDisplayText();
    const int length = Length(shown);
    const int end = std::clamp(index, 0, length);
    const int first = std::clamp(mFirstVisibleIndex, 0, length);
    return mFont->StringWidth(shown.substr(0, static_cast<size_t>(end))) -
           mFont->StringWidth(shown.substr(0, static_cast<size_t>(first)));
}

// Neither the limits nor the listener are consulted here; the limits are next applied by
// HandleKey. For an empty text anchor and caret are both 0, which is no selection.
void EditWidget::SetText(const std::wstring& text, bool scrollToStart)
{
    mText = text;
    mCaretIndex = Length(mText);
    mAnchorIndex = 0;
    if (scrollToStart)
        mFirstVisibleIndex = 0;
    else
        ScrollToCaret(true);
    MarkDirty();
}

void EditWidget::SetFont(Font* font, Font* widthFont)
{
    delete mFont;
    mFont = font ? font->Duplicate() : nullptr;
    ClearWidthLimits();
    // The -1 makes this limit use mMaxWidth, so the text is measured in widthFont instead of the
    // field's font.
    if (widthFont)
        AddWidthLimit(widthFont, -1);
}

// The copy belongs to the list until ClearWidthLimits; a null font adds nothing.
void EditWidget::AddWidthLimit(Font* font, int maxWidth)
{
    if (font)
        mWidthLimits.push_back(WidthLimit{font->Duplicate(), maxWidth});
}

void EditWidget::ClearWidthLimits()
{
    for (WidthLimit& limit : mWidthLimits)
        delete limit.mFont;
    mWidthLimits.clear();
}

// Returns a reference to a member, so a later edit or call can change what it refers to. Draw
// takes a copy for that reason.
const std::wstring& EditWidget::GetDisplayText()
{
    if (mMaskChar == 0)
        return mText;
    // The mask is one repeated character, so only a change of length calls for a rebuild.
    if (mMaskedText.size() != mText.size())
        mMaskedText.assign(mText.size(), mMaskChar);
    return mMaskedText;
}

// The last range takes in accented letters: é is 233 and joins a word, while a space or hyphen
// ends it.
bool EditWidget::IsWordChar(wchar_t ch)
{
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') || ch == L'_' ||
           (ch >= 191 && ch <= 711);
}

// Finds the last character boundary that x has passed, measuring from the first visible character.
// With characters 10 wide and nothing scrolled, the thresholds are 10, 20, 30, so x = 12 gives
// index 1.
int EditWidget::GetIndexAt(int x, int)
{
    Font* font = EnsureFont();
    const std::wstring& shown = GetDisplayText();
    const int first = mFirstVisibleIndex;
    const int length = Length(shown);
    int index = 0;
    if (first < 0 || first >= length)
        return index;
    for (int i = first + 1; i <= length; ++i) {
        const int low = font->StringWidth(shown.substr(static_cast<size_t>(first), static_cast<size_t>(i - 1 - first)));
        const int high = font->StringWidth(shown.substr(static_cast<size_t>(first), static_cast<size_t>(i - first)));
        if (x >= (low + high) / 2 + 5)
            index = i;
    }
    return index;
}

// Moves the anchor back to the start of the word and the caret past its end. In "ab cd" with the
// caret at 3, the anchor stays at 3 and the caret goes to 4, then 5, selecting "cd". At the end of
// the text nothing is selected.
void EditWidget::SelectWordAtCaret()
{
    const std::wstring& shown = GetDisplayText();
    const int length = Length(shown);
    if (mCaretIndex >= length)
        return;
    mAnchorIndex = mCaretIndex;
    while (mAnchorIndex > 0 && IsWordChar(shown[static_cast<size_t>(mAnchorIndex - 1)]))
        --mAnchorIndex;
    while (mCaretIndex < length - 1 && IsWordChar(shown[static_cast<size_t>(mCaretIndex + 1)]))
        ++mCaretIndex;
    if (mCaretIndex < length)
        ++mCaretIndex;
}

void EditWidget::ScrollToCaret(bool bigJump)
{
    const int step = bigJump ? 10 : 1;
    // Scrolls left until the caret is no longer before the first visible character. With big
    // steps, first 40 and caret 25 give 30, then 20.
    while (mFirstVisibleIndex > mCaretIndex) {
        mFirstVisibleIndex = std::max(0, mFirstVisibleIndex - step);
        MarkDirty();
    }
    // Scrolling right needs text widths, so without a font only the leftward part is done.
    if (!mFont)
        return;
    while (mWidth > 8) {
        if (GetVisibleOffset(mCaretIndex) < mWidth - 8)
            break;
        const int next = std::min(mFirstVisibleIndex + step, Length(mText) - 1);
        // Stops at the last character, where a further step makes no progress and the loop would
        // never end. An empty text ends here too, as next is then -1.
        if (next <= mFirstVisibleIndex)
            break;
        mFirstVisibleIndex = next;
        MarkDirty();
    }
}

// Cuts characters off the end until the text fits. With several limits it must fit every one that
// applies, each measured in its own font; an entry without a width of its own uses mMaxWidth, and
// is skipped if that is not positive either.
void EditWidget::ApplyWidthLimits()
{
    auto trim = [this](Font* font, int limit) {
        while (!mText.empty() && font->StringWidth(mText) > limit)
            mText.pop_back();
    };
    if (mWidthLimits.empty()) {
        if (mMaxWidth > 0 && mFont)
            trim(mFont, mMaxWidth);
        return;
    }
    for (const WidthLimit& entry : mWidthLimits) {
        const int limit = entry.mMaxWidth > 0 ? entry.mMaxWidth : mMaxWidth;
        if (limit > 0)
            trim(entry.mFont, limit);
    }
}

// Works in a fixed order: save the state, edit, trim, clamp, scroll, ask the listener, then either
// restore everything or record the undo step. Branches may leave the caret one place outside the
// text, because the clamp after trimming brings it back.
void EditWidget::HandleKey(KeyCode key, wchar_t ch)
{
    // A modifier pressed alone must not reach the end of the method, where the selection would be
    // dropped before the actual shortcut arrives.
    if (key == KeyCode_Shift || key == KeyCode_Control || key == kCommandKey)
        return;

    // Text and indices are public fields and may have been changed from outside, so they are
    // brought into range before being used as string positions.
    const int textLength = Length(mText);
    mCaretIndex = std::clamp(mCaretIndex, 0, textLength);
    if (mAnchorIndex != -1)
        mAnchorIndex = std::clamp(mAnchorIndex, 0, textLength);

    const bool shift = mManager && mManager->mKeysHeld[KeyCode_Shift];
    const bool command = mManager && mManager->mKeysHeld[kCommandKey];
    // Without Shift a key ends the selection, unless its branch says otherwise. With Shift the
    // anchor is set before the caret moves, so the range starts where the caret stood.
    bool clearSelection = !shift;
    if (shift && mAnchorIndex == -1)
        mAnchorIndex = mCaretIndex;

    const std::wstring oldText = mText;
    const int oldCaret = mCaretIndex;
    const int oldAnchor = mAnchorIndex;
    const int oldFirstVisible = mFirstVisibleIndex;
    // An undo refused by the listener must leave the undo step as it was.
    const std::wstring oldUndoText = mUndoText;
    const int oldUndoCaret = mUndoCaret;
    const int oldUndoAnchor = mUndoAnchor;
    bool changed = false;

    // Takes the display text, so a masked field puts mask characters on the clipboard rather than
    // its content.
    auto copySelection = [this] {
        const int low = std::min(mCaretIndex, mAnchorIndex);
        const int high = std::max(mCaretIndex, mAnchorIndex);
        const std::wstring selected =
            GetDisplayText().substr(static_cast<size_t>(low), static_cast<size_t>(high - low));
        if (GlivAppBase* app = GetApp())
            app->CopyToClipboard(WStringToString(selected));
    };

    if (ch == kCharCopy) {
        if (HasSelection())
            copySelection();
        clearSelection = false;
    } else if (ch == kCharCut) {
        if (HasSelection()) {
            copySelection();
            EraseSelection();
            changed = true;
        }
    } else if (ch == kCharPaste) {
        GlivAppBase* app = GetApp();
        const std::wstring pasted = app ? StringToWString(app->GetClipboard()) : std::wstring();
        if (!pasted.empty()) {
            Font* font = EnsureFont();
            std::wstring accepted;
            // Takes only the first line, and from it only characters that have a width in the font
            // and that the listener allows: "ab", a line break and "cd" paste as "ab".
            for (const wchar_t c : pasted) {
                if (c == 13 || c == 10)
                    break;
                if (font->CharWidth(c) != 0 && (!mListener || mListener->AllowChar(mId, c)))
                    accepted.push_back(c);
            }
            if (HasSelection())
                EraseSelection();
            mText.insert(static_cast<size_t>(mCaretIndex), accepted);
            mCaretIndex += Length(accepted);
            mAnchorIndex = -1;
            changed = true;
        }
    } else if (ch == kCharUndo) {
        mLastEditIndex = -1;
        // Swapping instead of copying makes a second undo bring the edit back: with "abc" shown
        // and "ab" stored, the first gives "ab" and the next "abc". The selection is swapped
        // along, so it must not be cleared below.
        std::swap(mText, mUndoText);
        std::swap(mCaretIndex, mUndoCaret);
        std::swap(mAnchorIndex, mUndoAnchor);
        clearSelection = false;
    } else if (key == kKeyLeft && command) {
        if (mCaretIndex > 0) {
            // Skips the separators first, then the word, to land on a word's start. In "one two"
            // the caret goes from 7 to 4, and from there to 0.
            while (mCaretIndex > 0 && !IsWordChar(mText[static_cast<size_t>(mCaretIndex - 1)]))
                --mCaretIndex;
            while (mCaretIndex > 0 && IsWordChar(mText[static_cast<size_t>(mCaretIndex - 1)]))
                --mCaretIndex;
        }
    } else if (key == kKeyLeft) {
        // With a selection and no Shift, the caret goes to the selection's left end instead of
        // moving by one; the anchor is cleared further down.
        if (!shift && mAnchorIndex != -1)
            mCaretIndex = std::min(mCaretIndex, mAnchorIndex);
        else
            --mCaretIndex;
    } else if (key == kKeyRight) {
        const int last = Length(mText) - 1;
        // Both loops look one character ahead, so the step after them completes the jump. In "one
        // two" from 0 they stop at 3, and the increment reaches 4, the start of "two".
        if (command && mCaretIndex < last) {
            while (mCaretIndex < last && IsWordChar(mText[static_cast<size_t>(mCaretIndex + 1)]))
                ++mCaretIndex;
            while (mCaretIndex < last && !IsWordChar(mText[static_cast<size_t>(mCaretIndex + 1)]))
                ++mCaretIndex;
        }
        if (!shift && mAnchorIndex != -1)
            mCaretIndex = std::max(mCaretIndex, mAnchorIndex);
        else
            ++mCaretIndex;
    } else if (key == KeyCode_Backspace || key == kKeyDelete) {
        if (!mText.empty()) {
            if (HasSelection()) {
                EraseSelection();
                changed = true;
            } else if (key == KeyCode_Backspace) {
                if (mCaretIndex > 0)
                    mText.erase(static_cast<size_t>(mCaretIndex - 1), 1);
                --mCaretIndex;
                mAnchorIndex = -1;
                // Only the first deletion of a run records an undo step. From caret 8 with no edit
                // nearby, the caret becomes 7 and the last edit index 6; the next Backspace also
                // reaches 6 and joins the run.
                changed = mCaretIndex != mLastEditIndex;
                mLastEditIndex = mCaretIndex - 1;
            } else {
                if (mCaretIndex < Length(mText))
                    mText.erase(static_cast<size_t>(mCaretIndex), 1);
                // Delete leaves the caret in place, so repeats at the same index belong to one
                // undo step.
                changed = mCaretIndex != mLastEditIndex;
                mLastEditIndex = mCaretIndex;
            }
        }
    } else if (key == kKeyHome) {
        mCaretIndex = 0;
    } else if (key == kKeyEnd) {
        mCaretIndex = Length(mText);
    } else if (key == KeyCode_Return) {
        if (mListener)
            mListener->EditWidgetText(mId, mText);
    } else {
        GlivAppBase* app = GetApp();
        const wchar_t highest = !app || app->mAllowExtendedChars ? 255 : 127;
        // A key-down with no branch of its own arrives here with ch 0 and fails the range test, so
        // it inserts nothing and leaves the selection alone.
        const bool accepted = ch >= 32 && ch <= highest && EnsureFont()->StringWidth(std::wstring(1, ch)) > 0 &&
                              (!mListener || mListener->AllowChar(mId, ch));
        if (accepted) {
            if (HasSelection()) {
                EraseSelection();
                mText.insert(static_cast<size_t>(mCaretIndex), 1, ch);
                changed = true;
            } else {
                mText.insert(static_cast<size_t>(mCaretIndex), 1, ch);
                // Typing at 5 after an edit elsewhere starts an undo step and stores 5; the next
                // character goes in at 6, which is 5 + 1, and joins it.
                changed = mCaretIndex != mLastEditIndex + 1;
                mLastEditIndex = mCaretIndex;
            }
            mAnchorIndex = -1;
            ++mCaretIndex;
            ScrollToCaret(false);
        } else {
            clearSelection = false;
        }
    }

    // Trimming takes from the end, whatever was inserted: with a maximum of 3, typing x after the
    // a of "abc" gives "axbc" and then "axb".
    if (mMaxLength != -1 && mMaxLength < Length(mText))
        mText.resize(static_cast<size_t>(std::max(mMaxLength, 0)));
    ApplyWidthLimits();

    const int length = Length(mText);
    mCaretIndex = std::clamp(mCaretIndex, 0, length);
    // The limits above may have cut the text under the anchor too.
    if (mAnchorIndex != -1)
        mAnchorIndex = std::clamp(mAnchorIndex, 0, length);
    // Restarts the blink with the caret showing, so it stays visible while it moves.
    if (mCaretIndex != oldCaret) {
        mBlinkCounter = 0;
        mCaretVisible = true;
    }
    ScrollToCaret(true);
    if (clearSelection || mAnchorIndex == mCaretIndex)
        mAnchorIndex = -1;

    // Asked after every key handled, even one that changed no text. A refusal puts back text,
    // caret, selection, scroll position and undo step together.
    if (mListener && !mListener->AllowText(mId, mText)) {
        mText = oldText;
        mCaretIndex = oldCaret;
        mAnchorIndex = oldAnchor;
        mFirstVisibleIndex = oldFirstVisible;
        mUndoText = oldUndoText;
        mUndoCaret = oldUndoCaret;
        mUndoAnchor = oldUndoAnchor;
    } else if (changed) {
        mUndoText = oldText;
        mUndoCaret = oldCaret;
        mUndoAnchor = oldAnchor;
    }
    MarkDirty();
}

// A background that is not opaque lets what lies behind show through, so it takes the fuller form
// of marking.
void EditWidget::MarkDirty()
{
    if (GetColor(ColorRole_Background).mAlpha == 255)
        WidgetContainer::MarkDirty();
    else
        WidgetContainer::MarkDirtyFull();
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    // With the interval of 40 the caret toggles on every 41st update while the field has the
    // focus.
    if (++mBlinkCounter > mBlinkInterval) {
        MarkDirty();
        mBlinkCounter = 0;
        mCaretVisible = !mCaretVisible;
    }
}

// Draws the text twice: once plainly, then again clipped to a band that covers the selection or
// the caret. That recolours just the part of a glyph inside the band.
void EditWidget::Draw(Graphics* g)
{
    Font* font = EnsureFont();
    const std::wstring shown = GetDisplayText();
    const int first = std::clamp(mFirstVisibleIndex, 0, Length(shown));
    const std::wstring visible = shown.substr(static_cast<size_t>(first));
    const int fontHeight = font->GetHeight();
    const int top = (mHeight - fontHeight) / 2;
    const int baseline = top + font->GetAscent();

    g->SetColor(GetColor(ColorRole_Background));
    g->FillRect(0, 0, mWidth, mHeight);

    g->PushState();
    g->SetFont(font);
    g->ClipRect(mTextClipInset, 0, mWidth - 2 * mTextClipInset, mHeight);
    g->SetColor(GetColor(ColorRole_Text));
    g->DrawString(visible, mTextOffsetX, baseline);
    g->PopState();

    g->PushState();
    g->SetFont(font);
    const bool selection = HasSelection();
    int caretX = mTextOffsetX + GetVisibleOffset(mCaretIndex);
    // Without a selection the band is the caret, two pixels wide.
    int selX = selection ? mTextOffsetX + GetVisibleOffset(mAnchorIndex) : caretX + 2;
    // Moving the caret edge by two closes that band: edges 50 and 52 become 52 and 52, width 0, so
    // the caret vanishes for this blink phase.
    if (!mCaretVisible)
        caretX += 2;
    const int rightmost = mWidth - 8;
    caretX = std::max(0, std::min(caretX, rightmost));
    selX = std::max(0, std::min(selX, rightmost));
    const TRect<int> band(mTextClipInset + mSelectionShiftX + std::min(caretX, selX), top,
                          std::abs(selX - caretX) + (selection ? mSelectionExtraWidth : 0), fontHeight);
    g->ClipRect(band);
    if (mHasFocus || mShowSelectionUnfocused) {
        g->SetColor(GetColor(ColorRole_Selection));
        g->FillRect(band);
        g->SetColor(GetColor(ColorRole_SelectedText));
    } else {
        // Without the focus the same text is repainted in its normal colour, so no band shows.
        g->SetColor(GetColor(ColorRole_Text));
    }
    g->DrawString(visible, mTextOffsetX, baseline);
    g->PopState();

    // Drawn last, after the clip was popped, so that neither background nor band covers it.
    g->SetColor(GetColor(ColorRole_Outline));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    // A narrower field may no longer show the caret, so the scroll position is adjusted.
    ScrollToCaret(false);
}

bool EditWidget::WantsFocus()
{
    return true;
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    if (GlivAppBase* app = GetApp())
        app->ShowKeyboard();
    mCaretVisible = true;
    mBlinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    if (GlivAppBase* app = GetApp())
        app->HideKeyboard();
    mCaretVisible = false;
    MarkDirty();
}

// Key 0 matches none of the key branches in HandleKey, so the character alone decides.
void EditWidget::KeyChar(wchar_t ch)
{
    HandleKey(static_cast<KeyCode>(0), ch);
    Widget::KeyChar(ch);
}

void EditWidget::KeyDown(KeyCode key)
{
    // Letter keys reach the field as typed characters.
    const bool letter = key >= 'A' && key <= 'Y';
    // The listener can refuse a key here before it has an effect; the base class is told of the
    // key either way.
    if (!letter && (!mListener || mListener->AllowKey(mId, key)))
        HandleKey(key, 0);
    Widget::KeyDown(key);
}

void EditWidget::MouseEnter()
{
    Widget::MouseEnter();
    if (GlivAppBase* app = GetApp())
        app->SetCursor(kCursorText);
}

void EditWidget::MouseLeave()
{
    Widget::MouseLeave();
    if (GlivAppBase* app = GetApp())
        app->SetCursor(kCursorArrow);
}

void EditWidget::MouseDown(int x, int y, int button, int clickCount)
{
    Widget::MouseDown(x, y, button, clickCount);
    if (GlivAppBase* app = GetApp())
        app->ShowKeyboard();
    mAnchorIndex = -1;
    mCaretIndex = GetIndexAt(x, y);
    if (clickCount > 1) {
        // Makes MouseUp select the word again, since a drag before the release may have changed
        // the selection.
        mWordSelectPending = true;
        SelectWordAtCaret();
    }
    MarkDirty();
    ScrollToCaret(false);
}

void EditWidget::MouseDrag(int x, int y)
{
    Widget::MouseDrag(x, y);
    // The first drag step fixes the anchor where the button went down; after that only the caret
    // follows the mouse.
    if (mAnchorIndex == -1)
        mAnchorIndex = mCaretIndex;
    mCaretIndex = GetIndexAt(x, y);
    MarkDirty();
    ScrollToCaret(false);
}

void EditWidget::MouseUp(int x, int y, int button, int clickCount)
{
    Widget::MouseUp(x, y, button, clickCount);
    // A press and release at the same index is a plain click and leaves no selection.
    if (mAnchorIndex == mCaretIndex)
        mAnchorIndex = -1;
    if (mWordSelectPending) {
        // After a multiple click, the word under the release point replaces whatever was selected
        // in between.
        mAnchorIndex = -1;
        mCaretIndex = GetIndexAt(x, y);
        mWordSelectPending = false;
        SelectWordAtCaret();
    }
    MarkDirty();
}

} // namespace Gliv
