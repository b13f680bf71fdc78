#include "game/quest/CountingGoals.h"

#include "game/board/Piece.h"
#include "game/profile/GameStats.h"
#include "game/quest/QuestBoard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>

namespace Gliv {

namespace {

// The per-move statistic of gems cleared, cascades included.

void AddOneSaturating(int& value) {
    if (value < INT_MAX)
        ++value;
}

// One counted event: the score and the level points move together, so the
// panel's "n of target" and the level bar show the same count.
void CountEvent(QuestBoard* board) {
    AddOneSaturating(board->mPoints);
    AddOneSaturating(board->mLevelPoints);
}

// Measures while the target is not reached; afterwards the shown count must
// not fall back below the target the quest was completed with.
template <class Measure>
void FollowMeasure(QuestGoal& goal, Measure measure) {
    QuestBoard* board = goal.mQuestBoard;
    if (board->mLevelPoints >= goal.GetLevelPointsTarget())
        return;
    const int value = measure();
    board->mLevelPoints = value;
    board->mPoints = value;
}

int Param(QuestBoard* board, const char* key) { return ReadGoalInt(board->mParams[key]); }

} // namespace

int ReadGoalInt(const std::wstring& text) {
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int ReadGoalTicks(const std::wstring& seconds) {
    const double ticks = std::trunc(std::wcstod(seconds.c_str(), nullptr) * 100.0);
    if (!std::isfinite(ticks) || ticks > static_cast<double>(INT_MAX) || ticks < static_cast<double>(INT_MIN))
        return 0;
    return static_cast<int>(ticks);
}

void ArsenalGoal::ReadQuestParams() { mGems = Param(mQuestBoard, "Gems"); }

void ArsenalGoal::StepUpdate() {
    FollowMeasure(*this, [this] { return mQuestBoard->CountPiecesWithFlag(PIECEFLAG_FLAME); });
}

void ClearGoal::ReadQuestParams() {
    mGems = Param(mQuestBoard, "Gems");
    mGemsPerLevel = Param(mQuestBoard, "GemsPerLevel");
    mGemsMax = Param(mQuestBoard, "GemsMax");
}

int ClearGoal::GetLevelPointsTarget() {
    // Wide enough that a large per-level step cannot wrap the target round.
    const long long target = static_cast<long long>(mGems) + static_cast<long long>(mGemsPerLevel) * mQuestBoard->mLevel;
    const long long capped = mGemsMax > 0 && target > mGemsMax ? mGemsMax : target;
    if (capped > INT_MAX)
        return INT_MAX;
    if (capped < INT_MIN)
        return INT_MIN;
    return static_cast<int>(capped);
}

void ClearGoal::PieceDestroyed(Piece* piece) {
    CountEvent(mQuestBoard);
    QuestGoal::PieceDestroyed(piece);
}

ClearBombsGoal::ClearBombsGoal(QuestBoard* board) : CountingGoal(board) { mBombs = Param(mQuestBoard, "Bombs"); }

void ClearBombsGoal::ReadQuestParams() { mBombs = Param(mQuestBoard, "Bombs"); }

void ClearBombsGoal::PieceDestroyed(Piece* piece) {
    if (piece->IsFlagSet(PIECEFLAG_MOVE_BOMB) || piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB))
        CountEvent(mQuestBoard);
    QuestGoal::PieceDestroyed(piece);
}

void DetonatorGoal::ReadQuestParams() { mGems = Param(mQuestBoard, "Gems"); }

void DetonatorGoal::StepUpdate() {
    // The move records go once their move is over; the best move of the
    // quest so far is what the count keeps.
    FollowMeasure(*this, [this] {
        return std::max(mQuestBoard->mLevelPoints, mQuestBoard->GetMaxMoveStat(kStatGemsDestroyed));
    });
}

void FirestormGoal::ReadQuestParams() { mFlameGems = Param(mQuestBoard, "FlameGems"); }

void FirestormGoal::DoUpdate() {
    mFlameGemIds.clear();
    for (const auto& row : mQuestBoard->mBoard)
        for (const Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_FLAME))
                mFlameGemIds.insert(piece->mId);
}

void FirestormGoal::PieceDestroyed(Piece* piece) {
    if (piece->IsFlagSet(PIECEFLAG_FLAME) || mFlameGemIds.erase(piece->mId) != 0)
        CountEvent(mQuestBoard);
    QuestGoal::PieceDestroyed(piece);
}

void PreserverGoal::ReadQuestParams() {
    mGems = Param(mQuestBoard, "Gems");
    mColor = Param(mQuestBoard, "Color");
}

int PreserverGoal::CountGems() const {
    int count = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const Piece* piece = mQuestBoard->mBoard[row][col];
            // A piece without colour never matches, even a colour of -1.
            if (piece != nullptr && piece->mColor >= 0 && piece->mColor == mColor)
                ++count;
        }
    return count;
}

void PreserverGoal::StepUpdate() {
    FollowMeasure(*this, [this] { return CountGems(); });
}

bool PreserverGoal::IsFillAcceptable(std::vector<Piece*>& /*newPieces*/) {
    // Only the deal is dealt again: once the player has moved, the gems that
    // fall in are the player's doing.
    if (mQuestBoard->mMoveCounter != 0 || mDealRedraws >= kMaxDealRedraws || CountGems() < mGems)
        return true;
    ++mDealRedraws;
    return false;
}

ScoreGoal::ScoreGoal(QuestBoard* board) : CountingGoal(board) { mAcceptPoints = true; }

void ScoreGoal::ReadQuestParams() { mScore = Param(mQuestBoard, "Score"); }

void ScoreGoal::StepUpdate() {
    QuestGoal::StepUpdate();
    mQuestBoard->mLevelPoints = mQuestBoard->mPoints;
}

void SurvivalGoal::ReadQuestParams() {
    QuestGoal::ReadQuestParams();
    mSurviveTicks = ReadGoalTicks(mQuestBoard->mParams["SurviveSec"]);
}

void SurvivalGoal::StepUpdate() {
    QuestGoal::StepUpdate();
    AddOneSaturating(mSurvived);
    if (mSurviveTicks != 0)
        mSurvived %= mSurviveTicks;
    mQuestBoard->mLevelPoints = mSurvived;
}

} // namespace Gliv
