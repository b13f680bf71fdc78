#include "game/modes/ClassicBoard.h"

#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/modes/ModeGameOver.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"

namespace Gliv {

namespace {

// The secret mode the fifth level opens, and the last level before it.
constexpr int kPokerMode = 0;
constexpr int kLastLevelBeforePoker = 3;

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

void ClassicBoard::GameOverExit() { EndModeGame(*this, kModeName); }

} // namespace Gliv
