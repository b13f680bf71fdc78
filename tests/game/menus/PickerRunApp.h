#pragma once

// The game run from loading to its mode picker and on into the modes, for the
// tests that play through the picker and read the window back: a player who
// has been here before, the picker's own slow motions held still, the
// dialogs a player sends away on the way, and readings of the window.

#include "framework/Dialog.h"
#include "game/FrameCapture.h"
#include "game/PlayerClick.h"
#include "game/app/CrystalBall.h"
#include "game/app/DialogIds.h"
#include "game/board/Board.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/HintDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/TooltipManager.h"
#include "game/dialogs/UnderDialogWidget.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/TitleRunApp.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/ZenIntroDialog.h"
#include "game/profile/Profile.h"
#include "widgets/WidgetManager.h"

#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

namespace Gliv::Testing {

// A window read back, rows from the top, without its alpha.
struct PickerReading {
    std::vector<std::uint32_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;
};

class PickerRunApp : public TitleRunApp {
public:
    // pictureVariable names the environment variable that may name a folder
    // for the readings' pictures.
    explicit PickerRunApp(const char* pictureVariable) {
        mFactories.mCreateTooltipManager = [] { return new TooltipManager(); };
        mFactories.mCreateDialogBackdrop = [] { return new UnderDialogWidget(); };
        mFactories.mCreateHelpDialog = [](int helpMode, bool inGame) { return new HelpDialog(helpMode, inGame); };
        mFactories.mCreateHintDialog = [](const std::wstring& header, const std::wstring& text, bool withReplay,
                                          bool withCheckbox) {
            return new HintDialog(header, text, withReplay, withCheckbox);
        };
        mFactories.mCreateOptionsDialog = [](bool inGame) { return new OptionsDialog(inGame); };
        mFactories.mCreateClassicBoard = [] { return new ClassicBoard(); };
        if (const char* folder = std::getenv(pictureVariable))
            mPictureFolder = folder;
    }

    // The current player: has played before (the picker's new-player hint
    // stays away), has every mode, wants no hints. False until there is a
    // player to make so.
    bool MakePlayer() {
        KillDialog(kDialogNewUser);
        if (mProfile == nullptr)
            return false;
        mProfile->mUserName = L"Ada";
        mProfile->SetFlag(FLAG_HINTS_OFF, true);
        mProfile->mStats[kStatSecondsPlayed] = 60;
        for (bool& unlocked : mProfile->mModeUnlocked)
            unlocked = true;
        mPlayerReady = true;
        return true;
    }

    // The picker's own slow motions that follow its update count stand
    // still, as the same moment in every reading.
    void StillThePicker() {
        if (mPicker == nullptr)
            return;
        mPicker->mUpdateCount = 0;
        for (CrystalBall* orb : mPicker->mOrbs) {
            orb->mFrameCount = 0;
            orb->mWobble = false;
        }
    }

    // The reader drawn over everything, whatever came into the tree since.
    void KeepGrabInFront() {
        if (mGrab.mParent == nullptr) {
            mGrab.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab);
        }
        mWidgetManager->BringToFront(&mGrab);
    }

    bool PickerSettled() const {
        return mPicker != nullptr && mBoard == nullptr && mDialogOrder.empty() && mPicker->mShow.GetOutValue() == 1.0 &&
               !mPicker->mShow.IsRunning() && mPicker->mLaunchZoom.GetOutValue() == 0.0 &&
               !mPicker->mLaunchZoom.IsRunning();
    }

    Board* Playing() { return mBoard != nullptr ? dynamic_cast<Board*>(mBoard->GetWidget()) : nullptr; }

    // Dialogs a player sends away on the way: Zen's welcome, the saved game's
    // question (a new game), badges and rank notices. The options and a
    // game's end are the test's own to answer.
    void AnswerDialogs() {
        for (Dialog* dialog : std::list<Dialog*>(mDialogOrder)) {
            if (dynamic_cast<EndLevelDialog*>(dialog) != nullptr || dynamic_cast<OptionsDialog*>(dialog) != nullptr)
                continue;
            if (auto* intro = dynamic_cast<ZenIntroDialog*>(dialog)) {
                intro->KeyDown(KeyCode_Escape);
                continue;
            }
            if (dialog->mId == kDialogContinue) {
                dialog->ButtonDepress(Dialog::kSecondButtonId);
                continue;
            }
            // Closed as a dialog's close ends: the board hears of it first,
            // so that a mode's rules count as read and its clock starts.
            if (mBoard != nullptr)
                mBoard->DialogClosed(dialog->mId);
            KillDialog(dialog->mId);
        }
    }

    // The pointer rests where no orb or button is, so that no hover text or
    // glow stands in a reading.
    void RestPointer() { mWidgetManager->MouseMove(mWidth / 2, mHeight / 12); }

    void ClickCentreOf(Widget& widget) {
        const TPoint<int> at = widget.GetAbsPos();
        PlayerClick(*mWidgetManager, at.mX + widget.mWidth / 2, at.mY + widget.mHeight / 2);
    }

    // Asks for the next frame to be read back; name names its picture.
    void Read(const std::string& name) {
        mReadingName = name;
        mGrab.mDone = false;
        mGrab.mWanted = true;
        mWidgetManager->MarkAllDirty();
    }

    // The reading just taken, once there is one.
    bool TakeReading(PickerReading* reading) {
        if (!mGrab.mDone)
            return false;
        mGrab.mDone = false;
        *reading = PickerReading{mGrab.mPixels, mGrab.mWidth, mGrab.mHeight};
        for (std::uint32_t& pixel : reading->mPixels)
            pixel &= 0xFFFFFFu;
        if (!mPictureFolder.empty())
            mGrab.WritePng(mPictureFolder + "/" + mReadingName + ".png");
        return true;
    }

    int mUpdates = 0;
    int mStepUpdates = 0;
    int mSubStep = 0;
    bool mPlayerReady = false;
    PlayMenu* mPicker = nullptr;
    FrameCapture mGrab;
    std::string mReadingName;
    std::string mPictureFolder;
};

} // namespace Gliv::Testing
