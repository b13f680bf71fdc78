/*
 * Unlocks modes on a test application and checks the dialog that announces them. The fixture gives
 * the application a factory that builds the real dialog, so each test calls UnlockMode and then
 * looks the dialog up by its id. The tests cover the single announcement with its sound, the place
 * of the OK button, and closing by that button but not by Escape.
 */
#include "HelpHintTestSupport.h"

#include "framework/DialogButton.h"
#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/UnlockDialog.h"

#include <gtest/gtest.h>

namespace Gliv::Testing {
namespace {

class UnlockDialogTest : public GameDialogTest {
protected:
    UnlockDialogTest()
    {
        mApp.mFactories.mCreateUnlockDialog = [](const std::wstring& name) { return new UnlockDialog(name); };
    }
    // Takes the first child of the button type, or null when there is none, so callers assert on
    // it before use.
    OrvoDialogButton* OkButton(UnlockDialog* dialog)
    {
        for (Widget* child : dialog->mChildren)
            if (auto* button = dynamic_cast<OrvoDialogButton*>(child))
                return button;
        return nullptr;
    }
};

TEST_F(UnlockDialogTest, AModeIsAnnouncedOnceWithItsName)
{
    mApp.UnlockMode(2);
    auto* dialog = dynamic_cast<UnlockDialog*>(mApp.GetDialog(UnlockDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mModeName, L"Ice Storm");
    EXPECT_EQ(SoundRequests(SOUND_SECRETUNLOCKED), 1);
    // The first dialog must be gone, deferred deletion included, or the lookup after the second
    // unlock could find the old one.
    FinishClosing(UnlockDialog::kDialogId);
    mApp.KillDialog(UnlockDialog::kDialogId, true, true);
    mApp.ProcessSafeDeleteWidgets();

    mApp.UnlockMode(2);
    EXPECT_EQ(mApp.GetDialog(UnlockDialog::kDialogId), nullptr);
    EXPECT_EQ(SoundRequests(SOUND_SECRETUNLOCKED), 1);
}

TEST_F(UnlockDialogTest, TheOkButtonKeepsItsPlaceAndOnlyItCloses)
{
    mApp.UnlockMode(0);
    auto* dialog = dynamic_cast<UnlockDialog*>(mApp.GetDialog(UnlockDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    Open(dialog);
    OrvoDialogButton* ok = OkButton(dialog);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->mLabel, L"OK");
    EXPECT_EQ(ok->mX, dialog->mWidth / 2 - Units(100));
    EXPECT_EQ(ok->mWidth, Units(200));
    // A later layout pass leaves the button alone.
    const int y = ok->mY;
    dialog->Resize(dialog->mX, dialog->mY, dialog->mWidth, dialog->mHeight + 40);
    EXPECT_EQ(ok->mY, y);

    // Escape goes in by both routes, so the result does not hang on which widget has the focus.
    mApp.mWidgetManager->KeyDown(KeyCode_Escape);
    dialog->KeyDown(KeyCode_Escape);
    EXPECT_FALSE(dialog->mClosing) << "Escape closed it";

    ok->mButtonListener->ButtonDepress(ok->mId);
    EXPECT_TRUE(dialog->mClosing);
    FinishClosing(UnlockDialog::kDialogId);
    EXPECT_EQ(mApp.GetDialog(UnlockDialog::kDialogId), nullptr);
}

} // namespace
} // namespace Gliv::Testing
