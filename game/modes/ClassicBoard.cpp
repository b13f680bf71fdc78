#include "game/modes/ClassicBoard.h"

#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"

namespace Gliv {

namespace {

// The secret mode the fifth level opens, and the last level before it.
constexpr int kPokerMode = 0;
constexpr int kLastLevelBeforePoker = 3;

constexpr int kDefaultScoreBase = 50000;
constexpr int kDefaultScoreStep = 10000;

} // namespace

ClassicBoard::ClassicBoard() { mParams["Title"] = kModeName; }

std::string ClassicBoard::GetSavedGameName() { return "classic.sav"; }

bool ClassicBoard::WantSpeedBonus() { return false; }

bool ClassicBoard::WantsLevelBasedBackground() { return true; }

bool ClassicBoard::WantAnnihilatorReplacement() { return true; }

bool ClassicBoard::WantsReplays() { return true; }

float ClassicBoard::GetPointMultiplier() { return static_cast<float>(mLevel + 1); }

// The rank counts the whole multiplied score.
float ClassicBoard::GetRankPointMultiplier() { return 1.0f; }

void ClassicBoard::NewGame() { Board::NewGame(); }

void ClassicBoard::HyperspaceEvent(int step) {
    Board::HyperspaceEvent(step);
    if (step != 5 || mLevel <= kLastLevelBeforePoker || gOrvoApp == nullptr || gOrvoApp->mProfile == nullptr)
        return;
    Profile* profile = gOrvoApp->mProfile;
    if (profile->mModeUnlocked[kPokerMode])
        return;
    if (mManager != nullptr) {
        gOrvoApp->UnlockMode(kPokerMode);
    } else {
        // A board outside the widget tree (the simulator) has no notice to
        // show and no player to close it.
        profile->mModeUnlocked[kPokerMode] = true;
        profile->SaveProfile();
    }
    gOrvoApp->LogEvent(L"ModeUnlocked Mode=%d", kPokerMode);
}

void ClassicBoard::DoGameOverAnnouncement() {
    new Announcement(this, L"NO MORE\nMOVES");
    if (gOrvoApp != nullptr)
        gOrvoApp->PlayVoice(GetSoundById(SOUND_VOICE_NOMOREMOVES), 0, 1.0, -1);
}

void ClassicBoard::GameOverExit() {
    if (gOrvoApp == nullptr)
        return;
    if (HighScoreMgr* scores = gOrvoApp->mHighScoreMgr) {
        scores->FillDefaults(kModeName, kDefaultScoreBase, kDefaultScoreStep, -1, true);
        const std::wstring name = gOrvoApp->mProfile != nullptr ? gOrvoApp->mProfile->mUserName : L"";
        if (scores->GetTable(kModeName).Submit(name, mPoints))
            gOrvoApp->SaveHighScores(false);
    }
    Dialog* dialog = gOrvoApp->mWidgetManager != nullptr && gOrvoApp->mFactories.mCreateEndLevelDialog
                         ? gOrvoApp->mFactories.mCreateEndLevelDialog(this, kModeName)
                         : nullptr;
    if (dialog == nullptr) {
        ExitGame();
        return;
    }
    gOrvoApp->AddDialog(kDialogEndLevel, dialog);
}

} // namespace Gliv
