// Buttons and check boxes: what they report to their listeners as the manager
// drives them, hover fading, gamepad presses, and how they draw their states.

#include "framework/ButtonWidget.h"
#include "framework/Checkbox.h"
#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Gliv {
namespace {

using Testing::FixedFont;
using Testing::LoggingButtonListener;
using Testing::LoggingWidget;
using Testing::MakeFilledImage;
using Testing::NearlyEqual;
using Testing::PixelAt;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Colours are 0xAARRGGBB. All four are opaque, so none can be mistaken for the 0 of an untouched
// target pixel.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kFace = 0xFFD4D4D4u;
constexpr uint32_t kShadow = 0xFF848484u;

// The button covers 10 to 89 across and 10 to 39 down, so 20,20 is inside it and 200,200 is not.
// Log entries end with the button's id, 7.
class ButtonInput : public testing::Test {
protected:
    ButtonInput()
    {
        mManager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600));
        mButton.Resize(10, 10, 80, 30);
        mManager.AddWidget(&mButton);
    }

    std::vector<std::string> mLog;
    LoggingButtonListener mListener{&mLog};
    WidgetManager mManager{nullptr};
    ButtonWidget mButton{7, &mListener};
};

TEST_F(ButtonInput, ReleaseOverTheButtonIsTheClick)
{
    // The press first brings the mouse onto the button, hence Enter and Move before the press
    // itself. Positions are logged relative to the button: 20 - 10 = 10, and 25 - 10 = 15 for the
    // release. Depress is the click, and it comes before the move to the new place.
    mManager.MouseDown(20, 20, 1);
    mManager.MouseUp(25, 20, 1);
    EXPECT_THAT(mLog,
                ElementsAre("Enter 7", "Move 10,10 7", "PressCount 1 7", "Press 7", "Depress 7", "Move 15,10 7"));
}

TEST_F(ButtonInput, ReleaseAfterDraggingOffIsNoClick)
{
    mManager.MouseDown(20, 20, 1);
    // Dragging off reports Leave while the button is still held. The release then finds the mouse
    // elsewhere, so no Depress follows.
    mManager.MouseDrag(200, 200);
    mManager.MouseUp(200, 200, 1);
    EXPECT_THAT(mLog, ElementsAre("Enter 7", "Move 10,10 7", "PressCount 1 7", "Press 7", "Leave 7"));
}

TEST_F(ButtonInput, ReleaseWhileTheApplicationHasNoFocusIsNoClick)
{
    mManager.MouseDown(20, 20, 1);
    // Losing the focus drops the press silently: there is neither a Leave nor a Depress, even
    // though the release happens over the button.
    mManager.LostFocus();
    mManager.MouseUp(20, 20, 1);
    EXPECT_THAT(mLog, ElementsAre("Enter 7", "Move 10,10 7", "PressCount 1 7", "Press 7"));
}

TEST_F(ButtonInput, RightPressReportsANegativeClickCount)
{
    // The click count reaches the listener unchanged, sign included, and a second press without a
    // release in between is reported as well.
    mManager.MouseDown(20, 20, -1);
    mManager.MouseDown(20, 20, 3);
    EXPECT_THAT(mLog, ElementsAre("Enter 7", "Move 10,10 7", "PressCount -1 7", "Press 7", "PressCount 3 7", "Press 7"));
}

TEST_F(ButtonInput, HeldButtonTicksOnlyWhileTheMouseIsOverIt)
{
    mManager.MouseDown(20, 20, 1);
    mLog.clear();
    for (int frame = 0; frame < 3; ++frame)
        mManager.UpdateFrame();
    EXPECT_THAT(mLog, ElementsAre("Tick 7", "Tick 7", "Tick 7"));

    // The mouse button is still down here; being off the widget is enough to stop the ticks.
    mManager.MouseDrag(200, 200);
    mLog.clear();
    mManager.UpdateFrame();
    mManager.UpdateFrame();
    EXPECT_THAT(mLog, IsEmpty());
}

TEST_F(ButtonInput, HoverLookFadesInAndOut)
{
    // A step of 0.25 reaches full strength in four frames, and the fifth shows that it stops at
    // 1.0. The step is exact in binary, so plain comparison works.
    mButton.mHoverFadeInStep = 0.25;
    mManager.MouseMove(20, 20);
    std::vector<double> strengths;
    for (int frame = 0; frame < 5; ++frame) {
        mManager.UpdateFrame();
        strengths.push_back(mButton.mHoverAlpha);
    }
    EXPECT_THAT(strengths, ElementsAre(0.25, 0.5, 0.75, 1.0, 1.0));

    // Without a fade-out step the look goes at once.
    mManager.MouseMove(300, 300);
    EXPECT_EQ(mButton.mHoverAlpha, 0.0);

    // A quick pass that never faded in still leaves a fading trace.
    mButton.mHoverFadeInStep = 0.0;
    // The strength is 0 before this pass and no frame runs while the mouse is over the button.
    // Leaving still sets it to 1.0, and the first frame afterwards takes off one step of 0.1,
    // giving 0.9.
    mButton.mHoverFadeOutStep = 0.1;
    mManager.MouseMove(20, 20);
    mManager.MouseMove(300, 300);
    EXPECT_DOUBLE_EQ(mButton.mHoverAlpha, 1.0);
    mManager.UpdateFrame();
    EXPECT_DOUBLE_EQ(mButton.mHoverAlpha, 0.9);
}

TEST_F(ButtonInput, GamepadPressesTheSelectedButton)
{
    std::vector<std::string> parentLog;
    LoggingWidget parent("parent", &parentLog);
    // The parent gets the gamepad buttons that the held button does not use itself.
    mButton.SetGamepadParent(&parent);
    mManager.SetGamepadSelection(&mButton, 0);
    // Being selected by the gamepad counts as being hovered, without any mouse.
    EXPECT_TRUE(mButton.mIsOver);

    // A press whose last argument is 1 is dropped: the button stays up, and parentLog later shows
    // that it was not handed to the parent either.
    mManager.GamepadButtonDown(6, 1, 1);
    EXPECT_THAT(mLog, IsEmpty());
    mManager.GamepadButtonDown(6, 2, 0);
    EXPECT_TRUE(mButton.IsButtonDown());
    EXPECT_EQ(mButton.mGamepadPlayer, 2);
    // While held, other buttons only go on to the gamepad parent.
    mManager.GamepadButtonDown(0, 2, 0);
    // The release counts although it comes from player 3 and the press came from player 2; the
    // button remembers whoever acted last. Button 6 itself is not passed to the parent.
    mManager.GamepadButtonUp(6, 3, 0);
    EXPECT_THAT(mLog, ElementsAre("PressCount 1 7", "Press 7", "Depress 7"));
    EXPECT_THAT(parentLog, ElementsAre("parent PadDown 0"));
    EXPECT_FALSE(mButton.mIsDown);
    EXPECT_EQ(mButton.mGamepadPlayer, 3);

    mManager.SetGamepadSelection(nullptr, 0);
    EXPECT_FALSE(mButton.mIsOver);
}

// No manager is involved: the tests set the state members themselves and call Draw, so a state can
// be shown without the events that lead to it.
class ButtonDrawing : public testing::Test {
protected:
    ButtonDrawing() { mButton.Resize(0, 0, 20, 10); }

    // Each call starts with a new target filled with 0, so a pixel that reads 0 afterwards was not
    // drawn on and nothing is left from an earlier look.
    void Draw()
    {
        mTarget = MakeFilledImage(20, 10, 0);
        Graphics g(mTarget.get());
        mButton.Draw(&g);
    }

    std::vector<std::string> mLog;
    FixedFont mFont{&mLog};
    ButtonWidget mButton{1, nullptr};
    std::unique_ptr<MemoryImage> mTarget;
};

TEST_F(ButtonDrawing, BevelAndLabelShowThePressedState)
{
    mButton.SetFont(&mFont);
    mButton.mLabel = L"OK";
    // Colour 1 is the label's colour while the mouse is over the button; otherwise the label is
    // black here.
    mButton.SetColor(1, Color(0, 0, 255));
    struct Case {
        const char* name;
        bool down;
        bool over;
        bool invert;
        bool pressedLook;
        const char* text;
    };
    // The pressed look needs the button both down and hovered, and mInvertPressed then flips the
    // result: held off the button looks raised, while idle and inverted looks pressed. The pressed
    // look moves the label one pixel right and down, from 3,9 to 4,10.
    const Case cases[] = {
        {"idle", false, false, false, false, "Text OK at 3,9 0,0,0,255"},
        {"hovered", false, true, false, false, "Text OK at 3,9 0,0,255,255"},
        {"pressed", true, true, false, true, "Text OK at 4,10 0,0,255,255"},
        {"held off the button", true, false, false, false, "Text OK at 3,9 0,0,0,255"},
        {"idle inverted", false, false, true, true, "Text OK at 4,10 0,0,0,255"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mButton.mIsDown = test.down;
        mButton.mIsOver = test.over;
        mButton.mInvertPressed = test.invert;
        mLog.clear();
        Draw();
        EXPECT_THAT(mLog, ElementsAre(test.text));
        EXPECT_EQ(PixelAt(*mTarget, 5, 5), kFace);
        EXPECT_EQ(PixelAt(*mTarget, 0, 0), test.pressedLook ? kBlack : kWhite);
        EXPECT_EQ(PixelAt(*mTarget, 19, 9), test.pressedLook ? kWhite : kBlack);
        // The shadow line lies just inside the black edges, so it changes sides with them: at 1,1
        // when pressed and at 18,8 when raised.
        EXPECT_EQ(PixelAt(*mTarget, test.pressedLook ? 1 : 18, test.pressedLook ? 1 : 8), kShadow);
    }
}

TEST_F(ButtonDrawing, LabelWithoutAFontGetsTheSystemFont)
{
    mButton.mLabel = L"OK";
    // With the bevel drawn, its face alone would make the count below positive and hide a missing
    // label.
    mButton.mSkipFrame = true;
    Draw();
    ASSERT_NE(mButton.mFont, nullptr);
    // Only the presence of ink is checked, since the shapes and their exact pixels depend on the
    // font.
    int inked = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x)
            inked += PixelAt(*mTarget, x, y) != 0;
    }
    EXPECT_GT(inked, 0);
}

TEST_F(ButtonDrawing, ImageLooksFollowTheState)
{
    // The button is given plain pointers and the test keeps ownership, so the images have to live
    // until the last Draw.
    auto face = MakeFilledImage(20, 10, 0xFFFF0000u);
    auto hover = MakeFilledImage(20, 10, 0xFF00FF00u);
    auto disabled = MakeFilledImage(20, 10, 0xFF0000FFu);
    mButton.mFaceImage = face.get();

    mButton.mIsDown = mButton.mIsOver = true;
    Draw();
    // With neither a pressed nor a hovered look, the normal look moves by a pixel.
    EXPECT_EQ(PixelAt(*mTarget, 0, 0), 0u);
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 1, 1), 0xFFFF0000u));

    mButton.mHoverImage = hover.get();
    mButton.mIsDown = false;
    Draw();
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 0, 0), 0xFF00FF00u));

    // The mouse is still over the button and the hover image is still set, so this also shows that
    // the disabled look goes before the hovered one.
    mButton.mInactiveImage = disabled.get();
    mButton.mDisabled = true;
    Draw();
    EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, 0, 0), 0xFF0000FFu));

    // This suppresses all drawing, images included, so the target keeps its 0.
    mButton.mSkipDraw = true;
    Draw();
    EXPECT_EQ(PixelAt(*mTarget, 0, 0), 0u);
}

class LoggingCheckboxListener : public CheckboxListener {
public:
    void CheckboxChecked(int id, bool checked) override { mLog.push_back(std::to_string(id) + (checked ? " on" : " off")); }
    std::vector<std::string> mLog;
};

TEST(Checkbox, EveryPressTogglesAndTellsTheListener)
{
    LoggingCheckboxListener listener;
    WidgetManager manager(nullptr);
    Checkbox box(nullptr, nullptr, 4, &listener);
    box.Resize(0, 0, 10, 10);
    manager.AddWidget(&box);
    // The box toggles on the press, not on the release, and with either mouse button: the right
    // press gives "4 on", and the left one gives "4 off" before any release.
    manager.MouseDown(5, 5, -1);
    manager.MouseUp(5, 5, -1);
    manager.MouseDown(5, 5, 1);
    EXPECT_THAT(listener.mLog, ElementsAre("4 on", "4 off"));

    // The second argument decides whether the listener hears of the change. The first call ticks
    // the box silently, so only the second adds an entry.
    box.SetChecked(true, false);
    box.SetChecked(false, true);
    EXPECT_THAT(listener.mLog, ElementsAre("4 on", "4 off", "4 off"));
    EXPECT_FALSE(box.IsChecked());
}

TEST(Checkbox, DrawsTheLookItHasImagesFor)
{
    auto off = MakeFilledImage(10, 10, 0xFF111111u);
    auto on = MakeFilledImage(10, 10, 0xFF222222u);
    auto sheet = MakeFilledImage(20, 10, 0xFF333333u);
    // Recolours the right half of the sheet so that the two cels differ. Rows are 20 pixels wide,
    // hence y * 20 + x.
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x)
            sheet->GetBits()[y * 20 + x] = 0xFF444444u;
    }
    // The pixels were written straight into the image's memory, so it has to be told before it is
    // drawn from.
    sheet->BitsChanged();

    struct Case {
        const char* name;
        Image* offImage;
        Image* onImage;
        bool cels;
        bool checked;
        uint32_t corner;
        uint32_t inside;
    };
    // The unticked image decides the way of drawing. Without either image a plain coloured box
    // appears, but a ticked image on its own draws nothing, with or without cels. With cels both
    // looks come from the one sheet: ticked takes the part starting at x = 10, which is
    // 0xFF444444.
    const Case cases[] = {
        {"colour box, ticked", nullptr, nullptr, false, true, 0xFFFFFFFFu, 0xFFFFFF00u},
        {"colour box, unticked", nullptr, nullptr, false, false, 0xFFFFFFFFu, 0xFF505050u},
        {"two images", off.get(), on.get(), false, true, 0xFF222222u, 0xFF222222u},
        {"only a ticked image draws nothing", nullptr, on.get(), false, true, 0u, 0u},
        {"cels of one sheet", sheet.get(), nullptr, true, true, 0xFF444444u, 0xFF444444u},
        {"cels without a sheet but a ticked image", nullptr, on.get(), true, false, 0u, 0u},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Checkbox box(test.offImage, test.onImage, 1, nullptr);
        box.Resize(0, 0, 10, 10);
        if (test.cels) {
            // Rectangles are left, top, width and height, so the second one is the right half of
            // the sheet and not an empty area.
            box.mOffRect = TRect<int>(0, 0, 10, 10);
            box.mOnRect = TRect<int>(10, 0, 10, 10);
        }
        box.SetChecked(test.checked, false);
        auto target = MakeFilledImage(10, 10, 0);
        Graphics g(target.get());
        box.Draw(&g);
        EXPECT_TRUE(NearlyEqual(PixelAt(*target, 0, 0), test.corner));
        // On the cross's line when ticked.
        EXPECT_TRUE(NearlyEqual(PixelAt(*target, 4, 4), test.inside));
    }
}

} // namespace
} // namespace Gliv
