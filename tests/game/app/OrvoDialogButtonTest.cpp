/*
 * Drives OrvoDialogButton by hand and checks what reaches its surroundings: sound ids, tooltip
 * requests and blits. The fixture puts a recording callback in the application's tooltip factory,
 * so a tooltip test sets the button's fields, calls Update() once and reads mRequests. The drawing
 * test needs no fixture; it draws a parent and child button into a recording target and reads the
 * device's call list instead.
 */
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/DialogTestSupport.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "support/GraphicsTestDoubles.h"
#include "support/RecordingRenderTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

struct TooltipRequest {
    Widget* mOwner = nullptr;
    std::wstring mTitle;
    std::wstring mBody;
    TPoint<int> mAnchor;
    int mWidth = 0;
    int mArrowDirection = 0;
    int mDelay = 0;
    int mExtraHeight = 0;
    int mColor = 0;
};

class OrvoDialogButtonTest : public Testing::GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        mApp.mArtRes = 600;
        mApp.mFactories.mRequestTooltip = [this](Widget* owner, const std::wstring& title, const std::wstring& body,
                                                 const TPoint<int>& anchor, int width, int arrow, int delay,
                                                 int extraHeight, int color) {
            // The braces fill TooltipRequest by position, so its fields and these arguments must
            // keep the same order; the five trailing ints could be swapped without a compile
            // error.
            mRequests.push_back({owner, title, body, anchor, width, arrow, delay, extraHeight, color});
        };
    }

    // Tooltip requests in the order they were made; mSounds.mRequests is a separate list and holds
    // sound ids.
    std::vector<TooltipRequest> mRequests;
};

TEST_F(OrvoDialogButtonTest, EnteringAndLeavingPlayTheHoverSoundsOnceEach)
{
    OrvoDialogButton button(nullptr, 0, nullptr);
    // Starting away from zero makes it visible that entering leaves the count alone, while leaving
    // brings it to -10.
    mApp.mInactiveFrames = 40;
    button.MouseEnter();
    EXPECT_EQ(mSounds.mRequests, std::vector<int>{GetSoundById(SOUND_BUTTON_MOUSEOVER)});
    EXPECT_EQ(mApp.mInactiveFrames, 40);
    button.MouseLeave();
    const std::vector<int> both = {GetSoundById(SOUND_BUTTON_MOUSEOVER), GetSoundById(SOUND_BUTTON_MOUSELEAVE)};
    EXPECT_EQ(mSounds.mRequests, both);
    EXPECT_EQ(mApp.mInactiveFrames, -10);
}

TEST_F(OrvoDialogButtonTest, RequestsItsTooltipOnlyWhileOverItWithABody)
{
    struct Case {
        const wchar_t* title;
        const wchar_t* text;
        bool over;
        bool requests;
    };
    // The title never decides the outcome: a request needs a body and mIsOver together, so a body
    // without a title still gets one.
    const Case cases[] = {
        {L"Title", L"", true, false},
        {L"", L"", true, false},
        {L"Title", L"Body", false, false},
        {L"Title", L"Body", true, true},
        {L"", L"Body", true, true},
    };
    for (const Case& c : cases) {
        mRequests.clear();
        OrvoDialogButton button(nullptr, 0, nullptr);
        button.Resize(100, 40, 200, 30);
        button.mTooltipTitle = c.title;
        button.mTooltipText = c.text;
        button.mIsOver = c.over;
        button.Update();
        // Stops the test on a wrong count, because mRequests[0] is read below and must exist.
        ASSERT_EQ(mRequests.size(), c.requests ? 1u : 0u) << c.title << "/" << c.text << "/" << c.over;
        if (!c.requests)
            continue;
        const TooltipRequest& r = mRequests[0];
        EXPECT_EQ(r.mOwner, &button);
        EXPECT_EQ(r.mTitle, c.title);
        EXPECT_EQ(r.mBody, std::wstring(L"^FFAACC^") + c.text);
        // Above the middle of the button's top edge; 400 design units wide at 600-line art.
        EXPECT_EQ(r.mAnchor.mX, 200);
        // Across, 100 + 200 / 2 gives 200; down, the button's own y of 40 is used as it is.
        EXPECT_EQ(r.mAnchor.mY, 40);
        EXPECT_EQ(r.mWidth, 200);
        EXPECT_EQ(r.mArrowDirection, 1);
        EXPECT_EQ(r.mDelay, 10);
        EXPECT_EQ(r.mExtraHeight, 0);
        EXPECT_EQ(r.mColor, -1);
    }
}

TEST_F(OrvoDialogButtonTest, AnchorsTheTooltipOnTheScreenForAButtonInsideADialog)
{
    Widget dialog;
    dialog.Resize(300, 200, 600, 400);
    auto* button = new OrvoDialogButton(nullptr, 0, nullptr);
    button->Resize(20, 30, 100, 30);
    dialog.AddWidget(button);
    button->mTooltipText = L"Body";
    button->mIsOver = true;
    button->Update();
    ASSERT_EQ(mRequests.size(), 1u);
    // The dialog's and the button's offsets add up: 300 + 20 + 100 / 2 = 370 across and 200 + 30 =
    // 230 down. A position relative to the dialog would give 70 and 30.
    EXPECT_EQ(mRequests[0].mAnchor.mX, 370);
    EXPECT_EQ(mRequests[0].mAnchor.mY, 230);
    dialog.RemoveAllWidgets(true);
}

TEST(OrvoDialogButton, DrawsEverythingAtItsOpacity)
{
    Testing::RecordingRenderTarget recording(640, 480);
    Image face;
    face.mWidth = 30;
    face.mHeight = 10;
    OrvoDialogButton button(nullptr, 3, nullptr);
    button.mFaceImage = &face;
    button.Resize(0, 0, 30, 10);
    auto* child = new OrvoDialogButton(nullptr, 4, nullptr);
    child->mFaceImage = &face;
    child->Resize(0, 0, 30, 10);
    button.AddWidget(child);
    ModalFlags flags;
    flags.mBelowFlags = kFlagDraw;
    // Only the parent's opacity is set, so the child has to take its half from the parent. 0.5 *
    // 255 = 127.5 shows up in the blits cut down to 127.
    button.mAlpha = 0.5f;
    Graphics g(&recording.mTarget);
    button.DrawAll(&flags, &g);
    std::vector<std::string> blits;
    for (const std::string& call : recording.mDevice.mCalls)
        if (call.rfind("Blt", 0) == 0)
            blits.push_back(call);
    // The button and its child, both at half opacity.
    ASSERT_EQ(blits.size(), 2u);
    for (const std::string& blit : blits)
        EXPECT_NE(blit.find(" 255,255,255,127 mode 0"), std::string::npos) << blit;
    // A colour pushed for the opacity must be popped again, or later drawing with this Graphics
    // would be dimmed too.
    EXPECT_TRUE(g.mColorMultStack.empty());
    button.RemoveAllWidgets(true);
}

} // namespace
} // namespace Gliv
