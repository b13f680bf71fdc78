// The single-line text field driven through the widget manager: typing, caret
// and selection movement, undo, length, width and character limits, what the
// listener hears and can refuse, mouse selection, scrolling, blinking and
// drawing. Clipboard cases run against the host clipboard in
// EditWidgetClipboardTest.cpp.

#include "framework/EditWidget.h"
#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace Gliv {
namespace {

using Testing::FixedFont;
using Testing::MakeFilledImage;
using Testing::NearlyEqual;
using Testing::PixelAt;
using ::testing::ElementsAre;

constexpr KeyCode kEnd = static_cast<KeyCode>(35);
constexpr KeyCode kHome = static_cast<KeyCode>(36);
constexpr KeyCode kLeft = static_cast<KeyCode>(37);
constexpr KeyCode kRight = static_cast<KeyCode>(39);
constexpr KeyCode kDelete = static_cast<KeyCode>(46);
constexpr KeyCode kCommand = static_cast<KeyCode>(240);
constexpr wchar_t kUndo = 26;

// Cuts each character down to a char, so it suits ASCII text; tests that accept other characters
// compare wide strings.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Writes down every call; each answer can be replaced by a test.
class RecordingEditListener : public EditListener {
public:
    void EditWidgetText(int id, const std::wstring& text) override
    {
        mLog.push_back("Enter " + std::to_string(id) + " " + Narrow(text));
    }
    bool AllowKey(int id, KeyCode key) override
    {
        mLog.push_back("Key " + std::to_string(id) + " " + std::to_string(key));
        // The call is logged before the answer is given, so refused keys show up in the log too.
        // An empty function means yes.
        return mAllowKey ? mAllowKey(key) : true;
    }
    bool AllowChar(int id, wchar_t ch) override
    {
        mLog.push_back("Char " + std::to_string(id) + " " + std::to_string(static_cast<int>(ch)));
        return mAllowChar ? mAllowChar(ch) : true;
    }
    bool AllowText(int id, const std::wstring& text) override
    {
        mLog.push_back("Text " + std::to_string(id) + " " + Narrow(text));
        return mAllowText ? mAllowText(text) : true;
    }

    std::vector<std::string> mLog;
    std::function<bool(KeyCode)> mAllowKey;
    std::function<bool(wchar_t)> mAllowChar;
    std::function<bool(const std::wstring&)> mAllowText;
};

// A 7-pixel font that cannot show '#'.
class GappedFont : public FixedFont {
public:
    using FixedFont::FixedFont;
    // Sums CharWidth, so that '#' adds nothing to a string's width either.
    int StringWidth(const std::wstring& text) override
    {
        int width = 0;
        for (const wchar_t c : text)
            width += CharWidth(c);
        return width;
    }
    int CharWidth(wchar_t ch) override { return ch == L'#' ? 0 : mCharWidth; }
    // The copy keeps both the zero width of '#' and the pointer to the log, so drawing with it is
    // still recorded.
    Font* Duplicate() override { return new GappedFont(*this); }
};

class EditInput : public testing::Test {
protected:
    EditInput()
    {
        mManager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600));
        mEdit.Resize(10, 10, 200, 20);
        GappedFont font(&mDrawLog);
        mEdit.SetFont(&font, nullptr);
        mManager.AddWidget(&mEdit);
        // Typing and key presses go to the focused widget, so the helpers below depend on this.
        mManager.SetFocus(&mEdit);
    }
    // Runs while the manager and the field both still exist; after it the field can be destroyed
    // without the manager holding on to it.
    ~EditInput() override { mManager.RemoveWidget(&mEdit); }

    void Type(const std::wstring& text)
    {
        for (const wchar_t c : text)
            mManager.KeyChar(c);
    }
    // Modifiers go down before the key and come up after it in reverse order, so no Press leaves
    // one held for the next.
    void Press(KeyCode key, bool shift = false, bool command = false)
    {
        if (shift)
            mManager.KeyDown(KeyCode_Shift);
        if (command)
            mManager.KeyDown(kCommand);
        mManager.KeyDown(key);
        mManager.KeyUp(key);
        if (command)
            mManager.KeyUp(kCommand);
        if (shift)
            mManager.KeyUp(KeyCode_Shift);
    }
    // Text, caret and anchor at once.
    void ExpectState(const std::wstring& text, int caret, int anchor)
    {
        EXPECT_EQ(Narrow(mEdit.mText), Narrow(text));
        EXPECT_EQ(mEdit.mCaretIndex, caret);
        // An anchor of -1 stands for no selection.
        EXPECT_EQ(mEdit.mAnchorIndex, anchor);
    }

    std::vector<std::string> mDrawLog;
    RecordingEditListener mListener;
    WidgetManager mManager{nullptr};
    EditWidget mEdit{5, &mListener};
};

TEST_F(EditInput, TypingInsertsAtTheCaretAndAsksTheListenerFirst)
{
    Type(L"abc");
    Press(kHome);
    Press(kRight);
    // Drops the lines from the setup, so the log holds just what typing X causes. The character is
    // asked about first (88 is 'X'), then the whole text as it would be after the edit.
    mListener.mLog.clear();
    Type(L"X");
    ExpectState(L"aXbc", 2, -1);
    EXPECT_THAT(mListener.mLog, ElementsAre("Char 5 88", "Text 5 aXbc"));
}

TEST_F(EditInput, SetTextSelectsEverythingSoTypingReplacesIt)
{
    mEdit.SetText(L"abc", true);
    // The selection runs from anchor 0 to the caret at the end, so the next letter replaces all of
    // it.
    ExpectState(L"abc", 3, 0);
    Type(L"x");
    ExpectState(L"x", 1, -1);
}

TEST_F(EditInput, CaretAndSelectionFollowTheKeys)
{
    struct Step {
        KeyCode key;
        bool shift;
        bool command;
    };
    struct Case {
        const char* name;
        const wchar_t* text;
        std::vector<Step> steps;
        int caret;
        int anchor;
    };
    // A word move stops at the first letter of a word. In "ab cd" the second word starts at index
    // 3, so going left from 5 gives 3 and then 0. Going right from 0 in "ab cd ef" passes the
    // space as well and also lands on 3.
    const Case cases[] = {
        {"shift-left three times selects the last three", L"hello",
         {{kLeft, true, false}, {kLeft, true, false}, {kLeft, true, false}}, 2, 5},
        {"left without shift drops the selection at its low end", L"hello",
         {{kLeft, true, false}, {kLeft, true, false}, {kLeft, true, false}, {kLeft, false, false}}, 2, -1},
        {"right without shift drops the selection at its high end", L"hello",
         {{kHome, false, false}, {kRight, true, false}, {kRight, true, false}, {kRight, false, false}}, 2, -1},
        {"shift-home selects back to the start", L"hello", {{kHome, true, false}}, 0, 5},
        {"left stops at the start", L"ab", {{kHome, false, false}, {kLeft, false, false}}, 0, -1},
        {"right stops at the end", L"ab", {{kRight, false, false}, {kRight, false, false}}, 2, -1},
        {"end after home", L"hello", {{kHome, false, false}, {kEnd, false, false}}, 5, -1},
        {"command-left goes to the start of the word", L"ab cd", {{kLeft, false, true}}, 3, -1},
        {"command-left twice skips the gap and the word before", L"ab cd",
         {{kLeft, false, true}, {kLeft, false, true}}, 0, -1},
        {"command-right goes past the next gap", L"ab cd ef", {{kHome, false, false}, {kRight, false, true}}, 3, -1},
        {"shift-command-right selects a word and its gap", L"ab cd ef",
         {{kHome, false, false}, {kRight, true, true}}, 3, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mEdit.SetText(test.text, true);
        // SetText selects the text; End drops that selection and puts the caret behind the last
        // letter, where the steps begin.
        Press(kEnd);
        for (const Step& step : test.steps)
            Press(step.key, step.shift, step.command);
        EXPECT_EQ(mEdit.mCaretIndex, test.caret);
        EXPECT_EQ(mEdit.mAnchorIndex, test.anchor);
    }
}

TEST_F(EditInput, BackspaceAndDeleteRemoveACharacterOrTheSelection)
{
    struct Case {
        const char* name;
        int caret;
        int anchor;
        KeyCode key;
        const wchar_t* text;
        int newCaret;
    };
    const Case cases[] = {
        {"backspace in the middle", 2, -1, KeyCode_Backspace, L"acde", 1},
        {"backspace at the start", 0, -1, KeyCode_Backspace, L"abcde", 0},
        {"delete in the middle", 2, -1, kDelete, L"abde", 2},
        {"delete at the end", 5, -1, kDelete, L"abcde", 5},
        {"backspace over a selection", 4, 1, KeyCode_Backspace, L"ae", 1},
        {"delete over a backwards selection", 1, 4, kDelete, L"ae", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mEdit.SetText(L"abcde", true);
        // Caret and anchor are set directly so that a selection can be tried in both directions.
        // With 1 and 4 in either order "bcd" goes and the caret ends at the lower index, 1.
        mEdit.mCaretIndex = test.caret;
        mEdit.mAnchorIndex = test.anchor;
        Press(test.key);
        ExpectState(test.text, test.newCaret, -1);
    }
}

TEST_F(EditInput, UndoTakesBackARunOfTypingAndSwapsOnRepeat)
{
    Type(L"abc");
    Type(std::wstring(1, kUndo));
    ExpectState(L"", 0, -1);
    // There is a single step that swaps with the current state, so a second undo works as a redo.
    Type(std::wstring(1, kUndo));
    ExpectState(L"abc", 3, -1);
}

TEST_F(EditInput, UndoStepsBreakWhereEditingJumps)
{
    struct Case {
        const char* name;
        std::function<void()> edit;
        const wchar_t* afterUndo;
    };
    // Each edit starts from "hello" and is followed by one undo, so the expected text shows where
    // the last step began. In the third case Home splits "xy" from "z" and only "z" is taken back.
    // In the fourth, the backspace and the "p" form one step, and the undo goes past "hell" to
    // "hello".
    const Case cases[] = {
        {"a run of backspaces is one step",
         [&] {
             Press(KeyCode_Backspace);
             Press(KeyCode_Backspace);
             Press(KeyCode_Backspace);
         },
         L"hello"},
        {"a run of deletes is one step",
         [&] {
             Press(kHome);
             Press(kDelete);
             Press(kDelete);
         },
         L"hello"},
        {"typing after a move starts a new step",
         [&] {
             Type(L"xy");
             Press(kHome);
             Type(L"z");
         },
         L"helloxy"},
        {"retyping after a backspace joins its step",
         [&] {
             Press(KeyCode_Backspace);
             Type(L"p");
         },
         L"hello"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mEdit.SetText(L"", true);
        Type(L"hello");
        // Two undos leave the text as it was and make the next edit a new step.
        Type(std::wstring(1, kUndo));
        Type(std::wstring(1, kUndo));
        // Stops here if the two undos did not cancel out, since the cases below would then start
        // from the wrong text.
        ASSERT_EQ(Narrow(mEdit.mText), "hello");
        test.edit();
        Type(std::wstring(1, kUndo));
        EXPECT_EQ(Narrow(mEdit.mText), Narrow(test.afterUndo));
    }
}

TEST_F(EditInput, MaxLengthCutsTheTextAfterTheEdit)
{
    mEdit.mMaxLength = 3;
    Type(L"abc");
    // The letter is not refused: "abcd" is made first and then cut to three characters, which
    // pulls the caret back to 3. In the middle of the text the same rule pushes out the last
    // letter, so "aXbc" becomes "aXb".
    Type(L"d");
    ExpectState(L"abc", 3, -1);
    Press(kHome);
    Press(kRight);
    Type(L"X");
    ExpectState(L"aXb", 2, -1);
}

TEST_F(EditInput, LimitsThatCutTheTextPullTheAnchorBack)
{
    mEdit.SetText(L"abcdef", false);
    Press(kEnd);
    Press(kLeft, true);
    // Setting the limit does not shorten the text; the next key does. At that point the anchor is
    // 6, past the end of "abc", and has to come back to 3 so that the selection stays inside the
    // text.
    mEdit.mMaxLength = 3;
    Press(kHome, true);
    ExpectState(L"abc", 0, 3);
    Press(kDelete);
    ExpectState(L"", 0, -1);
}

TEST_F(EditInput, PixelLimitsTrimTheText)
{
    FixedFont wide(nullptr, 10);
    struct Case {
        const char* name;
        int widgetLimit;
        int entryLimit;
        bool useEntry;
        const wchar_t* text;
    };
    // A text may fill its limit exactly: at 10 pixels a letter three fit in 30. In the first row
    // two letters take 14 and a third would need 21, more than 20. An entry whose own limit is 0
    // falls back on the field's, and zero or negative limits in both places mean no limit.
    const Case cases[] = {
        {"the field's own font: 7 pixels a letter within 20", 20, 0, false, L"ab"},
        {"no limit", 0, 0, false, L"abcde"},
        {"an extra font with its own limit", 100, 25, true, L"ab"},
        {"an extra font with the field's limit", 30, 0, true, L"abc"},
        {"an extra font and no limit anywhere", -1, -1, true, L"abcde"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mEdit.SetText(L"", true);
        // Entries would otherwise pile up from case to case, and the limit of 25 would still trim
        // the later ones.
        mEdit.ClearWidthLimits();
        mEdit.mMaxWidth = test.widgetLimit;
        if (test.useEntry)
            mEdit.AddWidthLimit(&wide, test.entryLimit);
        Type(L"abcde");
        EXPECT_EQ(Narrow(mEdit.mText), Narrow(test.text));
        // The caret must follow the text back when letters are trimmed, or it would point past the
        // end.
        EXPECT_EQ(mEdit.mCaretIndex, static_cast<int>(mEdit.mText.size()));
    }
}

TEST_F(EditInput, SetFontMakesTheWidthFontTheOnlyLimit)
{
    FixedFont font;
    FixedFont wide(nullptr, 10);
    mEdit.AddWidthLimit(&font, 1000);
    // Replaces the entry added above with one for the width font. Its limit of -1 makes it use the
    // field's mMaxWidth.
    mEdit.SetFont(&font, &wide);
    ASSERT_EQ(mEdit.mWidthLimits.size(), 1u);
    EXPECT_EQ(mEdit.mWidthLimits[0].mMaxWidth, -1);
    // The wide font fits three letters in 35 pixels, as a fourth would need 40. The field's own
    // font at 7 pixels would let five through, so "abc" shows which font is measured.
    mEdit.mMaxWidth = 35;
    Type(L"abcdefg");
    EXPECT_EQ(Narrow(mEdit.mText), "abc");
}

TEST_F(EditInput, TypedCharactersOutsideTheAcceptedRangeAreRefused)
{
    struct Case {
        const char* name;
        wchar_t ch;
        bool accepted;
    };
    const Case cases[] = {
        {"a letter", L'q', true},
        {"a space", L' ', true},
        {"a control character", 7, false},
        {"a Latin-1 letter", static_cast<wchar_t>(0xE9), true},
        {"beyond Latin-1", static_cast<wchar_t>(0x3B1), false},
        {"a character the font cannot show", L'#', false},
        {"refused by the listener", L'7', false},
    };
    mListener.mAllowChar = [](wchar_t ch) { return ch != L'7'; };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mEdit.SetText(L"ab", false);
        Press(kEnd);
        // Selects the "b", with the anchor at 2 and the caret at 1. An accepted character replaces
        // it.
        Press(kLeft, true);
        mManager.KeyChar(test.ch);
        if (test.accepted) {
            EXPECT_EQ(mEdit.mText, std::wstring(L"a") + test.ch);
            EXPECT_EQ(mEdit.mAnchorIndex, -1);
        } else {
            // A refused character keeps the selection it would have replaced.
            ExpectState(L"ab", 1, 2);
        }
    }
}

TEST_F(EditInput, RefusedTextLeavesTheFieldAsItWas)
{
    // The listener is shown the text as it would be after the edit. Adding "f" to five letters
    // makes six, so both letters typed below are refused.
    mListener.mAllowText = [](const std::wstring& text) { return text.size() <= 5; };
    Type(L"abcde");
    Press(kLeft);
    Type(L"fg");
    ExpectState(L"abcde", 4, -1);
    // The refusals did not disturb the undo step of the typing before them.
    Type(std::wstring(1, kUndo));
    ExpectState(L"", 0, -1);
}

TEST_F(EditInput, RefusedUndoKeepsTheUndoStep)
{
    Type(L"abc");
    // Undoing the typing would leave an empty text, which this answer forbids, so the undo itself
    // is refused. The step has to survive for the second try, once the listener allows it.
    mListener.mAllowText = [](const std::wstring& text) { return !text.empty(); };
    Type(std::wstring(1, kUndo));
    ExpectState(L"abc", 3, -1);
    mListener.mAllowText = nullptr;
    Type(std::wstring(1, kUndo));
    ExpectState(L"", 0, -1);
}

TEST_F(EditInput, KeysAreOfferedToTheListenerExceptLetters)
{
    Press(static_cast<KeyCode>('A'));
    Press(static_cast<KeyCode>('Y'));
    Press(static_cast<KeyCode>('Z'));
    Press(static_cast<KeyCode>('5'));
    // A key the listener lets through is followed by a check of the text, even when the key
    // changed nothing. The field is empty here, so those lines end after the id.
    EXPECT_THAT(mListener.mLog, ElementsAre("Key 5 90", "Text 5 ", "Key 5 53", "Text 5 "));
}

TEST_F(EditInput, RefusedKeyIsNotHandled)
{
    Type(L"abc");
    // Refuses Backspace alone; the Left key that follows shows that other keys still work.
    mListener.mAllowKey = [](KeyCode key) { return key != KeyCode_Backspace; };
    Press(KeyCode_Backspace);
    ExpectState(L"abc", 3, -1);
    Press(kLeft);
    EXPECT_EQ(mEdit.mCaretIndex, 2);
}

TEST_F(EditInput, EnterReportsTheText)
{
    Type(L"name");
    mListener.mLog.clear();
    Press(KeyCode_Return);
    // Enter is first offered as a key, then the text is reported, and the usual check of the text
    // comes last.
    EXPECT_THAT(mListener.mLog, ElementsAre("Key 5 13", "Enter 5 name", "Text 5 name"));
}

TEST_F(EditInput, TabStillMovesTheFocus)
{
    EditWidget next(6, &mListener);
    next.Resize(10, 40, 100, 20);
    mManager.AddWidget(&next);
    mEdit.mNextTabWidget = &next;
    Press(KeyCode_Tab);
    EXPECT_TRUE(next.mHasFocus);
    EXPECT_FALSE(mEdit.mHasFocus);
    // This widget ends with the test body, before the fixture's manager, so it has to be removed
    // here.
    mManager.RemoveWidget(&next);
}

// Clicks are given in the manager's coordinates; the field sits at (10, 10).
// The caret goes after the i-th letter (from 1) once x >= (7(i - 1) + 7i) / 2 + 5.
TEST_F(EditInput, ClickPutsTheCaretAfterTheLettersPastTheirMiddle)
{
    struct Case {
        int x;
        int caret;
    };
    // The halves are rounded down: the first letter needs x >= 7 / 2 + 5 = 8 and the second x >=
    // 21 / 2 + 5 = 15. The pairs 7 and 8, 14 and 15, and 35 and 36 lie on either side of such a
    // limit.
    const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {14, 1}, {15, 2}, {35, 4}, {36, 5}, {100, 5}};
    mEdit.SetText(L"abcde", true);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.x);
        mManager.MouseDown(10 + test.x, 15, 1);
        mManager.MouseUp(10 + test.x, 15, 1);
        EXPECT_EQ(mEdit.mCaretIndex, test.caret);
        EXPECT_EQ(mEdit.mAnchorIndex, -1);
    }
}

TEST_F(EditInput, DraggingSelectsFromThePressPoint)
{
    mEdit.SetText(L"abcdef", true);
    // x 20 lies past the middle of the second letter (15) but before that of the third (22), so
    // the anchor is 2. The drag to x 40 passes the limit of the fifth letter (36) but not of the
    // sixth (43), which puts the caret at 5.
    mManager.MouseDown(10 + 20, 15, 1);
    mManager.MouseDrag(10 + 40, 15);
    mManager.MouseUp(10 + 40, 15, 1);
    EXPECT_EQ(mEdit.mAnchorIndex, 2);
    EXPECT_EQ(mEdit.mCaretIndex, 5);
}

TEST_F(EditInput, DoubleClickSelectsTheWordAroundTheCaret)
{
    struct Case {
        const char* name;
        int x;
        int anchor;
        int caret;
    };
    // x 18 puts the caret at 2, just before the space; x 25 at 3, just after it.
    const Case cases[] = {
        {"before the gap: both words and the gap", 18, 0, 5},
        {"after the gap: the second word", 25, 3, 5},
        {"inside the first word", 4, 0, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mEdit.SetText(L"ab cd", true);
        // The press of a double click just sets the flag, and the word is selected when the button
        // comes up. The flag therefore has to be checked between the two calls.
        mManager.MouseDown(10 + test.x, 15, 2);
        EXPECT_TRUE(mEdit.mWordSelectPending);
        mManager.MouseUp(10 + test.x, 15, 2);
        EXPECT_FALSE(mEdit.mWordSelectPending);
        EXPECT_EQ(mEdit.mAnchorIndex, test.anchor);
        EXPECT_EQ(mEdit.mCaretIndex, test.caret);
    }
}

TEST_F(EditInput, ScrollingKeepsTheCaretInView)
{
    mEdit.Resize(10, 10, 50, 20);
    Type(L"abcdefghij");
    // 50 - 8 = 42 pixels, six letters, show before the caret.
    EXPECT_EQ(mEdit.mFirstVisibleIndex, 5);
    Press(kHome);
    EXPECT_EQ(mEdit.mFirstVisibleIndex, 0);
    // The checks after this hold for any scroll position that shows the caret. With the first
    // visible letter at 5, the caret lies 70 - 35 = 35 pixels in, less than 42; at 4 it would lie
    // at 42, just outside.
    Press(kEnd);
    EXPECT_GT(mEdit.mFirstVisibleIndex, 0);
    EXPECT_LT(mEdit.mCaretIndex * 7 - mEdit.mFirstVisibleIndex * 7, 50 - 8);
}

TEST_F(EditInput, NarrowFieldOnlyScrollsBack)
{
    // A width of 8 less the 8 pixels of inset leaves no room for text, so typing does not scroll
    // forward.
    mEdit.Resize(10, 10, 8, 20);
    Type(L"abcdef");
    EXPECT_EQ(mEdit.mFirstVisibleIndex, 0);
    // Set by hand because typing cannot get the field there. Home must still bring the view back
    // to the caret.
    mEdit.mFirstVisibleIndex = 4;
    Press(kHome);
    EXPECT_EQ(mEdit.mFirstVisibleIndex, 0);
}

TEST_F(EditInput, MaskCharacterHidesTheTextItShows)
{
    mEdit.mMaskChar = L'*';
    Type(L"pw");
    EXPECT_EQ(Narrow(mEdit.GetDisplayText()), "**");
    // A new mask character shows once the length changes.
    mEdit.mMaskChar = L'#';
    EXPECT_EQ(Narrow(mEdit.GetDisplayText()), "**");
    Type(L"d");
    EXPECT_EQ(Narrow(mEdit.GetDisplayText()), "###");
    // The mask changes what is shown; the stored text stays as typed.
    EXPECT_EQ(Narrow(mEdit.mText), "pwd");
}

TEST_F(EditInput, CaretBlinksOnlyWhileFocused)
{
    EXPECT_TRUE(mEdit.mCaretVisible);
    // The fixture gave the field the focus, so the caret is counting from its visible state. It
    // stays on through 40 updates and goes off at the 41st.
    for (int update = 0; update < 40; ++update)
        mManager.UpdateFrame();
    EXPECT_TRUE(mEdit.mCaretVisible);
    mManager.UpdateFrame();
    EXPECT_FALSE(mEdit.mCaretVisible);
    // Moving the caret shows it again at once.
    Type(L"a");
    EXPECT_TRUE(mEdit.mCaretVisible);

    // Losing the focus hides the caret at once. The 100 updates that follow cover more than two
    // blink periods, so a caret that went on blinking would have been switched on in between.
    mManager.SetFocus(nullptr);
    EXPECT_FALSE(mEdit.mCaretVisible);
    for (int update = 0; update < 100; ++update)
        mManager.UpdateFrame();
    EXPECT_FALSE(mEdit.mCaretVisible);
}

TEST_F(EditInput, SeeThroughBackgroundRedrawsWhatLiesBehind)
{
    struct Case {
        const char* name;
        int backgroundAlpha;
        bool behindRedrawn;
    };
    const Case cases[] = {{"opaque", 255, false}, {"half see-through", 128, true}, {"clear", 0, true}};
    std::vector<std::string> log;
    // Covers the field's whole area, so anything see-through in the field shows this widget.
    Testing::LoggingWidget behind("behind", &log, 0, 0, 400, 100);
    mManager.AddWidget(&behind);
    // The field has to be in front, since the case is about what lies behind it.
    mManager.PutBehind(&behind, &mEdit);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mEdit.SetColor(EditWidget::ColorRole_Background, Color(255, 255, 255, test.backgroundAlpha));
        // Both flags are cleared after the colour is set, so a dirty flag below can come from the
        // typing alone.
        behind.mDirty = false;
        mEdit.mDirty = false;
        Type(L"a");
        EXPECT_TRUE(mEdit.mDirty);
        EXPECT_EQ(behind.mDirty, test.behindRedrawn);
    }
    // The widget and its log end with this test, before the manager does.
    mManager.RemoveWidget(&behind);
}

class EditDrawing : public testing::Test {
protected:
    // There is no widget manager here; tests call GotFocus and Draw themselves. SetText leaves
    // both letters selected, with the caret after the second.
    EditDrawing()
    {
        mEdit.Resize(0, 0, 100, 20);
        FixedFont font(&mLog);
        mEdit.SetFont(&font, nullptr);
        mEdit.SetText(L"ab", true);
    }

    // Clears the log and starts from a blank image, so that text and pixels come from this one
    // draw. The image is a member because the tests read it after the call.
    void Draw()
    {
        mLog.clear();
        mTarget = MakeFilledImage(100, 20, 0);
        Graphics g(mTarget.get());
        mEdit.Draw(&g);
    }

    std::vector<std::string> mLog;
    EditWidget mEdit{1, nullptr};
    std::unique_ptr<MemoryImage> mTarget;
};

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

TEST_F(EditDrawing, FocusedCaretIsATwoPixelBarThatBlinks)
{
    // Removes the selection that SetText made, as this test looks at the caret alone.
    mEdit.mAnchorIndex = -1;
    mEdit.GotFocus();
    Draw();
    // Caret after two 7-pixel letters: 4 + 14, moved by the 4-pixel clip inset;
    // the font is 14 high in a field 20 high.
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 21, 10), kWhite));
    // The bar covers x 22 and 23 and, centred in the field, y 3 to 16, as (20 - 14) / 2 = 3. These
    // two pixels are its opposite corners, and the white ones around them show that it ends there.
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 22, 3), kBlack));
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 23, 16), kBlack));
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 23, 17), kWhite));
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 24, 10), kWhite));
    // The outline.
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 0, 0), kBlack));
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 50, 0), kBlack));

    mEdit.mCaretVisible = false;
    Draw();
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 22, 10), kWhite));
}

TEST_F(EditDrawing, SelectionIsFilledAndItsTextDrawnInTheSelectedColour)
{
    mEdit.GotFocus();
    Draw();
    // The fill starts at 4 + 4 = 8 and is two letters wide, so it ends before 8 + 14 = 22. The
    // white pixel at 22 also shows that no caret bar is drawn while text is selected.
    for (int x = 8; x < 22; ++x)
        EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, x, 10), kBlack)) << x;
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 22, 10), kWhite));
    // The text is drawn twice at the same place, first in the normal colour and then in the
    // selected one. The logged x of 4 does not include the clip inset of 4.
    EXPECT_THAT(mLog, ElementsAre("Text ab at 4,13 0,0,0,255", "Text ab at 4,13 255,255,255,255"));
}

TEST_F(EditDrawing, UnfocusedFieldShowsNoSelectionUnlessAsked)
{
    Draw();
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 10, 10), kWhite));
    // The second pass still happens without the focus, but in the normal colour, so the selection
    // cannot be seen.
    EXPECT_THAT(mLog, ElementsAre("Text ab at 4,13 0,0,0,255", "Text ab at 4,13 0,0,0,255"));

    mEdit.mShowSelectionUnfocused = true;
    Draw();
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 10, 10), kBlack));
}

TEST_F(EditDrawing, ScrolledTextStartsAtTheFirstVisibleLetter)
{
    mEdit.SetText(L"abcdef", true);
    // The text is drawn from index 2 on, so 'c' takes the place at x 4 where 'a' stood before.
    mEdit.mFirstVisibleIndex = 2;
    Draw();
    EXPECT_THAT(mLog, ElementsAre("Text cdef at 4,13 0,0,0,255", "Text cdef at 4,13 0,0,0,255"));
}

} // namespace
} // namespace Gliv
