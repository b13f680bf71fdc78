// The dialog widget: its height and button layout, what it reports, dragging,
// colours, drawing, and the dialog button's looks.

#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "framework/WidgetTestDoubles.h"
#include "graphics/fonts/SysFont.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Gliv {
namespace {

using Testing::FixedFont;
using Testing::MakeFilledImage;
using Testing::NearlyEqual;
using Testing::PixelAt;
using ::testing::ElementsAre;

// Turns the two callbacks into lines of text, so that one comparison checks both their order and
// their arguments. The release line also carries the dialog's mResult as it stood while the
// callback ran, which shows whether the result was stored before the listener was told.
class LoggingDialogListener : public DialogListener {
public:
    void DialogButtonPress(int dialogId, int buttonId) override
    {
        mLog.push_back("Press " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    void DialogButtonDepress(int dialogId, int buttonId) override
    {
        mLog.push_back("Depress " + std::to_string(dialogId) + " " + std::to_string(buttonId) + " result " +
                       std::to_string(mDialog->mResult));
    }
    // Must be set before a button is released, because DialogButtonDepress reads mResult through
    // it.
    Dialog* mDialog = nullptr;
    std::vector<std::string> mLog;
};

TEST(Dialog, PreferredHeightCountsTextsAndTheButtonRow)
{
    struct Case {
        const wchar_t* header;
        const wchar_t* footer;
        int mode;
        bool fonts;
        int height;
    };
    // Fixed fonts: height 14, ascent padding 2, line spacing 16.
    const Case cases[] = {
        {L"", L"", 2, false, 80},
        {L"", L"", 0, true, 48},
        {L"Title", L"", 2, true, 100},
        {L"Title", L"Foot", 1, true, 124},
        {L"", L"Foot", 0, true, 64},
        {L"", L"Foot", 3, true, 80},
    };
    FixedFont font;
    for (const Case& test : cases) {
        Dialog dialog(nullptr, nullptr, 1, false, test.header, L"", test.footer, test.mode);
        if (test.fonts) {
            dialog.SetHeaderFont(&font);
            dialog.SetLinesFont(&font);
        }
        // Without body text nothing wraps, so both widths must give the same height.
        for (int width : {120, 400})
            EXPECT_EQ(dialog.GetPreferredHeight(width), test.height) << test.mode;
    }

    // Without fonts of its own the dialog measures with the system font.
    Dialog headed(nullptr, nullptr, 1, false, L"Title", L"", L"", 2);
    // The expected height is worked out from an equal font, as its metrics are not known in
    // advance. The 40 is the button row of 32 and the gap of 8 above it.
    SysFont systemFont("any", 14);
    EXPECT_EQ(headed.GetPreferredHeight(300), 48 + systemFont.GetHeight() - systemFont.GetAscentPadding() + 40);

    Dialog dialog(nullptr, nullptr, 1, false, L"Title", L"several words of body text", L"", 0);
    dialog.SetHeaderFont(&font);
    dialog.SetLinesFont(&font);
    Graphics measure(nullptr);
    measure.SetFont(&font);
    // Text gets the dialog's width less 52, here 148 pixels. The 26 characters need 26 * 7 = 182,
    // so they have to wrap.
    const int body = measure.GetWordWrappedHeight(200 - 52, dialog.mLines, 16);
    // Guards the case itself: with a single line of body text the next check would not show that
    // wrapping counts.
    EXPECT_GT(body, 16);
    EXPECT_EQ(dialog.GetPreferredHeight(200), 48 + 12 + 10 + body);
}

TEST(Dialog, ButtonsLineUpAlongTheBottomEdge)
{
    Dialog pair(nullptr, nullptr, 1, false, L"", L"", L"", 2);
    // 24 pixels stay free at the left, right and bottom, and 8 between the buttons: 24 + 132 + 8 +
    // 132 + 24 = 320 across and 152 + 24 + 24 = 200 down.
    pair.Resize(0, 0, 320, 200);
    ASSERT_TRUE(pair.mFirstButton && pair.mSecondButton);
    EXPECT_EQ(pair.mFirstButton->GetRect(), TRect<int>(24, 152, 132, 24));
    EXPECT_EQ(pair.mSecondButton->GetRect(), TRect<int>(164, 152, 132, 24));
    EXPECT_EQ(pair.mFirstButton->mLabel, L"OK");
    EXPECT_EQ(pair.mSecondButton->mLabel, L"CANCEL");
    EXPECT_EQ(pair.mSecondButton->mId, Dialog::kSecondButtonId);

    pair.mButtonMargin = 10;
    // Setting the margin does not move the buttons, so the layout has to run again. The outer
    // edges come in by 10 and the gap stays at 8, which narrows both buttons from 132 to 122.
    pair.Resize(0, 0, 320, 200);
    EXPECT_EQ(pair.mFirstButton->GetRect(), TRect<int>(34, 152, 122, 24));
    EXPECT_EQ(pair.mSecondButton->GetRect(), TRect<int>(164, 152, 122, 24));

    // A lone button ignores the margin: it still gets 300 - 24 - 24 = 252 pixels.
    Dialog single(nullptr, nullptr, 1, false, L"", L"", L"Continue", 3);
    single.mButtonMargin = 10;
    single.Resize(0, 0, 300, 100);
    ASSERT_TRUE(single.mFirstButton);
    EXPECT_EQ(single.mSecondButton, nullptr);
    EXPECT_EQ(single.mFirstButton->GetRect(), TRect<int>(24, 52, 252, 24));
    EXPECT_EQ(single.mFirstButton->mLabel, L"Continue");

    Dialog yesNo(nullptr, nullptr, 1, false, L"", L"", L"", 1);
    EXPECT_EQ(yesNo.mFirstButton->mLabel, L"YES");
    EXPECT_EQ(yesNo.mSecondButton->mLabel, L"NO");
    Dialog none(nullptr, nullptr, 1, false, L"", L"", L"", 4);
    EXPECT_TRUE(none.mChildren.empty());

    // Three columns make cels of 30 by 20. The cel height replaces the plain button height of 24,
    // so the button starts at 200 - 24 - 20 = 156.
    auto buttonSheet = MakeFilledImage(90, 20, 0xFFFFFFFFu);
    buttonSheet->mNumCols = 3;
    Dialog skinned(nullptr, buttonSheet.get(), 1, false, L"", L"", L"", 2);
    skinned.Resize(0, 0, 320, 200);
    EXPECT_EQ(skinned.mFirstButton->GetRect(), TRect<int>(24, 156, 132, 20));
    EXPECT_EQ(skinned.mFirstButton->mFaceRect, TRect<int>(0, 0, 30, 20));
}

TEST(Dialog, ReleasingAButtonSetsTheResultBeforeTheListenerHears)
{
    WidgetManager manager(nullptr);
    manager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600));
    Dialog dialog(nullptr, nullptr, 7, false, L"", L"", L"", 2);
    LoggingDialogListener listener;
    listener.mDialog = &dialog;
    dialog.mDialogListener = &listener;
    dialog.Resize(100, 100, 320, 200);
    manager.AddWidget(&dialog);

    // Inside the dialog this is (170, 160), a point on the second button, which covers x 164 to
    // 295 and y 152 to 175.
    manager.MouseDown(100 + 170, 100 + 160, 1);
    manager.MouseUp(100 + 170, 100 + 160, 1);
    EXPECT_EQ(dialog.mResult, Dialog::kSecondButtonId);
    // 1002 belongs to neither button, so these two calls must leave the result and the log alone.
    dialog.ButtonPress(1002);
    dialog.ButtonDepress(1002);
    EXPECT_EQ(dialog.mResult, Dialog::kSecondButtonId);
    EXPECT_THAT(listener.mLog, ElementsAre("Press 7 1001", "Depress 7 1001 result 1001"));
    // The dialog is destroyed before the manager, which is declared first, so it has to be taken
    // out while both still exist.
    manager.RemoveWidget(&dialog);
}

TEST(Dialog, APressOnItsBodyDragsIt)
{
    WidgetManager manager(nullptr);
    manager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600));
    Dialog dialog(nullptr, nullptr, 7, false, L"", L"", L"", 0);
    dialog.Resize(100, 100, 200, 150);
    manager.AddWidget(&dialog);

    // Mode 0 has no buttons that could catch the press. It takes hold at (50, 20) inside the
    // dialog, so a drag to (170, 130) puts the corner at (120, 110).
    manager.MouseDown(150, 120, -1);
    EXPECT_TRUE(dialog.mDragging);
    manager.MouseDrag(170, 130);
    EXPECT_EQ(dialog.GetRect(), TRect<int>(120, 110, 200, 150));
    manager.MouseUp(170, 130, -1);
    EXPECT_FALSE(dialog.mDragging);

    // The second press of a double click starts no drag.
    manager.MouseDown(170, 130, 2);
    EXPECT_FALSE(dialog.mDragging);
    manager.MouseUp(170, 130, 2);

    // Held back at 8 pixels past the edge; the grab point slides to stay 8
    // pixels inside the dialog.
    manager.MouseDown(130, 120, 1);
    // The press took hold 10 pixels in. Once the grab point has slid to 8, the drag to x = 100
    // gives 100 - 8 = 92; the old grab point would give 90.
    manager.MouseDrag(-500, 120);
    EXPECT_EQ(dialog.mX, -8);
    EXPECT_EQ(dialog.mDragX, 8);
    manager.MouseDrag(100, 120);
    EXPECT_EQ(dialog.mX, 92);
    manager.MouseDrag(5000, 5000);
    // The far limits are 800 + 8 - 200 = 608 and 600 + 8 - 150 = 458.
    EXPECT_EQ(dialog.GetRect(), TRect<int>(608, 458, 200, 150));
    EXPECT_EQ(dialog.mDragX, 200 - 9);
    EXPECT_EQ(dialog.mDragY, 150 - 9);
    manager.MouseUp(5000, 5000, 1);
    manager.RemoveWidget(&dialog);
}

TEST(Dialog, ButtonLabelColoursReachBothButtons)
{
    Dialog plain(nullptr, nullptr, 1, false, L"", L"", L"", 2);
    EXPECT_EQ(plain.mFirstButton->GetColor(0), Color(0, 0, 0));
    auto sheet = MakeFilledImage(30, 10, 0xFFFFFFFFu);
    Dialog skinned(nullptr, sheet.get(), 1, false, L"", L"", L"", 2);
    EXPECT_EQ(skinned.mSecondButton->GetColor(1), Color(255, 255, 255));

    // The dialog's colours 3 and 4 become colours 0 and 1 of its buttons. The buttons already
    // exist here, so SetColor has to pass the change on to them.
    plain.SetColor(3, Color(1, 2, 3));
    plain.SetColor(4, Color(4, 5, 6));
    for (DialogButton* button : {plain.mFirstButton, plain.mSecondButton}) {
        EXPECT_EQ(button->GetColor(0), Color(1, 2, 3));
        EXPECT_EQ(button->GetColor(1), Color(4, 5, 6));
    }
}

TEST(Dialog, DrawsItsBoxAndTextsFromTheInsetsDown)
{
    std::vector<std::string> log;
    FixedFont font(&log);
    Graphics measure(nullptr);
    measure.SetFont(&font);
    // The footer goes below the body, so its expected place depends on the wrapped height at the
    // text width of 200 - 52 = 148.
    const int bodyHeight = measure.GetWordWrappedHeight(148, L"body", 16);

    struct Case {
        const wchar_t* header;
        std::vector<std::string> texts;
    };
    // Header and footer are centred at 7 pixels a letter: 26 + (148 - 14) / 2 = 93 for "Hi" and 26
    // + (148 - 28) / 2 = 86 for "foot". The header's 12 pixels and the gap of 10 push the body
    // from 32 down to 54.
    const Case cases[] = {
        {L"", {"Text body at 26,32 255,255,0,255"}},
        {L"Hi",
         {"Text Hi at 93,32 255,255,255,255", "Text body at 26,54 255,255,0,255",
          "Text foot at 86," + std::to_string(46 + bodyHeight + 8 + 16) + " 255,255,255,255"}},
    };
    for (const Case& test : cases) {
        log.clear();
        Dialog dialog(nullptr, nullptr, 1, false, test.header, L"body", test.header[0] ? L"foot" : L"", 0);
        dialog.SetHeaderFont(&font);
        dialog.SetLinesFont(&font);
        dialog.mBodyAlign = -1;
        dialog.Resize(0, 0, 200, 150);
        auto target = MakeFilledImage(200, 150, 0);
        Graphics g(target.get());
        dialog.Draw(&g);
        EXPECT_EQ(log, test.texts);
        EXPECT_EQ(PixelAt(*target, 12, 12), 0xFFFFFFFFu);
        EXPECT_EQ(PixelAt(*target, 50, 50), 0xFF505050u);
        // The target starts as zeros, so a zero here shows that the box begins some way in from
        // the dialog's edge.
        EXPECT_EQ(PixelAt(*target, 5, 5), 0u);
    }
}

class DialogButtonLooks : public testing::Test {
protected:
    void Draw(DialogButton& button)
    {
        // A new transparent image for each call keeps an earlier look from showing through, and a
        // pixel of 0 then means nothing was drawn there.
        mTarget = MakeFilledImage(20, 10, 0);
        Graphics g(mTarget.get());
        button.Draw(&g);
    }

    std::unique_ptr<MemoryImage> mTarget;
};

TEST_F(DialogButtonLooks, ThreeCelsKeepTheBoxInPlaceAndMoveTheLabel)
{
    // Cels red, green, blue side by side.
    auto sheet = MakeFilledImage(30, 10, 0xFFFF0000u);
    // Columns 0 to 9 keep the red fill. A row is 30 pixels long, hence the index y * 30 + x.
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 30; ++x)
            sheet->GetBits()[y * 30 + x] = x < 20 ? 0xFF00FF00u : 0xFF0000FFu;
    }
    sheet->BitsChanged();
    sheet->mNumCols = 3;
    std::vector<std::string> log;
    FixedFont font(&log);
    DialogButton button(sheet.get(), 1000, nullptr);
    button.SetFont(&font);
    button.mLabel = L"A";
    button.Resize(0, 0, 20, 10);

    struct Case {
        bool down;
        bool over;
        uint32_t look;
        const char* text;
    };
    // The corner pixel has a cel's colour in all three looks, so the face stays put when pressed,
    // while the label moves one pixel right and down. Its x of 6 is (20 - 7) / 2, rounded down.
    const Case cases[] = {
        {false, false, 0xFFFF0000u, "Text A at 6,8 255,255,255,255"},
        {false, true, 0xFF00FF00u, "Text A at 6,8 255,255,255,255"},
        {true, true, 0xFF0000FFu, "Text A at 7,9 255,255,255,255"},
    };
    for (const Case& test : cases) {
        log.clear();
        button.mIsDown = test.down;
        button.mIsOver = test.over;
        Draw(button);
        EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 0, 0), test.look));
        EXPECT_THAT(log, ElementsAre(test.text));
    }
}

TEST_F(DialogButtonLooks, OtherCelCountsDrawTheWholeImageAndMoveIt)
{
    auto sheet = MakeFilledImage(40, 10, 0xFFFF0000u);
    sheet->mNumCols = 4;
    DialogButton button(sheet.get(), 1000, nullptr);
    button.Resize(0, 0, 20, 10);
    // With four columns no cel is picked, which shows as a face rectangle of width 0.
    EXPECT_EQ(button.mFaceRect.mWidth, 0);

    Draw(button);
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 0, 0), 0xFFFF0000u));
    button.mIsDown = button.mIsOver = true;
    Draw(button);
    // The pressed image starts at (1, 1), which leaves the corner transparent.
    EXPECT_EQ(PixelAt(*mTarget, 0, 0), 0u);
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 1, 1), 0xFFFF0000u));
}

} // namespace
} // namespace Gliv
