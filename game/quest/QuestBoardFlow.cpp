// The quest board's time line after NewGame: completion and its countdown,
// the lost game, the high-score tables, the way out to a dialog, the quest
// map or a menu, and the quest board's share of a saved game.

#include "game/quest/QuestBoard.h"

#include "audio/CustomBassMusicInterface.h"
#include "framework/ButtonWidget.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OpenDialogs.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/Announcement.h"
#include "game/effects/Background.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestGoal.h"
#include "game/resources/ResourceTable.h"
#include "graphics/SharedRenderTarget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// A lost quest starts back to the map this many ticks into the game-over count.
constexpr int kLostReturnTick = 300;
constexpr int kGameOverExitTick = 400;
// The countdown holds here while a tutorial waits for the board to rest.
constexpr int kTutorialHoldTick = 50;
constexpr int kBadgeCheckTick = 100;
constexpr float kLevelBarReached = 0.001f;

constexpr const char* kDoneFirstCurve = "b+0,1,0.01,1.5,#### Q~###       %~### M####";
constexpr const char* kNewFirstCurve = "b+0,1,0.003571,1,#### Q~###        5~###=####";
constexpr const char* kNewSecondCurve = "b+0,2,0.003571,1,#### QP,l6      SD|H, z#:)I";
constexpr const char* kExitZoomCurve = "b+0.1,7,0.005,1,~}M`  &~###       {#M5h";
constexpr const char* kExitFadeCurve = "b+0,1,0,1,~###      N~###   $####Q####";
// The board grows out of the quest's button over 80 updates, and shows
// itself as it grows.
constexpr const char* kEntryZoomCurve = "b+0.1,6,0.0125,1,#)EK         ~~aWC";
constexpr const char* kEntryFadeCurve = "b+0,1,0,1,#### V*0wJ     W~###  q~###";

IQuestMenu* QuestMenu() { return gOrvoApp != nullptr ? gOrvoApp->mQuestMenu : nullptr; }

void QueueMusic(const wchar_t* event, const std::wstring& song) {
    if (gOrvoApp != nullptr && gOrvoApp->mMusicInterface != nullptr)
        gOrvoApp->mMusicInterface->QueueEvent(event, song, false);
}

std::wstring UserName() {
    return gOrvoApp != nullptr && gOrvoApp->mProfile != nullptr ? gOrvoApp->mProfile->mUserName : L"";
}

} // namespace

void QuestBoard::Update() {
    Board::Update();
    UpdateEntryZoom();
    if (!mPaused && !mInReplay && !GameDialogOpen(kDialogBadgeAward))
        UpdateQuestFlow();
    // The zoom, the goal's count and the way out move after the board's own
    // look at its picture.
    MarkDirtyIfChanged();
}

void QuestBoard::UpdateQuestFlow() {
    if (!mSecretMode && mGameStats[kStatGameOver] == kLostReturnTick) {
        ReturnToQuestMap(nullptr, false);
        mExitZoomCurve.SetInValue(0.5);
    }
    UpdateCompletion();
    if (mGoal != nullptr)
        mGoal->StepUpdate();
    if (mHelpButton != nullptr && mMenuButton != nullptr) {
        mHelpButton->mAcceptsMouse = mMenuButton->mAcceptsMouse;
        mHelpButton->mDisabled = mMenuButton->mDisabled;
    }
    UpdateExitCurves();
    ++mUpdateCount;
}

void QuestBoard::UpdateCompletion() {
    int& countdown = mGameStats[kStatGameEnding];
    if (countdown <= 0)
        return;
    const int base = mCompletionBase;
    if (countdown >= base) {
        // Waits for the last cascade to settle.
        if (IsBoardStill())
            --countdown;
        return;
    }
    if (countdown == base - 2) {
        // Announces once the level bar shows the quest full. The bar eases
        // toward its value and in floats may stop a hair short of it.
        if (!IsBoardStill() || std::fabs(mLevelBarPct - GetLevelPct()) > kLevelBarReached)
            return;
        if (gOrvoApp != nullptr) {
            gOrvoApp->LogEvent(L"QuestCompleteVoice");
            gOrvoApp->PlayVoice(GetSoundById(SOUND_VOICE_CHALLENGECOMPLETE), 0, 1.0, -1);
        }
        --countdown;
        if (IQuestMenu* menu = QuestMenu()) {
            auto* announcement = new Announcement(nullptr, L"QUEST\nCOMPLETED");
            if (menu->IsCurrentQuestDone()) {
                announcement->mAlphaCurve.SetCurve(kDoneFirstCurve);
            } else {
                announcement->mAlphaCurve.SetCurve(kNewFirstCurve);
                announcement->mScaleCurve.SetCurve(kNewSecondCurve);
            }
            ReturnToQuestMap(announcement, true);
        }
        return;
    }
    if (countdown <= kTutorialHoldTick && !mDeferredTutorials.empty())
        return;
    if (!GameDialogOpen(kDialogHoldsCompletion))
        --countdown;
    if (countdown == kBadgeCheckTick)
        RunCompletionBadgeCheck();
    if (countdown == 0)
        GameOverExit();
}

void QuestBoard::RunCompletionBadgeCheck() {
    // The badges see the quest as done already; the quest map records it
    // for good when the player gets there.
    IQuestMenu* menu = QuestMenu();
    Profile* profile = gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr;
    const int relic = menu != nullptr ? menu->GetCurrentRelic() : -1;
    const int quest = menu != nullptr ? menu->GetCurrentQuest() : -1;
    const bool known = profile != nullptr && relic >= 0 && relic < kRelicCount && quest >= 0 && quest < kQuestsPerRelic;
    if (!known) {
        CheckBadges();
        return;
    }
    gOrvoApp->LogEvent(L"QuestBadgeCheck Relic=%d Quest=%d", relic, quest);
    unsigned char& flag = profile->mQuestDone[relic][quest];
    const unsigned char old = flag;
    flag = 1;
    CheckBadges();
    flag = old;
}

void QuestBoard::StartEntryZoom(int centreX, int centreY, std::unique_ptr<SharedRenderTarget> mapPicture) {
    mExitZoomCurve.SetCurve(kEntryZoomCurve);
    mExitFadeCurve.SetCurve(kEntryFadeCurve, &mExitZoomCurve);
    mZoomCentreX = centreX;
    mZoomCentreY = centreY;
    mMapPicture = std::move(mapPicture);
    mEnteringFromMap = true;
    // The backdrop grows with the board, drawn by it; on its own it would
    // cover the map's picture at once.
    if (mBackground != nullptr)
        mBackground->SetVisible(false);
    MarkDirty();
}

void QuestBoard::UpdateEntryZoom() {
    if (!mEnteringFromMap)
        return;
    // Other screens show the backdrop again when they see it hidden.
    if (mBackground != nullptr)
        mBackground->SetVisible(false);
    MarkDirty();
    mExitZoomCurve.IncInValue();
    mExitFadeCurve.IncInValue();
    if (!mExitZoomCurve.HasReachedEnd())
        return;
    mEnteringFromMap = false;
    mMapPicture.reset();
    if (mBackground != nullptr)
        mBackground->SetVisible(true);
}

double QuestBoard::GetZoomScale() {
    if (!IsZooming())
        return 1.0;
    return std::clamp(mExitZoomCurve.GetOutValue() / kFullScreenZoom, 0.0, 1.0);
}

double QuestBoard::GetZoomAlpha() {
    if (!IsZooming())
        return 1.0;
    return std::clamp(mExitFadeCurve.GetOutValue(), 0.0, 1.0);
}

void QuestBoard::UpdateExitCurves() {
    if (!mReturningToMap)
        return;
    MarkDirty();
    // The map shows where the board no longer covers it.
    if (gOrvoApp != nullptr && gOrvoApp->mQuestMenu != nullptr)
        gOrvoApp->mQuestMenu->GetWidget()->MarkDirty();
    const bool running = mExitZoomCurve.IncInValue();
    mExitFadeCurve.IncInValue();
    if (running)
        return;
    if (mLeaving)
        ExitToMenu();
    else if (mGameStats[kStatGameOver] > 0)
        mGameStats[kStatGameOver] = std::max(mGameStats[kStatGameOver], kGameOverExitTick);
}

void QuestBoard::LevelUp() {
    // A finished game stays finished: the countdown that ends at 0 must not
    // find the target reached again and start over.
    if (mExplodingBomb != nullptr || !mAllowLevelUp || mGameStats[kStatGameEnding] != 0 || mGameOverCalled)
        return;
    if (mSecretMode) {
        NextLevel();
        return;
    }
    LogGameOver(L"QuestCompleted " + std::wstring());
    mGameOverCalled = true;
    mGameStats[kStatGameEnding] = mCompletionTicks;
    if (mRecordHighScores && gOrvoApp != nullptr && gOrvoApp->mHighScoreMgr != nullptr)
        gOrvoApp->mHighScoreMgr->Submit(GetQuestTitle(), UserName(), GetLevelPoints());
    QueueMusic(L"Break", L"");
    QueueMusic(L"Play", StringToWide(GetMusicName()) + L"_win");
    QueueMusic(L"Wait", L"");
}

bool QuestBoard::GameOver(bool) {
    if (mGoal != nullptr && !mGoal->AllowGameOver())
        return false;
    // A bomb that went off ends the game even with the target reached: no
    // level-up follows it, and waiting for one would hold the game open.
    if (mExplodingBomb == nullptr && CheckLevelUp())
        return false;
    const int before = mGameStats[kStatGameOver];
    if (mRecordHighScores && before == 0 && gOrvoApp != nullptr && gOrvoApp->mHighScoreMgr != nullptr) {
        InitHighScoreTable();
        HighScoreTable& table = gOrvoApp->mHighScoreMgr->GetTable(GetQuestTitle());
        const int score = mScoreFromLevelPoints ? GetLevelPoints() : mPoints;
        if (table.Submit(UserName(), score))
            gOrvoApp->SaveHighScores(false);
    }
    const bool ended = Board::GameOver(true);
    if (!mSecretMode && before <= 0)
        QueueMusic(L"Wait", L"");
    return ended;
}

void QuestBoard::InitHighScoreTable() {
    if (gOrvoApp != nullptr && gOrvoApp->mHighScoreMgr != nullptr)
        gOrvoApp->mHighScoreMgr->FillDefaults(GetQuestTitle(), mHighScoreBase, mHighScoreIncr, -1, true);
}

void QuestBoard::GameOverExit() {
    // The board asks on every tick past the game-over count; the way out is
    // taken once.
    if (mExitTaken)
        return;
    mExitTaken = true;
    if (mGoal != nullptr)
        mGoal->GameOverExit();
    if (gOrvoApp != nullptr)
        gOrvoApp->LogEvent(L"QuestExit %s",
                           mRecordHighScores ? L"EndLevelDialog" : mSecretMode ? L"SecretMenu" : L"QuestMenu");
    if (mRecordHighScores)
        DoEndLevelDialog();
    else if (mSecretMode && gOrvoApp != nullptr)
        gOrvoApp->ShowSecretMenu();
    else
        ExitToMenu();
}

void QuestBoard::ExitGame() {
    // A secret mode, or a quest started without the map, leaves as any game.
    if (mSecretMode || gOrvoApp == nullptr || gOrvoApp->mQuestMenu == nullptr) {
        Board::ExitGame();
        return;
    }
    // A lost quest may be on its way already.
    mLeaving = true;
    if (!mReturningToMap)
        ReturnToQuestMap(nullptr, false);
}

void QuestBoard::ExitToMenu() {
    if (gOrvoApp == nullptr)
        return;
    IQuestMenu* menu = gOrvoApp->mQuestMenu;
    if (menu != nullptr && menu->GetWidget()->mVisible) {
        if (gOrvoApp->mBoard != nullptr)
            gOrvoApp->DiscardBoard();
        return;
    }
    gOrvoApp->ShowQuestMenu(true);
}

void QuestBoard::DoEndLevelDialog() {
    if (mGoal != nullptr && mGoal->DoEndLevelDialog())
        return;
    if (gOrvoApp == nullptr || !gOrvoApp->mFactories.mCreateEndLevelDialog) {
        // Without the dialog the finished game leaves as one without a table.
        if (mSecretMode && gOrvoApp != nullptr)
            gOrvoApp->ShowSecretMenu();
        else
            ExitToMenu();
        return;
    }
    mEndLevelDialog = gOrvoApp->mFactories.mCreateEndLevelDialog(this, GetQuestTitle());
    gOrvoApp->AddDialog(kDialogEndLevel, mEndLevelDialog);
    gOrvoApp->mWidgetManager->BringToFront(mEndLevelDialog);
}

void QuestBoard::ReturnToQuestMap(Announcement* announcement, bool announceFlag) {
    if (gOrvoApp == nullptr) {
        delete announcement;
        return;
    }
    if (GameDialogOpen(kDialogQuestHelp))
        gOrvoApp->KillDialog(kDialogQuestHelp);
    // A board that leaves before it has finished arriving leaves from where
    // it stands.
    mEnteringFromMap = false;
    mMapPicture.reset();
    RenderScreenToImage();
    gOrvoApp->ShowQuestMenu(false);
    IQuestMenu* menu = gOrvoApp->mQuestMenu;
    if (menu == nullptr) {
        delete announcement;
        return;
    }
    menu->BoardReturning();
    if (announcement != nullptr)
        menu->SetAnnouncement(announcement, announceFlag);
    mReturningToMap = true;
    // The picture holds the backdrop; the map shows where it was. Clicks go
    // through to the map while the board leaves.
    if (mBackground != nullptr)
        mBackground->SetVisible(false);
    mFlagMask.mClear |= kFlagMouse;
    mExitZoomCurve.SetCurve(kExitZoomCurve);
    mExitFadeCurve.SetCurve(kExitFadeCurve, &mExitZoomCurve);
}

bool QuestBoard::SaveModeState(Buffer& buffer) {
    if (mGoal != nullptr && mGoal->HasSavedState() && !mGoal->SaveState(buffer))
        return false;
    if (WantsGoalState())
        buffer.WriteBytes(mCellBlock, kCellBlockSize);
    return true;
}

bool QuestBoard::LoadModeState(Buffer& buffer) {
    // Read under the conditions the save was written with; a block cut
    // short is a damaged saved game, not zeros.
    if (mGoal != nullptr && mGoal->HasSavedState() && !mGoal->LoadState(buffer))
        return false;
    return !WantsGoalState() || QuestGoal::ReadSavedBytes(buffer, mCellBlock, kCellBlockSize);
}

} // namespace Gliv
