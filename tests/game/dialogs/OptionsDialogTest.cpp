/*
 * Checks the options dialog against the application state it shows and changes: art resolution,
 * volumes, screen mode and the way out of a game. Tests set that state first, build the dialog
 * from it, then act on the controls and read back the application, the recorded sounds or another
 * dialog that was raised. The in-game form is added to the application and opened through
 * ShowInGame, while the title screen's form is built as a local. Where a test shows the in-game
 * form again, FinishClosing follows Escape first.
 */
#include "HelpHintTestSupport.h"
#include "game/KeptQuestMap.h"

#include "framework/Checkbox.h"
#include "framework/Slider.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/OptionsDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace Gliv::Testing {
namespace {

class OptionsDialogTest : public GameDialogTest {
protected:
    OptionsDialogTest()
    {
        // A restart only ends the loop; here there is no loop to end.
        mApp.mQuitting = true;
    }
    OptionsDialog* ShowInGame()
    {
        auto* dialog = new OptionsDialog(true);
        mApp.AddDialog(dialog);
        Open(dialog);
        return dialog;
    }
    // No open question gives an empty text, so a case that must not ask can be compared in the
    // same way as one that must.
    std::wstring QuestionHeader()
    {
        Dialog* question = mApp.GetDialog(OptionsDialog::kResolutionQuestionId);
        return question != nullptr ? question->mHeader : L"";
    }
    // Gives 0 when no box is checked, but with two checked it names the lower one; the group test
    // therefore also counts the checked boxes.
    static int CheckedResolution(OptionsDialog& dialog)
    {
        return dialog.mNormalResCheckbox->IsChecked()  ? 600
               : dialog.mHighResCheckbox->IsChecked()  ? 768
               : dialog.mUltraResCheckbox->IsChecked() ? 1200
                                                       : 0;
    }
    static Checkbox* BoxFor(OptionsDialog& dialog, int res)
    {
        return res == 600 ? dialog.mNormalResCheckbox : res == 768 ? dialog.mHighResCheckbox : dialog.mUltraResCheckbox;
    }
    // As a click does: the box turns over, then tells the dialog.
    static void Click(Checkbox* box) { box->SetChecked(!box->IsChecked(), true); }
    OrvoDialogButton* Button(OptionsDialog* dialog, int id)
    {
        for (Widget* child : dialog->mChildren)
            if (auto* button = dynamic_cast<OrvoDialogButton*>(child); button != nullptr && button->mId == id)
                return button;
        return nullptr;
    }
};

// All nine pairs of running and clicked resolution are tried. Click has already turned the box
// over when the dialog hears of it, so the dialog has to set the group right again: going from 600
// to 768 leaves 600 checked while the question is open, and clicking 600 itself must not leave it
// unchecked.
TEST_F(OptionsDialogTest, AResolutionBoxAsksOnlyForAChangeAndTheGroupKeepsTheRunningOne)
{
    struct Case {
        int mRunning;
        int mClicked;
        const wchar_t* mQuestion;
    };
    const Case cases[] = {
        {600, 600, L""},
        {600, 768, L"Higher Resolution?"},
        {600, 1200, L"Higher Resolution?"},
        {768, 600, L"Lower Resolution?"},
        {768, 768, L""},
        {768, 1200, L"Higher Resolution?"},
        {1200, 600, L"Lower Resolution?"},
        {1200, 768, L"Lower Resolution?"},
        {1200, 1200, L""},
    };
    for (const Case& c : cases) {
        // Set before the dialog is built, since the box it starts with is checked straight after.
        mApp.mArtRes = c.mRunning;
        OptionsDialog dialog(false);
        ASSERT_EQ(CheckedResolution(dialog), c.mRunning);
        Click(BoxFor(dialog, c.mClicked));
        EXPECT_EQ(QuestionHeader(), c.mQuestion) << c.mRunning << " -> " << c.mClicked;
        EXPECT_EQ(CheckedResolution(dialog), c.mRunning) << c.mRunning << " -> " << c.mClicked;
        EXPECT_TRUE(dialog.mUltraResCheckbox->IsChecked() + dialog.mHighResCheckbox->IsChecked() +
                        dialog.mNormalResCheckbox->IsChecked() ==
                    1);
        EXPECT_EQ(mApp.mArtRes, c.mRunning);
        EXPECT_FALSE(mApp.mReInit);
        // The question is deleted while the options dialog that raised it still exists, and the
        // next case starts with none open.
        mApp.KillDialog(OptionsDialog::kResolutionQuestionId, true, true);
        mApp.ProcessSafeDeleteWidgets();
    }
}

TEST_F(OptionsDialogTest, YesRestartsAtTheNewArtAndNoChangesNothing)
{
    mApp.mArtRes = 768;
    auto* dialog = ShowInGame();
    Click(dialog->mUltraResCheckbox);
    ASSERT_EQ(QuestionHeader(), L"Higher Resolution?");
    // The answer is passed to the application directly, in place of a click on the question. The
    // second button is No, after which 768 stays and mWriteArtRes is still unset.
    mApp.DialogButtonDepress(OptionsDialog::kResolutionQuestionId, Dialog::kSecondButtonId);
    EXPECT_EQ(mApp.mArtRes, 768);
    EXPECT_FALSE(mApp.mWriteArtRes);
    EXPECT_EQ(CheckedResolution(*dialog), 768);

    Click(dialog->mNormalResCheckbox);
    ASSERT_EQ(QuestionHeader(), L"Lower Resolution?");
    mApp.DialogButtonDepress(OptionsDialog::kResolutionQuestionId, Dialog::kFirstButtonId);
    EXPECT_EQ(mApp.mArtRes, 600);
    EXPECT_EQ(CheckedResolution(*dialog), 600);
    EXPECT_TRUE(mApp.mWriteArtRes);
    EXPECT_TRUE(mApp.mReInit);
    EXPECT_NE(mApp.GetEventLogText().find("ResChange NewRes=600 OldRes=768"), std::string::npos);
}

TEST_F(OptionsDialogTest, SlidersSetTheVolumesWhileDraggedAndReleasingPlaysAProbe)
{
    auto* dialog = ShowInGame();
    dialog->SliderVal(OptionsDialog::kMusicSlider, 0.25);
    dialog->SliderVal(OptionsDialog::kSoundSlider, 0.5);
    dialog->SliderVal(OptionsDialog::kVoicesSlider, 0.75);
    EXPECT_DOUBLE_EQ(mApp.mMusicVolume, 0.25);
    EXPECT_DOUBLE_EQ(mApp.mSfxVolume, 0.5);
    EXPECT_DOUBLE_EQ(mApp.mVoiceVolume, 0.75);

    // Without the sound files the two probes share an id: which went as a
    // sample and which as a voice tells them apart.
    const size_t before = mSounds.mRequests.size();
    // Releasing the music slider plays no probe, so the count of sounds must stand still; the
    // sound slider's release then adds exactly one.
    dialog->SliderReleased(OptionsDialog::kMusicSlider, 0.25);
    EXPECT_EQ(mSounds.mRequests.size(), before);
    dialog->SliderReleased(OptionsDialog::kSoundSlider, 0.5);
    ASSERT_EQ(mSounds.mRequests.size(), before + 1);
    EXPECT_EQ(mSounds.mRequests.back(), GetSoundById(SOUND_COMBO_2));
    EXPECT_EQ(mApp.mPendingVoiceId, -1) << "the sound probe went as a voice";
    dialog->SliderReleased(OptionsDialog::kVoicesSlider, 0.75);
    // The voice waits in mPendingVoiceId, so it is looked for there and not among the recorded
    // sounds.
    EXPECT_EQ(mApp.mPendingVoiceId, GetSoundById(SOUND_VOICE_GO));
    EXPECT_TRUE(mApp.mFadeCurrentVoice) << "the GO voice replaces the one playing";

    // Opening again shows what was set.
    OptionsDialog again(false);
    EXPECT_DOUBLE_EQ(again.mVoicesSlider->mValue, 0.75);
    EXPECT_DOUBLE_EQ(again.mMusicSlider->mValue, 0.25);
}

TEST_F(OptionsDialogTest, AScreenModeChangedElsewhereTurnsTheBoxWithoutASecondSwitch)
{
    mApp.mWantWindowed = true;
    auto* dialog = ShowInGame();
    ASSERT_FALSE(dialog->mFullscreenCheckbox->IsChecked());
    // The window went full screen by another way; the dialog only follows.
    mApp.mWantWindowed = false;
    // The update ticks the box by itself. If that counted as a click it would ask for another
    // switch, which the check on mWantWindowed is there to catch.
    dialog->Update();
    EXPECT_TRUE(dialog->mFullscreenCheckbox->IsChecked());
    EXPECT_FALSE(mApp.mWantWindowed);
}

// The game's way out names where it leads: the quest map while the
// application keeps one, else the main menu.
TEST_F(OptionsDialogTest, TheWayOutOfAGameNamesTheQuestMapWhileOneIsKept)
{
    KeptQuestMap map;
    const std::pair<IQuestMenu*, std::wstring> cases[] = {{nullptr, L"MAIN MENU"}, {&map, L"QUEST MENU"}};
    for (const auto& [questMenu, label] : cases) {
        MakeBoard();
        mApp.mQuestMenu = questMenu;
        OptionsDialog* dialog = ShowInGame();
        EXPECT_EQ(Button(dialog, OptionsDialog::kMenuButton)->mLabel, label);
        dialog->KeyDown(KeyCode_Escape);
        FinishClosing(OptionsDialog::kDialogId);
    }
    // The map is a local, so the application must let go of it before the test ends.
    mApp.mQuestMenu = nullptr;
}

TEST_F(OptionsDialogTest, WithoutWindowedModeFullScreenStaysOn)
{
    mApp.mWantWindowed = false;
    mApp.mWindowedModeUnavailable = true;
    auto* dialog = ShowInGame();
    // The click unchecks the box first; the dialog then refuses, checks it again and explains
    // itself in a message box.
    Click(dialog->mFullscreenCheckbox);
    EXPECT_TRUE(dialog->mFullscreenCheckbox->IsChecked());
    Dialog* refusal = mApp.GetDialog(kDialogMessageBox);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->mHeader, L"No Windowed Mode");
    EXPECT_FALSE(mApp.mWantWindowed);
}

TEST_F(OptionsDialogTest, InAGameEscapeIsBackAndHowToPlayNeedsAHelpId)
{
    Board& board = MakeBoard();
    // With -1 queued there is no help to offer, so the button is left out and the height is 710
    // units. With 21, set before the second dialog is built, the button adds 80 units and opens
    // the help in mode 21.
    board.mQueuedTutorial = -1;
    OptionsDialog* dialog = ShowInGame();
    EXPECT_EQ(dialog->mHowToPlayButton, nullptr);
    EXPECT_EQ(dialog->mHeight, Units(710));
    ASSERT_NE(Button(dialog, OptionsDialog::kBackButton), nullptr);
    EXPECT_EQ(Button(dialog, OptionsDialog::kMenuButton)->mLabel, L"MAIN MENU");
    dialog->KeyDown(KeyCode_Escape);
    EXPECT_TRUE(dialog->mClosing);
    EXPECT_GE(SoundRequests(SOUND_BUTTON_RELEASE), 1);
    FinishClosing(OptionsDialog::kDialogId);

    board.mQueuedTutorial = 21;
    dialog = ShowInGame();
    ASSERT_NE(dialog->mHowToPlayButton, nullptr);
    EXPECT_EQ(dialog->mHowToPlayButton->mLabel, L"HOW TO PLAY");
    EXPECT_EQ(dialog->mHeight, Units(710) + Units(80));
    dialog->ButtonDepress(OptionsDialog::kHowToPlayButton);
    auto* help = dynamic_cast<HelpDialog*>(mApp.GetDialog(HelpDialog::kDialogId));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->mHelpMode, 21);
    EXPECT_TRUE(help->mInGame);
    EXPECT_FALSE(dialog->mClosing) << "the options stay open beneath";
}

TEST_F(OptionsDialogTest, TheTitleScreensPanelIsNeverClosedByEscape)
{
    // Unlike the in-game form, this one is not modal, and Escape leaves it open.
    OptionsDialog dialog(false);
    EXPECT_FALSE(dialog.IsModal());
    dialog.KeyDown(KeyCode_Escape);
    EXPECT_FALSE(dialog.mClosing);
}

} // namespace
} // namespace Gliv::Testing
