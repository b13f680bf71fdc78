/*
 * Runs a board whose rules come from the text values in mParams and from an optional goal object.
 * Reset restores the defaults, then NewGame reads the parameters over them and builds the goal,
 * which the board owns. After that the hooks consult mGoal in a few ways: its answer replaces
 * Board's, it can veto Board's action, or it is told before Board acts. A null mGoal is normal, so
 * each hook tests for it. mSecretMode marks the endless variants, which score points and do not
 * level up.
 */
#include "game/quest/QuestBoard.h"
#include "foundation/StringUtils.h"

#include "framework/ButtonWidget.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestGoal.h"
#include "game/quest/QuestGoalTable.h"
#include "graphics/SharedRenderTarget.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <vector>

namespace Gliv {

namespace {

constexpr int kQuestBoardStyle = 3;
constexpr int kMinColorCount = 2;
constexpr int kMaxColorCount = 7;
// Six colours leave out orange rather than blue.
constexpr int kSixthColor = 6;

// Quest values are text: numbers read as wcstol reads them (0 when the text
// does not start with one), flags are on only for "TRUE" in any case.
int ParamInt(const std::wstring& value) { return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10)); }
bool ParamBool(const std::wstring& value) { return StringToUpper(value) == L"TRUE"; }

} // namespace

QuestBoard::QuestBoard() { mBoardStyle = kQuestBoardStyle; }

// The goal belongs to this board and goes with it. Leaving an ordinary quest also brings back the
// quest menu's background, if the app and its menu still exist.
QuestBoard::~QuestBoard() {
    delete mGoal;
    mGoal = nullptr;
    if (!mSecretMode && gOrvoApp != nullptr && gOrvoApp->mQuestMenu != nullptr)
        gOrvoApp->mQuestMenu->ShowBackground();
}

// Secret quests are numbered upward from kSecretQuestIdBase, so base + 2 gives 2. Ordinary quests
// give -1, which callers use as "none".
int QuestBoard::GetSecretModeIndex() const { return mSecretMode ? mQuestId - kSecretQuestIdBase : -1; }

std::wstring QuestBoard::GetQuestTitle() { return mParams["Title"]; }

// An untimed quest is never held. A timed one is held while real time is not active or while the
// options or reset dialog is open.
bool QuestBoard::IsGameHeld() {
    if (!IsTimedMode())
        return false;
    const bool dialogHold = gOrvoApp != nullptr && (gOrvoApp->GetDialog(kDialogOptions) != nullptr || gOrvoApp->GetDialog(kDialogReset) != nullptr);
    return !IsRealTimeActive() || dialogHold;
}

// Sets the defaults that NewGame keeps for parameters the quest does not give, so a default
// changed here changes those quests too.
void QuestBoard::Reset() {
    Board::Reset();
    mPointsEnabled = false;
    mWantHypermixers = false;
    mWantPointComplements = false;
    mColorCountParam = kMaxColorCount;
    // The colour list is left as it is: 7 is what the board starts with.
    mColorCount = kMaxColorCount;
    mNeverAllowCascades = false;
    mUpdateCount = 0;
    mScoreFromLevelPoints = true;
    mShowPointGoal = true;
    mAllowLevelUp = true;
    mHighScoreBase = 10;
    mHighScoreIncr = 15;
    mEndLevelDialog = nullptr;
    mExitTaken = false;
    // A board played again after it began to leave stands and takes clicks
    // again.
    mReturningToMap = false;
    mLeaving = false;
    mEnteringFromMap = false;
    mMapPicture.reset();
    mScreenPicture.reset();
    mFlagMask.mClear &= ~kFlagMouse;
    mRecordHighScores = mSecretMode;
    mPowerGemThreshold = ParamInt(mParams["PowerGemThreshold"]);

    // The help gate: the timer stays hidden while the quest help is pending.
    Profile* profile = gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr;
    // Only the help gate needs a profile; the resets above must already be done by this point.
    if (profile == nullptr)
        return;
    if (!mSecretMode) {
        // The range test has to come first, as mQuestId indexes the profile's array.
        if (mQuestId >= 0 && mQuestId < kQuestCount && profile->mQuestHelpShown[mQuestId] == 0)
            mQuestIntroCurve.SetConstant(0);
        return;
    }
    const int index = GetSecretModeIndex();
    // Indices 1 to 3 have a bit of their own and the rest share bit 0: index 2 tests mask 4, index
    // 0 mask 1.
    const int bit = index >= 1 && index <= 3 ? index : 0;
    if (!mParams["HelpText"].empty() && (profile->mSecretHelpShown & (1u << bit)) == 0) {
        // Marked as shown right away, so the next Reset no longer hides the timer for this mode.
        // For ordinary quests the flag is only read here.
        profile->mSecretHelpShown |= 1u << bit;
        mQuestIntroCurve.SetConstant(0);
    }
}

void QuestBoard::NewGame() {
    mUpdateCount = 0;
    // Ordinary quests start with points off; there AddPoints lets them through only if the goal
    // accepts them.
    mPointsEnabled = mSecretMode;
    mRecordHighScores = mSecretMode;
    mHasSettled = false;
    mHelpDone = false;
    mHelpOpened = false;

    // The count tests keep a default when the key is absent. Reading such a key with [] beforehand
    // would add it with an empty value, and the default would be replaced by 0 or false.
    if (mParams.count("ColorCount") != 0) {
        mColorCountParam = ParamInt(mParams["ColorCount"]);
        // SetColorCount limits the count it uses, while mColorCountParam keeps the number as the
        // quest gave it.
        SetColorCount(mColorCountParam);
    }
    if (mParams.count("RecordHighScores") != 0)
        mRecordHighScores = ParamBool(mParams["RecordHighScores"]);
    if (mParams.count("HighScoreBase") != 0)
        mHighScoreBase = ParamInt(mParams["HighScoreBase"]);
    if (mParams.count("HighScoreIncr") != 0)
        mHighScoreIncr = ParamInt(mParams["HighScoreIncr"]);
    if (mParams.count("WantPointComplements") != 0)
        mWantPointComplements = ParamBool(mParams["WantPointComplements"]);
    if (mParams.count("NeverAllowCascades") != 0)
        mNeverAllowCascades = ParamBool(mParams["NeverAllowCascades"]);
    mShowAutohints = ParamBool(mParams["ShowAutohints"]);

    delete mGoal;
    // Cleared before the new goal is made, so that a hook called during its creation finds no goal
    // rather than the deleted one.
    mGoal = nullptr;
    mGoal = CreateQuestGoal(mParams["Goal"], this);
    // The goal must exist before Board::NewGame, since the hooks that call sets off are answered
    // by it. It gets one step before the board is set up and reads its parameters after.
    if (mGoal != nullptr)
        mGoal->NewGamePreSetup();
    Board::NewGame();
    if (mGoal != nullptr) {
        mGoal->ReadQuestParams();
        LayoutButtons();
    }
    mDescription = mParams["Description"];
    // Can only turn the flag on; Reset is what turns it off.
    if (ParamBool(mParams["HyperMixers"]))
        mWantHypermixers = true;
}

void QuestBoard::SetColorCount(int count) {
    // Fewer than two colours leave the refill nothing to draw from or never
    // end a cascade; more than seven name colours that do not exist.
    count = std::clamp(count, kMinColorCount, kMaxColorCount);
    if (count == mColorCount)
        return;
    mColorCount = count;
    mColorPool.clear();
    for (int i = 0; i < count; ++i) {
        // Each colour goes in twice. A count of 6 gives 0, 1, 2, 3, 4 and 6; a count of 5 stops at
        // 4, and 7 takes 0 to 6.
        const int color = count < kMaxColorCount && i == 5 ? kSixthColor : i;
        mColorPool.push_back(color);
        mColorPool.push_back(color);
    }
}

bool QuestBoard::WantsGoalState() { return mGoal != nullptr && mGoal->HasSavedState(); }

void QuestBoard::NextLevel() { Board::LevelUp(); }

void QuestBoard::DoQuestBonus(float factor) {
    if (mGoal != nullptr)
        mGoal->DoQuestBonus(factor);
}

void QuestBoard::DoQuestPenalty(float) {
    if (mGoal != nullptr)
        mGoal->DoQuestPenalty(1.0f);
}

// Goes straight to Board's swap. TrySwap hands the swap to the goal, so a goal that called it from
// its own TrySwap would come back to itself without end.
bool QuestBoard::GoalTrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) {
    return Board::TrySwap(piece, row, col, option1, option2, option3);
}

// Returns null when the points are refused, so a caller must not count on a popup.
Points* QuestBoard::AddPoints(int x, int y, int points, const Color& color, int popupId, bool levelPoints,
                              bool multiplier, int moveId, bool showZero, int statsEntry) {
    // Quests score only what their goal or challenge turns on.
    if (!mPointsEnabled && (mGoal == nullptr || !mGoal->mAcceptPoints))
        return nullptr;
    return Board::AddPoints(x, y, points, color, popupId, levelPoints, multiplier, moveId, showZero, statsEntry);
}

std::wstring& QuestBoard::GetTitle() {
    // Built into a member because the method returns a reference, which has to outlive the call.
    // The next call rebuilds the same string.
    mTitleText = mSecretMode ? L"Perpetual " + mParams["Title"] : mParams["Title"];
    return mTitleText;
}

std::string QuestBoard::GetSavedGameName() {
    static const char* const kNames[] = {"poker.sav", "butterfly.sav", "ice_storm.sav", "diamond_mine.sav"};
    // Only secret modes 0 to 3 have a save name; the test also catches the -1 of an ordinary quest
    // before it can index the table.
    const int index = GetSecretModeIndex();
    if (index < 0 || index >= static_cast<int>(std::size(kNames)))
        return "";
    return kNames[index];
}

std::string QuestBoard::GetMusicName() { return GetTimeLimit() != 0 ? "QuestTimeBased" : "QuestTurnBased"; }

void QuestBoard::ShowHint(bool force) {
    // Hints that are not forced are dropped unless the quest sets "ShowAutohints".
    if (force || mShowAutohints)
        Board::ShowHint(force);
}

// The hooks the goal answers or hears about; without a goal each is the
// board's own or nothing.

void QuestBoard::KeyChar(wchar_t ch) {
    if (mGoal != nullptr)
        mGoal->KeyChar(ch);
    Board::KeyChar(ch);
}

bool QuestBoard::WantsBackground() { return mGoal == nullptr || mGoal->WantsBackground(); }
bool QuestBoard::WantDrawTimer() { return mGoal == nullptr || mGoal->WantDrawTimer(); }

bool QuestBoard::WantSpecialDrop(std::vector<Piece*>& newPieces) {
    return mGoal != nullptr && mGoal->WantSpecialDrop(newPieces);
}

bool QuestBoard::DropSpecialPieces(std::vector<Piece*>& newPieces) {
    return mGoal != nullptr && mGoal->DropSpecialPieces(newPieces);
}

void QuestBoard::SpecialPiecesDropped(bool dropped) {
    if (mGoal != nullptr)
        mGoal->SpecialPiecesDropped(dropped);
}

// Without a goal the target is 0, so a subclass that works without one has to supply its own.
int QuestBoard::GetLevelPointsTarget() { return mGoal != nullptr ? mGoal->GetLevelPointsTarget() : 0; }

bool QuestBoard::IsHypermixerPiece(Piece* piece) {
    return mGoal != nullptr ? mGoal->IsHypermixerPiece(piece) : Board::IsHypermixerPiece(piece);
}

bool QuestBoard::IsClockStopped() { return mGoal != nullptr ? mGoal->IsClockStopped() : Board::IsClockStopped(); }

TRect<int> QuestBoard::GetCountdownBarRect() {
    return mGoal != nullptr ? mGoal->GetCountdownBarRect() : Board::GetCountdownBarRect();
}

bool QuestBoard::WantTopFrame() { return mGoal != nullptr ? mGoal->WantTopFrame() : Board::WantTopFrame(); }

bool QuestBoard::WantBottomFrame() { return mGoal != nullptr ? mGoal->WantBottomFrame() : Board::WantBottomFrame(); }

// A goal that draws moving parts of its own (pans, walls, a drill, wings)
// has the board redrawn on every update; a counting goal draws nothing, and
// its board redraws only when what it shows changes. So does a board with
// no goal to ask, and one zooming to or from the map.
bool QuestBoard::DrawsMotion() {
    return mGoal == nullptr || mGoal->DrawsMotion() || IsZooming() || Board::DrawsMotion();
}

void QuestBoard::ListShown(std::vector<double>& shown) {
    Board::ListShown(shown);
    // The description reads "more" lit while the mouse is over it.
    shown.push_back(mHelpButton != nullptr && mHelpButton->mIsOver ? 1 : 0);
    // These values move without any piece changing, so they are listed for the board to notice and
    // redraw.
    shown.push_back(static_cast<double>(GetBottomWidgetOffset()));
    shown.push_back(GetLevelPct());
    if (mGoal != nullptr)
        mGoal->ListShown(shown);
}

bool QuestBoard::WantLevelBar() { return mGoal != nullptr ? mGoal->WantLevelBar() : Board::WantLevelBar(); }

int QuestBoard::GetTutorialSeed() { return mGoal != nullptr ? mGoal->GetTutorialSeed() : Board::GetTutorialSeed(); }

int QuestBoard::GetBoardCenterX() { return mGoal != nullptr ? mGoal->GetBoardCenterX() : Board::GetBoardCenterX(); }

int QuestBoard::GetSidePanelX() { return mGoal != nullptr ? mGoal->GetSidePanelX() : Board::GetSidePanelX(); }

// A goal returns 0 or less to leave the position to Board: 340 is used as it is, 0 falls back.
// GetBoardY and GetGoalWidgetOffset follow the same rule.
int QuestBoard::GetBoardX() {
    const int x = mGoal != nullptr ? mGoal->GetBoardX() : 0;
    return x > 0 ? x : Board::GetBoardX();
}

int QuestBoard::GetBoardY() {
    const int y = mGoal != nullptr ? mGoal->GetBoardY() : 0;
    return y > 0 ? y : Board::GetBoardY();
}

int QuestBoard::GetGoalWidgetOffset() {
    const int offset = mGoal != nullptr ? mGoal->GetGoalWidgetOffset() : 0;
    return offset > 0 ? offset : Board::GetGoalWidgetOffset();
}

// The first positive number wins: the goal's, then the quest's "PowerGemThreshold", then Board's.
// A goal giving 0 with a threshold of 4 yields 4.
int QuestBoard::GetFillMoveTries() {
    const int tries = mGoal != nullptr ? mGoal->GetFillMoveTries() : 0;
    if (tries > 0)
        return tries;
    return mPowerGemThreshold > 0 ? mPowerGemThreshold : Board::GetFillMoveTries();
}

bool QuestBoard::LegacySwapQuery(int runLength, Piece* gem, std::vector<Piece*>& matched) {
    return mGoal != nullptr ? mGoal->LegacySwapQuery(runLength, gem, matched)
                            : Board::LegacySwapQuery(runLength, gem, matched);
}

// With a goal, the whole swap is its affair, and Board's version runs only if the goal calls it,
// for which GoalTrySwap exists.
bool QuestBoard::TrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) {
    if (mGoal != nullptr)
        return mGoal->TrySwap(piece, row, col, option1, option2, option3);
    return Board::TrySwap(piece, row, col, option1, option2, option3);
}

void QuestBoard::SwapSucceeded(SwapData& swap) {
    if (mGoal != nullptr)
        mGoal->SwapSucceeded(swap);
    Board::SwapSucceeded(swap);
}

void QuestBoard::SwapFailed(SwapData&) {}

bool QuestBoard::CheckLevelUp() {
    // Secret modes have no level to finish, so neither the goal nor Board is asked.
    if (mSecretMode)
        return false;
    return mGoal != nullptr ? mGoal->CheckLevelUp() : Board::CheckLevelUp();
}

bool QuestBoard::IsTimeRunningOut() {
    // Once the game is ending, the warning stays off whatever the goal says.
    if (mGameStats[kStatGameEnding] != 0)
        return false;
    return mGoal != nullptr ? mGoal->IsTimeRunningOut() : Board::IsTimeRunningOut();
}

// Both must agree: the goal can forbid play but cannot allow what Board refuses. IsFillAcceptable
// works the same way.
bool QuestBoard::CanPlay() {
    if (mGoal != nullptr && !mGoal->CanPlay())
        return false;
    return Board::CanPlay();
}

bool QuestBoard::IsFillAcceptable(std::vector<Piece*>& newPieces) {
    if (mGoal != nullptr && !mGoal->IsFillAcceptable(newPieces))
        return false;
    return Board::IsFillAcceptable(newPieces);
}

void QuestBoard::RemovePiece(Piece* piece) {
    // A goal's refusal leaves the piece on the board, so code that removes a piece cannot assume
    // it is gone afterwards.
    if (mGoal != nullptr && !mGoal->CanRemovePiece(piece))
        return;
    Board::RemovePiece(piece);
}

bool QuestBoard::TriggerSpecial(Piece* gem, Piece* source) {
    // True from the goal means it dealt with the special itself, and Board's own effect is
    // skipped.
    if (mGoal != nullptr && mGoal->TriggerSpecial(gem, source))
        return true;
    return Board::TriggerSpecial(gem, source);
}

void QuestBoard::DestroyPiece(Piece* piece, bool count) {
    // Worked out before the goal's DestroyPiece, which may change what the answer rests on. The
    // goal is given the caller's count, Board the one the goal had a say in. A null piece is not
    // put to CountsDestroyedPiece.
    const bool counted = count && (mGoal == nullptr || piece == nullptr || mGoal->CountsDestroyedPiece(piece));
    if (mGoal != nullptr)
        mGoal->DestroyPiece(piece, count);
    Board::DestroyPiece(piece, counted);
}

bool QuestBoard::SmashPays(Piece* piece) { return mGoal == nullptr || mGoal->SmashPays(piece); }

void QuestBoard::PieceDestroyed(Piece* piece) {
    // The blast of a bomb that went off is the quest lost: the gems it takes
    // count for no goal.
    if (mGoal != nullptr && mExplodingBomb == nullptr)
        mGoal->PieceDestroyed(piece);
    Board::PieceDestroyed(piece);
}

void QuestBoard::PieceDestroyedInSwap(Piece* piece) {
    if (mGoal != nullptr)
        mGoal->PieceDestroyedInSwap(piece);
}

void QuestBoard::CelDestroyedBySpecial(int col, int row) {
    if (mGoal != nullptr)
        mGoal->CelDestroyedBySpecial(col, row);
}

void QuestBoard::StartHypercube(Piece* hypercube, Piece* other) {
    // The goal hears first, while the board is still as it was before the hypercube starts.
    if (mGoal != nullptr)
        mGoal->StartHypercube(hypercube, other);
    Board::StartHypercube(hypercube, other);
}

void QuestBoard::DoHypercube(Piece* hypercube, int color) {
    if (mGoal != nullptr)
        mGoal->DoHypercube(hypercube, color);
    Board::DoHypercube(hypercube, color);
}

void QuestBoard::SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& matched, bool fromSwap) {
    if (mGoal != nullptr)
        mGoal->SetsMatched(sets, matched, fromSwap);
}

// This is where the goal gets its regular turn; without one the mode has nothing to update.
void QuestBoard::UpdateMode() {
    if (mGoal != nullptr)
        mGoal->UpdateQuestGoal();
}

void QuestBoard::FillInBlanks(bool allowCascades) {
    // No new runs while the game ends, nor in a quest that never has them.
    if (mNeverAllowCascades || mGameStats[kStatGameOver] != 0 || mGameStats[kStatGameEnding] != 0)
        allowCascades = false;
    // The level check comes before the refill, so it judges the board as the last move left it. It
    // is skipped while mGameTicks is 0, before play has run.
    if (mGameTicks > 0)
        CheckLevelUp();
    // The goal receives the flag after the tests above, so it too is told not to allow cascades
    // once the game is ending.
    if (mGoal != nullptr)
        mGoal->FillInBlanks(allowCascades);
    else
        Board::FillInBlanks(allowCascades);
}

void QuestBoard::SetupBackground(bool newLevel) {
    if (mGoal != nullptr)
        mGoal->SetupBackground(newLevel);
    else
        Board::SetupBackground(newLevel);
}

bool QuestBoard::GetPieceTooltip(Piece* piece, std::wstring& title, std::wstring& text) {
    if (mGoal != nullptr) {
        // The goal writes into copies: if it changes them and then returns false, Board still
        // starts from the caller's title and text.
        std::wstring goalTitle = title;
        std::wstring goalText = text;
        if (mGoal->GetPieceTooltip(piece, goalTitle, goalText)) {
            title = goalTitle;
            text = goalText;
            return true;
        }
    }
    return Board::GetPieceTooltip(piece, title, text);
}

void QuestBoard::DrawFrame(Graphics* g) {
    // False from the goal, or no goal, means the frame is still to be drawn.
    if (mGoal == nullptr || !mGoal->DrawFrame(g))
        Board::DrawFrame(g);
}

void QuestBoard::DrawPieceShadow(Graphics* g, Piece* piece) {
    if (mGoal != nullptr)
        mGoal->DrawPieceShadow(g, piece);
    Board::DrawPieceShadow(g, piece);
}

// The goal draws once beneath all the pieces and once above them; DrawPiece does the same around a
// single piece.
void QuestBoard::DrawPieces(Graphics* g) {
    if (mGoal != nullptr)
        mGoal->DrawPiecesPre(g, false);
    Board::DrawPieces(g);
    if (mGoal != nullptr)
        mGoal->DrawPiecesPost(g, false);
}

void QuestBoard::DrawPiece(Graphics* g, Piece* piece) {
    if (mGoal != nullptr)
        mGoal->DrawPiecePre(g, piece, 1.0f);
    Board::DrawPiece(g, piece);
    if (mGoal != nullptr)
        mGoal->DrawPiecePost(g, piece, 1.0f);
}

void QuestBoard::DrawOverlay(Graphics* g, int priority) {
    // Tested before the goal's part as well, so nothing of the overlay shows through the backdrop.
    if (IsHiddenUnderBackdrop())
        return;
    if (mGoal != nullptr)
        mGoal->DrawOverlayPre(g);
    Board::DrawOverlay(g, priority);
    if (mGoal != nullptr)
        mGoal->DrawOverlayPost(g);
}

void QuestBoard::DrawHypercube(Graphics* g, Piece* piece) {
    // The goal's drawing replaces Board's here rather than adding to it, unlike in DrawPiece.
    if (mGoal != nullptr)
        mGoal->DrawHypercube(g, piece);
    else
        Board::DrawHypercube(g, piece);
}

void QuestBoard::DrawCountPopups(Graphics* g) {
    if (mGoal != nullptr)
        mGoal->DrawCountPopups(g);
}

void QuestBoard::DrawGameElements(Graphics*) {}

} // namespace Gliv
