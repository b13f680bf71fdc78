/*
 * Steps an OrvoDialog through its life without a running main loop: construction, opening zoom,
 * input, closing and drawing. Open() registers a dialog with the fixture's application, and since
 * nothing else advances it, each test calls Update() as often as it needs and time is counted in
 * updates. Results are read from the dialog's own fields, from the listener's list of button
 * releases, from the count of sounds asked for and from a recording render device. The zoom curve
 * is what ties the tests together, as it decides when the mouse works, how drawing is scaled and
 * when a closing dialog goes away.
 */
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "framework/AppTestSupport.h"
#include "widgets/WidgetManager.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialog.h"
#include "game/app/OrvoDialogButton.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "support/GraphicsTestDoubles.h"
#include "support/RecordingRenderTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

// Counts the sounds asked for; hands out none.
class CountingSounds : public SoundManager {
public:
    // The null result means that code asking for a sound here has to manage without an instance;
    // the request is counted all the same.
    SoundInstance* GetSoundInstance(unsigned) override
    {
        ++mRequests;
        return nullptr;
    }
    int mRequests = 0;
};

class RecordingDialogListener : public DialogListener {
public:
    void DialogButtonDepress(int dialogId, int buttonId) override { mDepressed.emplace_back(dialogId, buttonId); }
    // Pairs of dialog id and button id in order of arrival, so a comparison also catches a release
    // reported twice.
    std::vector<std::pair<int, int>> mDepressed;
};

class OrvoDialogTest : public testing::Test {
protected:
    static constexpr int kDialogId = 7;

    OrvoDialogTest() { mApp.mSoundManager = &mSounds; }
    // Runs before the members are destroyed, so the application is already detached from mSounds,
    // which it does not own, when its own destructor runs.
    ~OrvoDialogTest() override { mApp.mSoundManager = nullptr; }

    // A dialog registered with the application under kDialogId.
    OrvoDialog* Open(int buttonMode)
    {
        auto* dialog = new OrvoDialog(nullptr, nullptr, kDialogId, false, L"HEADER", L"Some lines", L"OK", buttonMode);
        dialog->Resize(100, 100, 400, 300);
        dialog->mDialogListener = &mListener;
        mApp.AddDialog(kDialogId, dialog);
        return dialog;
    }

    static void Update(OrvoDialog* dialog, int times)
    {
        for (int i = 0; i < times; ++i)
            dialog->Update();
    }

    Testing::ScopedHostFolders mFolders;
    // Declared ahead of mApp and therefore destroyed after it, which keeps the object behind
    // mSoundManager alive for as long as the application.
    CountingSounds mSounds;
    OrvoApp mApp;
    RecordingDialogListener mListener;
};

TEST_F(OrvoDialogTest, FrameworkButtonsBecomeGameButtonsWithTheirLabels)
{
    OrvoDialog* dialog = Open(Dialog::ButtonMode_YesNo);
    // The cast checks the button's real type; a plain framework button would give null and stop
    // the test at the assertions below.
    auto* first = dynamic_cast<OrvoDialogButton*>(dialog->mFirstButton);
    auto* second = dynamic_cast<OrvoDialogButton*>(dialog->mSecondButton);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->mId, Dialog::kFirstButtonId);
    EXPECT_EQ(first->mLabel, L"YES");
    EXPECT_EQ(second->mId, Dialog::kSecondButtonId);
    EXPECT_EQ(second->mLabel, L"NO");
    EXPECT_EQ(first->mButtonListener, dialog);
    EXPECT_TRUE(first->mSeeThrough);
    EXPECT_TRUE(first->mHandCursor);
    EXPECT_DOUBLE_EQ(first->mHoverFadeOutStep, 0.1);
    EXPECT_DOUBLE_EQ(first->mHoverFadeInStep, 0.2);
    // The framework's own buttons are gone from the dialog.
    EXPECT_EQ(dialog->mChildren.size(), 2u);

    // Uses id 8 because the first dialog is still registered under 7.
    OrvoDialog* footer = new OrvoDialog(nullptr, nullptr, 8, false, L"", L"", L"CONTINUE", Dialog::ButtonMode_Footer);
    mApp.AddDialog(8, footer);
    EXPECT_EQ(footer->mFirstButton->mLabel, L"CONTINUE");
    EXPECT_EQ(footer->mSecondButton, nullptr);
}

TEST_F(OrvoDialogTest, LayoutLengthsScaleWithTheArtResolutionTowardZero)
{
    mApp.mArtRes = 768;
    OrvoDialog* dialog = Open(Dialog::ButtonMode_YesNo);
    EXPECT_EQ(dialog->mTitleGap, 28);
    EXPECT_EQ(dialog->mBodyInsets.mLeft, 57);
    EXPECT_EQ(dialog->mBodyInsets.mTop, 14);
    EXPECT_EQ(dialog->mBodyInsets.mBottom, 28);
    EXPECT_EQ(dialog->mButtonSpacing, 6);
    EXPECT_EQ(dialog->mButtonMargin, 16);
    // -4.6 becomes -3, not -4.
    EXPECT_EQ(dialog->mLineGapAdjust, -3);
    // The qualified call runs the base class's version on the same dialog, so only what the
    // override adds is compared, 3 at this resolution.
    EXPECT_EQ(dialog->GetPreferredHeight(400), dialog->Dialog::GetPreferredHeight(400) + 3);
}

TEST_F(OrvoDialogTest, OpeningZoomTakesThirtyOneUpdatesAndBlocksClicksAndDrags)
{
    OrvoDialog* dialog = Open(Dialog::ButtonMode_YesNo);
    Widget* kept = new Widget();
    dialog->AddWidget(kept);
    // Widgets listed here go on taking the mouse during the zoom, while the dialog's buttons are
    // switched off until it ends.
    dialog->mKeepMouseWidgets.push_back(kept);
    EXPECT_EQ(dialog->mZoomCurve.GetOutValue(), 0.0);

    // The size may overshoot 1 on the way; only the end stands at 1 exactly.
    for (int update = 1; update <= 30; ++update) {
        dialog->Update();
        ASSERT_LT(dialog->mZoomCurve.GetInValue(), 1.0) << update;
        ASSERT_NE(dialog->mZoomCurve.GetOutValue(), 0.0) << update;
        ASSERT_FALSE(dialog->mFirstButton->mAcceptsMouse) << update;
        ASSERT_TRUE(kept->mAcceptsMouse) << update;
    }
    // After 30 updates the curve is still short of its end, so this press must not start a drag.
    dialog->MouseDown(10, 10, 0, 1);
    EXPECT_FALSE(dialog->mDragging);

    // Update 31 brings the curve to its end, where the size is exactly 1 and the buttons take the
    // mouse again.
    dialog->Update();
    EXPECT_EQ(dialog->mZoomCurve.GetOutValue(), 1.0);
    EXPECT_TRUE(dialog->mFirstButton->mAcceptsMouse);
    EXPECT_TRUE(dialog->mSecondButton->mAcceptsMouse);
    dialog->MouseDown(10, 10, 0, 1);
    EXPECT_TRUE(dialog->mDragging);
    // Ends the drag, so that the last check depends on mAllowDrag and not on a drag left over.
    dialog->MouseUp(10, 10, 0, 1);

    dialog->mAllowDrag = false;
    dialog->MouseDown(10, 10, 0, 1);
    EXPECT_FALSE(dialog->mDragging);
}

TEST_F(OrvoDialogTest, ClosingShrinksFromThePresentSizeThenClosesTheDialog)
{
    OrvoDialog* dialog = Open(Dialog::ButtonMode_YesNo);
    // Ten of the 31 opening updates leave the dialog part way, so a close that began from full
    // size would show up as a jump.
    Update(dialog, 10);
    const double reached = dialog->mZoomCurve.GetOutValue();
    ASSERT_GT(reached, 0.0);
    ASSERT_LT(reached, 1.0);

    dialog->StartClose();
    EXPECT_TRUE(dialog->mClosing);
    // The top of the closing curve is the size already reached, which lets the dialog shrink from
    // where it stands.
    EXPECT_EQ(dialog->mZoomCurve.mOutMax, reached);
    dialog->Update();
    const double afterOne = dialog->mZoomCurve.GetOutValue();
    // A second call neither restarts the curve nor moves its top.
    dialog->StartClose();
    EXPECT_EQ(dialog->mZoomCurve.GetOutValue(), afterOne);
    EXPECT_EQ(dialog->mZoomCurve.mOutMax, reached);
    EXPECT_LE(afterOne, reached);

    // Starts at 1 for the update made above; 19 more in the loop make the expected 20.
    int updates = 1;
    // Asks the application by id before each update, since the dialog must not be touched once it
    // has closed itself. The limit of 100 ends the loop if it never closes.
    while (mApp.GetDialog(kDialogId) != nullptr && updates < 100) {
        dialog->Update();
        ++updates;
    }
    EXPECT_EQ(updates, 20);
    EXPECT_EQ(mApp.GetDialog(kDialogId), nullptr);
}

TEST_F(OrvoDialogTest, EscapeReleasesTheSecondButtonOrTheOnlyOne)
{
    struct Case {
        int buttonMode;
        bool allowEscape;
        KeyCode key;
        std::vector<std::pair<int, int>> expected;
    };
    // With two buttons Escape stands for the second, with a single one for the first, and with
    // none nothing is sent. The last two rows change one condition each: escape not allowed, and
    // another key.
    const Case cases[] = {
        {Dialog::ButtonMode_YesNo, true, KeyCode_Escape, {{kDialogId, Dialog::kSecondButtonId}}},
        {Dialog::ButtonMode_Footer, true, KeyCode_Escape, {{kDialogId, Dialog::kFirstButtonId}}},
        {Dialog::ButtonMode_None, true, KeyCode_Escape, {}},
        {Dialog::ButtonMode_YesNo, false, KeyCode_Escape, {}},
        {Dialog::ButtonMode_YesNo, true, static_cast<KeyCode>(13), {}},
    };
    for (const Case& c : cases) {
        // Labels a failure with the button mode in the tens and allowEscape in the last digit.
        SCOPED_TRACE(c.buttonMode * 10 + c.allowEscape);
        mListener.mDepressed.clear();
        OrvoDialog* dialog = Open(c.buttonMode);
        dialog->mAllowEscape = c.allowEscape;
        dialog->KeyDown(c.key);
        EXPECT_EQ(mListener.mDepressed, c.expected);
        // Frees id 7 for the dialog of the next case.
        mApp.KillDialog(kDialogId);
    }
}

TEST_F(OrvoDialogTest, WhileClosingOnlyTheThirdButtonReachesTheListener)
{
    OrvoDialog* dialog = Open(Dialog::ButtonMode_YesNo);
    dialog->ButtonPress(Dialog::kFirstButtonId);
    dialog->ButtonDepress(Dialog::kFirstButtonId);
    // One press and release of a button on an open dialog ask for two sounds in all; the count
    // staying at 2 further down shows that nothing more was played.
    EXPECT_EQ(mSounds.mRequests, 2);
    EXPECT_EQ(dialog->mResult, Dialog::kFirstButtonId);

    dialog->StartClose();
    // Drops the first button's release, so whatever is in the list afterwards arrived during the
    // close.
    mListener.mDepressed.clear();
    dialog->ButtonPress(Dialog::kSecondButtonId);
    dialog->ButtonDepress(Dialog::kSecondButtonId);
    EXPECT_TRUE(mListener.mDepressed.empty());
    EXPECT_EQ(dialog->mResult, Dialog::kFirstButtonId);
    EXPECT_EQ(mSounds.mRequests, 2);

    // The third button is exempt from the closing block: it reaches the listener and replaces
    // mResult, yet asks for no sound.
    dialog->ButtonDepress(OrvoDialog::kThirdButtonId);
    EXPECT_EQ(mListener.mDepressed, (std::vector<std::pair<int, int>>{{kDialogId, OrvoDialog::kThirdButtonId}}));
    EXPECT_EQ(dialog->mResult, OrvoDialog::kThirdButtonId);
    EXPECT_EQ(mSounds.mRequests, 2);
}

TEST_F(OrvoDialogTest, DrawingScalesAboutTheCentreWhileZooming)
{
    Testing::RecordingRenderTarget recording(800, 600);
    Testing::RecordingRenderDevice& device = recording.mDevice;
    Image& target = recording.mTarget;

    OrvoDialog* dialog = Open(Dialog::ButtonMode_None);
    // Returns the transform calls recorded since the last use and empties the device's list, so
    // each draw is judged by itself.
    auto transforms = [&] {
        std::vector<std::string> calls;
        for (const std::string& call : device.mCalls)
            if (call.find("Transform") != std::string::npos)
                calls.push_back(call);
        device.mCalls.clear();
        return calls;
    };
    ModalFlags flags;
    {
        // Five updates are well inside the zoom, so the drawing has to be wrapped in one pushed
        // and popped transform.
        Update(dialog, 5);
        Graphics g(&target);
        dialog->DrawAll(&flags, &g);
        EXPECT_EQ(transforms(), (std::vector<std::string>{"PushTransform concatenate", "PopTransform"}));
    }
    {
        // 5 + 26 = 31 updates finish the zoom; at full size the dialog is drawn with no transform
        // at all.
        Update(dialog, 26);
        Graphics g(&target);
        dialog->DrawAll(&flags, &g);
        EXPECT_TRUE(transforms().empty());
    }
}

} // namespace
} // namespace Gliv
