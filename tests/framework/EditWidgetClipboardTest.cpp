// The text field inside the application: cut, copy and paste through the
// host's clipboard, the application's extended-character flag, and the text
// cursor while the mouse is over the field.

#include "framework/AppTestSupport.h"
#include "framework/EditWidget.h"
#include "framework/GlivAppBase.h"
#include "framework/WidgetTestDoubles.h"
#include "platform/sdl/Clipboard.h"
#include "platform/sdl/Displays.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using Testing::FixedFont;
using Testing::ManualClock;
using Testing::ScopedClock;
using Testing::ScopedHostFolders;

constexpr KeyCode kEnd = static_cast<KeyCode>(35);
constexpr KeyCode kHome = static_cast<KeyCode>(36);
constexpr KeyCode kLeft = static_cast<KeyCode>(37);
constexpr KeyCode kRight = static_cast<KeyCode>(39);
// These commands reach the field as control characters, numbered by the letter's place in the
// alphabet: C is 3, X is 24, V is 22 and Z is 26.
constexpr wchar_t kCopy = 3;
constexpr wchar_t kCut = 24;
constexpr wchar_t kPaste = 22;
constexpr wchar_t kUndo = 26;

// Cuts each character down to a char, which is faithful for ASCII text. The test that types 0xE9
// compares wide strings instead.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Refuses the digit 7; cannot show '#'.
class PickyListener : public EditListener {
public:
    bool AllowChar(int, wchar_t ch) override { return ch != L'7'; }
};

class GappedFont : public FixedFont {
public:
    // Adds up CharWidth letter by letter, so the zero width of '#' counts in whole strings too.
    int StringWidth(const std::wstring& text) override
    {
        int width = 0;
        for (const wchar_t c : text)
            width += CharWidth(c);
        return width;
    }
    int CharWidth(wchar_t ch) override { return ch == L'#' ? 0 : mCharWidth; }
    // A copy has to be a GappedFont as well; a plain FixedFont copy would give '#' a width and the
    // field would accept it.
    Font* Duplicate() override { return new GappedFont(*this); }
};

class QuietApp : public GlivAppBase {
public:
    QuietApp() { mSingleInstance = false; }
};

class EditInApp : public testing::Test {
protected:
    EditInApp()
    {
        mManager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600));
        mEdit.Resize(10, 10, 200, 20);
        GappedFont font;
        mEdit.SetFont(&font, nullptr);
        mManager.AddWidget(&mEdit);
        // Keys go to the focused widget, so without this Type and Press would not reach the field.
        mManager.SetFocus(&mEdit);
    }
    ~EditInApp() override { mManager.RemoveWidget(&mEdit); }

    void Type(const std::wstring& text)
    {
        for (const wchar_t c : text)
            mManager.KeyChar(c);
    }
    // Shift goes down before the key and comes up after it, so the field sees it held for the
    // whole stroke and the next Press starts without it.
    void Press(KeyCode key, bool shift = false)
    {
        if (shift)
            mManager.KeyDown(KeyCode_Shift);
        mManager.KeyDown(key);
        mManager.KeyUp(key);
        if (shift)
            mManager.KeyUp(KeyCode_Shift);
    }

    // Members are built in this order and destroyed in reverse. The folders and the clock are in
    // place before the application starts, mManager can refer to a manager that exists, and the
    // field goes away before the application does.
    ScopedHostFolders mFolders;
    ManualClock mClock;
    ScopedClock mScopedClock{&mClock};
    QuietApp mApp;
    WidgetManager& mManager = *mApp.mWidgetManager;
    PickyListener mListener;
    EditWidget mEdit{3, &mListener};
};

// The clipboard needs the host's video service (a display, or SDL's dummy driver).
class EditClipboard : public EditInApp {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so no clipboard call is made
        // without the video service.
        if (!Host::StartVideo())
            GTEST_SKIP() << "no video service for the clipboard";
    }
};

TEST_F(EditClipboard, CopyPutsTheSelectionOnTheClipboardAndPasteTakesItBack)
{
    mEdit.SetText(L"hello", false);
    Press(kEnd);
    // The anchor stays at 5, where the selection began, while the caret walks back to 2, which
    // selects "llo".
    Press(kLeft, true);
    Press(kLeft, true);
    Press(kLeft, true);
    Type(std::wstring(1, kCopy));
    EXPECT_EQ(Host::GetClipboardText(), "llo");
    // Copying keeps the selection.
    EXPECT_EQ(mEdit.mAnchorIndex, 5);
    EXPECT_EQ(mEdit.mCaretIndex, 2);

    Press(kEnd);
    Type(std::wstring(1, kPaste));
    EXPECT_EQ(Narrow(mEdit.mText), "hellollo");
    EXPECT_EQ(mEdit.mCaretIndex, 8);
}

TEST_F(EditClipboard, CutTakesTheSelectionAwayAndUndoBringsItBack)
{
    mEdit.SetText(L"hello", false);
    Press(kHome);
    Press(kRight);
    // Starting from caret 1, three steps select indices 1 to 3, "ell", and leave the caret at 4.
    // Undo must bring back this caret and anchor along with the text.
    for (int i = 0; i < 3; ++i)
        Press(kRight, true);
    Type(std::wstring(1, kCut));
    EXPECT_EQ(Host::GetClipboardText(), "ell");
    EXPECT_EQ(Narrow(mEdit.mText), "ho");
    EXPECT_EQ(mEdit.mCaretIndex, 1);
    EXPECT_EQ(mEdit.mAnchorIndex, -1);

    Type(std::wstring(1, kUndo));
    EXPECT_EQ(Narrow(mEdit.mText), "hello");
    EXPECT_EQ(mEdit.mCaretIndex, 4);
    EXPECT_EQ(mEdit.mAnchorIndex, 1);
}

TEST_F(EditClipboard, CutWithoutASelectionLeavesTheClipboardAlone)
{
    ASSERT_TRUE(Host::SetClipboardText("kept"));
    mEdit.SetText(L"hello", false);
    // SetText leaves its text selected. End drops that selection, otherwise the cut would take
    // "hello".
    Press(kEnd);
    Type(std::wstring(1, kCut));
    EXPECT_EQ(Narrow(mEdit.mText), "hello");
    EXPECT_EQ(Host::GetClipboardText(), "kept");
}

TEST_F(EditClipboard, PasteTakesTheFirstLineOfWhatTheFieldCanShow)
{
    struct Case {
        const char* name;
        const char* clipboard;
        const char* text;
        int caret;
    };
    // The caret starts between the brackets, so its final place is 1 plus the number of characters
    // that survive: "a#b" loses one and ends at 3. With "caf\xC3\xA9" the whole text is withheld,
    // not just its last letter.
    const Case cases[] = {
        {"one line", "xyz", "[xyz]", 4},
        {"stops at a line feed", "a\nb", "[a]", 2},
        {"stops at a carriage return", "a\r\nb", "[a]", 2},
        {"drops what the font cannot show", "a#b", "[ab]", 3},
        {"drops what the listener refuses", "a7b", "[ab]", 3},
        {"nothing survives", "#7", "[]", 1},
        {"empty clipboard", "", "[]", 1},
        {"text beyond ASCII is not offered", "caf\xC3\xA9", "[]", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(Host::SetClipboardText(test.clipboard));
        mEdit.SetText(L"[]", false);
        Press(kHome);
        Press(kRight);
        Type(std::wstring(1, kPaste));
        EXPECT_EQ(Narrow(mEdit.mText), test.text);
        EXPECT_EQ(mEdit.mCaretIndex, test.caret);
    }
}

TEST_F(EditClipboard, PasteReplacesTheSelectionAsOneUndoStep)
{
    ASSERT_TRUE(Host::SetClipboardText("new"));
    mEdit.SetText(L"old", false);
    // The whole of "old" is still selected from SetText, so the paste replaces it. A single undo
    // then restores both the text and the selection, whose anchor was 0.
    Type(std::wstring(1, kPaste));
    EXPECT_EQ(Narrow(mEdit.mText), "new");
    EXPECT_EQ(mEdit.mCaretIndex, 3);
    Type(std::wstring(1, kUndo));
    EXPECT_EQ(Narrow(mEdit.mText), "old");
    EXPECT_EQ(mEdit.mAnchorIndex, 0);
}

TEST_F(EditClipboard, MaskedFieldCopiesMaskCharacters)
{
    mEdit.mMaskChar = L'*';
    Type(L"secret");
    // Selects back from the end over the six letters; what gets copied is six mask characters, not
    // "secret".
    Press(kHome, true);
    Type(std::wstring(1, kCopy));
    EXPECT_EQ(Host::GetClipboardText(), "******");
}

TEST_F(EditInApp, ExtendedCharactersFollowTheApplicationFlag)
{
    const wchar_t eAcute = 0xE9;
    mApp.mAllowExtendedChars = false;
    Type(std::wstring(1, eAcute));
    EXPECT_TRUE(mEdit.mText.empty());
    mApp.mAllowExtendedChars = true;
    Type(std::wstring(1, eAcute));
    EXPECT_EQ(mEdit.mText, std::wstring(1, eAcute));
}

TEST_F(EditInApp, MouseOverTheFieldShowsTheTextCursor)
{
    // The field covers x 10 to 209 and y 10 to 29, so this point is inside it and (300, 300) is
    // outside.
    mManager.MouseMove(20, 15);
    EXPECT_EQ(mApp.GetCursor(), 3);
    mManager.MouseMove(300, 300);
    EXPECT_EQ(mApp.GetCursor(), 0);
}

} // namespace
} // namespace Gliv
