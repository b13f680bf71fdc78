/*
 * Lets a test stand in for the goal and the menu a quest board talks to, then inspect the
 * conversation. A test derives from QuestBoardTest, makes a board with MakeBoard and swaps in a
 * GoalDouble with GiveGoal. It sets the double's answers, drives the board, and reads the recorded
 * hooks through Heard or mCalls. SavingGoal serves tests that need real goal behaviour with a
 * saved state, while QuestMenuDouble counts calls and holds the values the board may ask for.
 */
#pragma once

// Doubles for the quest board tests, run headless: a goal that records the
// hooks it hears and answers as told, and a quest map that records what the
// board asks of it.

#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoal.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {

using Params = std::map<std::string, std::wstring>;

// Every answer comes from mAnswer (bool hooks) or mValue (number hooks), so
// one table can be run with the goal saying yes and no.
class GoalDouble : public QuestGoal {
public:
    explicit GoalDouble(QuestBoard* board) : QuestGoal(board) {}

    // Matches a whole entry, so hooks recorded with a suffix need it in full: "FillInBlanks" alone
    // is not found, "FillInBlanks:none" is. It tells neither order nor count; look in mCalls for
    // those.
    bool Heard(const std::string& hook) const {
        return std::find(mCalls.begin(), mCalls.end(), hook) != mCalls.end();
    }

    int GetGoalWidgetOffset() override { return Value("GetGoalWidgetOffset"); }
    int GetBoardX() override { return Value("GetBoardX"); }
    int GetBoardY() override { return Value("GetBoardY"); }
    int GetTutorialSeed() override { return Value("GetTutorialSeed"); }
    bool DoEndLevelDialog() override { return Answer("DoEndLevelDialog"); }
    bool WantDrawTimer() override { return Answer("WantDrawTimer"); }
    bool AllowGameOver() override { return Answer("AllowGameOver"); }
    void DoUpdate() override { Note("DoUpdate"); }
    void GameOverExit() override { Note("GameOverExit"); }
    // Follows mSaves instead of mAnswer and leaves no entry in mCalls. A goal that says yes to
    // everything else therefore still keeps no state unless a test asks for it.
    bool HasSavedState() override { return mSaves; }
    void CelDestroyedBySpecial(int, int) override { Note("CelDestroyedBySpecial"); }
    void SetsMatched(std::vector<MatchSet>&, std::vector<Piece*>&, bool) override { Note("SetsMatched"); }
    bool CanRemovePiece(Piece*) override { return Answer("CanRemovePiece"); }
    void StartHypercube(Piece*, Piece*) override { Note("StartHypercube"); }
    bool LegacySwapQuery(int, Piece*, std::vector<Piece*>&) override { return Answer("LegacySwapQuery"); }
    void UpdateQuestGoal() override { Note("UpdateQuestGoal"); }
    int GetLevelPointsTarget() override { return Value("GetLevelPointsTarget"); }
    void DoHypercube(Piece*, int) override { Note("DoHypercube"); }
    void SwapSucceeded(SwapData&) override { Note("SwapSucceeded"); }
    void FillInBlanks(bool allowCascades) override {
        Note(allowCascades ? "FillInBlanks:cascades" : "FillInBlanks:none");
    }
    bool CheckLevelUp() override { return Answer("CheckLevelUp"); }
    int GetFillMoveTries() override { return Value("GetFillMoveTries"); }
    bool WantsBackground() override { return Answer("WantsBackground"); }
    int GetSidePanelX() override { return Value("GetSidePanelX"); }
    void SetupBackground(bool) override { Note("SetupBackground"); }
    bool WantTopFrame() override { return Answer("WantTopFrame"); }
    bool WantBottomFrame() override { return Answer("WantBottomFrame"); }
    bool WantLevelBar() override { return Answer("WantLevelBar"); }
    bool IsTimeRunningOut() override { return Answer("IsTimeRunningOut"); }
    int GetBoardCenterX() override { return Value("GetBoardCenterX"); }
    bool IsClockStopped() override { return Answer("IsClockStopped"); }
    // Only the first number follows mValue. With the default the rectangle is (700, 2, 3, 4), four
    // different numbers, so a mixed-up field shows.
    TRect<int> GetCountdownBarRect() override {
        Note("GetCountdownBarRect");
        return TRect<int>(mValue, 2, 3, 4);
    }
    // The suffix reads the piece's flag at the moment of the call, so a test can tell whether the
    // goal was told before or after the piece was marked destroyed. The piece must not be null.
    void DestroyPiece(Piece* piece, bool) override {
        Note(piece->mDestroyed ? "DestroyPiece:after" : "DestroyPiece:before");
    }
    void PieceDestroyed(Piece*) override { Note("PieceDestroyed"); }
    bool IsHypermixerPiece(Piece*) override { return Answer("IsHypermixerPiece"); }
    bool WantSpecialDrop(std::vector<Piece*>&) override { return Answer("WantSpecialDrop"); }
    bool DropSpecialPieces(std::vector<Piece*>&) override { return Answer("DropSpecialPieces"); }
    void SpecialPiecesDropped(bool) override { Note("SpecialPiecesDropped"); }
    bool IsFillAcceptable(std::vector<Piece*>&) override { return Answer("IsFillAcceptable"); }
    void KeyChar(wchar_t) override { Note("KeyChar"); }
    bool TriggerSpecial(Piece*, Piece*) override { return Answer("TriggerSpecial"); }
    void NewGamePreSetup() override { Note("NewGamePreSetup"); }
    void ReadQuestParams() override { Note("ReadQuestParams"); }
    // Runs the base step first and records afterwards, unlike the other hooks here, which replace
    // the base behaviour entirely.
    void StepUpdate() override {
        QuestGoal::StepUpdate();
        Note("StepUpdate");
    }
    void DrawCountPopups(Graphics*) override { Note("DrawCountPopups"); }
    void PieceDestroyedInSwap(Piece*) override { Note("PieceDestroyedInSwap"); }
    // std::to_string writes six decimals, so a factor of 1.5 is recorded as
    // "DoQuestBonus:1.500000"; expected strings must be spelled that way.
    void DoQuestBonus(float factor) override { Note("DoQuestBonus:" + std::to_string(factor)); }
    void DoQuestPenalty(float factor) override { Note("DoQuestPenalty:" + std::to_string(factor)); }
    bool TrySwap(Piece*, int, int, bool, bool, bool) override { return Answer("TrySwap"); }
    bool CanPlay() override { return Answer("CanPlay"); }
    // When the answer is no, both strings stay as the caller passed them, so a test can see
    // whether the board's own tooltip text survives.
    bool GetPieceTooltip(Piece*, std::wstring& title, std::wstring& text) override {
        if (!Answer("GetPieceTooltip"))
            return false;
        title = L"GOAL TITLE";
        text = L"goal text";
        return true;
    }

    // Hooks in the order heard, repeats included. Nothing in the double empties the list, so a
    // test interested in one step clears it just before that step.
    std::vector<std::string> mCalls;
    bool mAnswer = true;
    int mValue = 700;
    bool mSaves = false;

private:
    void Note(const std::string& hook) { mCalls.push_back(hook); }
    // Records before answering, so a hook that says no is still heard.
    bool Answer(const std::string& hook) {
        Note(hook);
        return mAnswer;
    }
    int Value(const std::string& hook) {
        Note(hook);
        return mValue;
    }
};

// A goal with the default hooks that keeps a saved state.
class SavingGoal : public QuestGoal {
public:
    explicit SavingGoal(QuestBoard* board) : QuestGoal(board) {}
    // Nothing is recorded here; the cell state that gets saved is the one inherited from
    // QuestGoal.
    bool HasSavedState() override { return true; }
};

class QuestMenuDouble : public IQuestMenu {
public:
    // The widget is a member of the double, so the caller must not delete it or use it after the
    // double is gone.
    Widget* GetWidget() override { return &mWidget; }
    void Show() override { ++mShown; }
    int GetCurrentRelic() override { return mRelic; }
    int GetCurrentQuest() override { return mQuest; }
    bool IsCurrentQuestDone() override { return mDone; }
    // Takes ownership and deletes the announcement held before, so only the latest can be
    // inspected. Each call needs a different object: passing the held pointer again would leave it
    // dangling.
    void SetAnnouncement(Announcement* announcement, bool flag) override {
        mAnnouncement.reset(announcement);
        mAnnouncementFlag = flag;
    }
    void ShowBackground() override { ++mBackgroundShown; }
    void BoardReturning() override { ++mReturns; }

    Widget mWidget;
    int mShown = 0;
    int mRelic = 1;
    int mQuest = 3;
    bool mDone = false;
    std::unique_ptr<Announcement> mAnnouncement;
    bool mAnnouncementFlag = false;
    int mBackgroundShown = 0;
    int mReturns = 0;
};

// A headless application with a profile and a quest board of a quest
// (not a secret mode) with the given parameters.
class QuestBoardTest : public testing::Test {
protected:
    // The profile is in place before the test body runs, and so before any board is made.
    QuestBoardTest() { mApp.mProfile = new Profile(); }

    // The board comes back with its parameters set but not dealt; a test that needs gems calls
    // Reset and NewGame itself.
    std::unique_ptr<QuestBoard> MakeBoard(const std::map<std::string, std::wstring>& params, int questId = 3,
                                          bool secret = false) {
        std::unique_ptr<QuestBoard> board(NewQuestBoard<QuestBoard>(questId, secret));
        board->SetParams(params);
        return board;
    }

    // Gives the board a goal double in place of the one its quest names.
    GoalDouble* GiveGoal(QuestBoard& board) {
        // The old goal is deleted first, so pointers to it die here; deleting a null goal does
        // nothing. The returned pointer is only for setting answers and reading calls, and the
        // test must not delete it.
        delete board.mGoal;
        auto* goal = new GoalDouble(&board);
        board.mGoal = goal;
        return goal;
    }

    // Belongs to the fixture, so it outlives the boards a test body holds in local variables.
    OrvoApp mApp;
};

} // namespace Gliv::Testing
