/*
 * Turns matched runs into timed sweeps that gild a row or column, and counts new gold towards the
 * quest. SetsMatched passes each run to SweepRun, which changes the centre cell at once and queues
 * countdowns in the rest of the line. DoUpdate runs these down and calls GoldifyCell, which moves
 * the cell one stage on, scores it if it became gold and raises mGoldified. StepUpdate later turns
 * that flag into a single chime, whose pitch comes from mPitchStep. The flip goal reuses the whole
 * path and differs in the stage its cells start from.
 */
#include "game/quest/GoldLinesGoal.h"

#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/GoldifyEffect.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>

namespace Gliv {

namespace {

// A sweep moves one cell further out every this many ticks.
constexpr int kSweepStepTicks = 10;
// Updates of silence after which a new sweep starts its chime from the bottom.
constexpr int kPitchResetUpdates = 14;

bool OnBoard(int row, int col) { return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols; }

// Factor from board units to pixels, taken from an art height of 1200: an mArtRes of 600 gives
// 0.5. Without an app it is 1.
float ArtScale() { return gOrvoApp != nullptr ? static_cast<float>(gOrvoApp->mArtRes) / 1200.0f : 1.0f; }

// The caller owns the result; both goals delete theirs in their destructors. Without an app the
// manager keeps the size it was built with.
EffectsManager* NewScreenEffects(QuestBoard* board) {
    auto* effects = new EffectsManager(board);
    if (gOrvoApp != nullptr)
        effects->Resize(0, 0, gOrvoApp->mWidth, gOrvoApp->mHeight);
    return effects;
}

bool InSwap(QuestBoard* board, const Piece* piece) {
    for (const SwapData& swap : board->mSwapDataVector)
        if (swap.mPieceA == piece || swap.mPieceB == piece)
            return true;
    return false;
}

} // namespace

GoldLinesGoal::GoldLinesGoal(QuestBoard* board) : QuestGoal(board), mEffects(NewScreenEffects(board)) {
    mQuestBoard->mRedSparks = true;
    mQuestBoard->mCompletionTicks = 200;
    mQuestBoard->mCompletionBase = 200;
}

GoldLinesGoal::~GoldLinesGoal() { delete mEffects; }

void GoldLinesGoal::ReadQuestParams() {
    // Resetting the cells also drops countdowns left from an earlier play, which would otherwise
    // gild cells of the new one.
    for (auto& row : mCells)
        for (GoldCell& cell : row)
            cell = GoldCell();
    mHandledRuns.clear();
    // Text that is no number gives 0, a target CheckLevelUp accepts at once. The clamp matters
    // where long is wider than int.
    const long squares = std::wcstol(mQuestBoard->mParams["Squares"].c_str(), nullptr, 10);
    mSquares = static_cast<int>(std::clamp<long>(squares, INT_MIN, INT_MAX));
    std::wstring onlySwaps = mQuestBoard->mParams["OnlyCheckSwaps"];
    for (wchar_t& ch : onlySwaps)
        ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
    mOnlyCheckSwaps = onlySwaps == L"TRUE";
}

void GoldLinesGoal::PieceDestroyed(Piece* piece) {
    // A special gem's blast gilds the cell it clears, sweep or not.
    if (piece->mExploding)
        GoldifyCell(piece->mRow, piece->mCol);
    QuestGoal::PieceDestroyed(piece);
}

void GoldLinesGoal::GoldifyCell(int row, int col) {
    if (!OnBoard(row, col))
        return;
    GoldCell& cell = mCells[row][col];
    // A gold cell stops here, so it scores once however many sweeps cross it.
    if (cell.mGold > 0)
        return;
    // Puts the chime back to its lowest note for a blast or a sweep's centre. DoUpdate sets its
    // own step after this call for the cells further out.
    mPitchStep = 0;
    mGoldified = true;
    ++cell.mGold;

    auto* effect = new GoldifyEffect(cell.mGold);
    mEffects->AddEffect(effect);
    effect->mX = static_cast<float>(mQuestBoard->GetBoardX() + kCellSize * col + 2);
    effect->mY = static_cast<float>(mQuestBoard->GetBoardY() + kCellSize * row + 2);
    effect->Init();

    // False after a step from black (-1) to lead (0), so in the flip goal the first sweep over a
    // cell earns nothing.
    if (cell.mGold > 0) {
        if (mQuestBoard->mPoints < INT_MAX)
            ++mQuestBoard->mPoints;
        if (mQuestBoard->mLevelPoints < INT_MAX)
            ++mQuestBoard->mLevelPoints;
    }
}

void GoldLinesGoal::SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& matched, bool fromSwap) {
    for (const MatchSet& run : sets)
        SweepRun(run);
    QuestGoal::SetsMatched(sets, matched, fromSwap);
}

// Finds the run's line and centre from where its pieces stand, then schedules the cells of that
// line outward in both directions.
bool GoldLinesGoal::SweepRun(const MatchSet& run) {
    const std::vector<Piece*>& pieces = run.mPieces;
    if (pieces.empty())
        return false;
    if (mOnlyCheckSwaps && std::none_of(pieces.begin(), pieces.end(),
                                        [this](const Piece* piece) { return InSwap(mQuestBoard, piece); }))
        return false;

    // A run reported again before the board comes to rest is swept once.
    std::vector<int> ids;
    for (const Piece* piece : pieces)
        ids.push_back(piece->mId);
    // The order of the pieces does not matter: ids 7, 5, 3 match a handled run 3, 5, 7, while a
    // run of another length is new.
    for (const std::vector<int>& handled : mHandledRuns)
        if (handled.size() == ids.size() &&
            std::all_of(ids.begin(), ids.end(), [&handled](int id) {
                return std::find(handled.begin(), handled.end(), id) != handled.end();
            }))
            return false;
    mHandledRuns.push_back(ids);

    Piece* first = pieces.front();
    // Two different pieces are needed to tell a row from a column, so a run that holds one piece,
    // even repeated, sweeps nothing.
    auto other = std::find_if(pieces.begin(), pieces.end(), [first](const Piece* piece) { return piece != first; });
    if (other == pieces.end())
        return false;
    Piece* second = *other;

    bool vertical = false;
    int line = -1;
    if (first->FindColFromX() == second->FindColFromX() && first->FindColFromX() >= 0) {
        vertical = true;
        line = first->FindColFromX();
    } else if (first->FindRowFromY() == second->FindRowFromY() && first->FindRowFromY() >= 0) {
        line = first->FindRowFromY();
    } else {
        return false;
    }
    int sum = 0;
    for (Piece* piece : pieces)
        sum += vertical ? piece->FindRowFromY() : piece->FindColFromX();
    // Whole-number division rounds down: a run over columns 2, 3, 4 and 5 sums to 14 and sweeps
    // from column 3.
    const int centre = sum / static_cast<int>(pieces.size());

    int count = 0;
    // kBoardCols bounds the row index of a vertical run too, so this relies on a square board.
    // Going up to the full width reaches both edges from any centre.
    for (int k = 0; k < kBoardCols; ++k) {
        for (int p : {centre - k, centre + k}) {
            if (p >= 0 && p < kBoardCols) {
                const int row = vertical ? p : line;
                const int col = vertical ? line : p;
                GoldCell& cell = mCells[row][col];
                // Counts the cells not yet gold in the order visited, before GoldifyCell can
                // change them. With centre 3 on a line without gold, cell 3 is first, 2 second, 4
                // third and 1 fourth.
                if (cell.mGold <= 0)
                    ++count;
                if (k == 0) {
                    GoldifyCell(row, col);
                } else {
                    // Appended behind countdowns already waiting in the cell. Since only the front
                    // one runs, a second sweep's delay begins when the first has fired.
                    cell.mPending.push_back(kSweepStepTicks * k);
                    cell.mSweepOrder = count;
                }
            }
            // At distance 0 both positions are the centre, which a second pass would gild twice,
            // taking a black cell straight to gold.
            if (k == 0)
                break;
        }
    }
    return true;
}

void GoldLinesGoal::DoUpdate() {
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row) {
            GoldCell& cell = mCells[row][col];
            // A countdown of 10 fires on the tenth call. The empty test must come first, as there
            // is no front to decrement otherwise.
            if (cell.mPending.empty() || --cell.mPending.front() > 0)
                continue;
            cell.mPending.erase(cell.mPending.begin());
            GoldifyCell(row, col);
            // Must follow GoldifyCell, which sets the step to 0. A cell that is third in its sweep
            // gives step 2.
            mPitchStep = cell.mSweepOrder - 1;
        }
    QuestGoal::DoUpdate();
}

void GoldLinesGoal::StepUpdate() {
    QuestGoal::StepUpdate();
    // While the game is held the animations, the chime and the reset of handled runs wait; a
    // raised mGoldified is kept until then.
    if (mQuestBoard->IsGameHeld())
        return;
    mEffects->Update();
    if (mQuestBoard->IsBoardStill())
        mHandledRuns.clear();
    // One chime stands for however many cells changed since the last step, such as the two at
    // equal distance from a centre.
    if (mGoldified) {
        PlayConvertSound();
        mLastGoldTick = mUpdateCount;
        mGoldified = false;
    } else if (mUpdateCount - mLastGoldTick > kPitchResetUpdates) {
        mPitchStep = 0;
    }
}

// Step 3 plays 1.5 semitones up and step 7 plays 3.5; from step 8 on the pitch stays at 4.
void GoldLinesGoal::PlayConvertSound() {
    if (gOrvoApp == nullptr)
        return;
    // Half a semitone higher for each cell further along the sweep.
    const double pitch = mPitchStep <= 7 ? mPitchStep * 0.5 : 4.0;
    gOrvoApp->PlaySample(GetSoundById(SOUND_ALCHEMY_CONVERT), 0, 1.0, pitch);
}

bool GoldLinesGoal::CheckLevelUp() {
    if (mQuestBoard->mPoints < mSquares)
        return false;
    mQuestBoard->LevelUp();
    return true;
}

bool GoldLinesGoal::HasPendingChange() const {
    for (const auto& row : mCells)
        for (const GoldCell& cell : row)
            if (!cell.mPending.empty())
                return true;
    return false;
}

bool GoldLinesGoal::AllowGameOver() { return !HasPendingChange(); }

void GoldLinesGoal::DrawGameElementsPre(Graphics* g) {
    const float k = ArtScale();
    Image* gold = GetImageById(IMAGE_QUEST_LEAD2GOLD_GOLD);
    Image* lead = GetImageById(IMAGE_QUEST_LEAD2GOLD_LEAD);
    Image* black = GetImageById(IMAGE_QUEST_LEAD2GOLD_BLACK);
    const int x0 = mQuestBoard->GetBoardX();
    const int y0 = mQuestBoard->GetBoardY();
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const int gild = mCells[row][col].mGold;
            Image* image = gild > 0 ? gold : gild == 0 ? lead : black;
            if (gild > 0)
                g->SetColor(Color::White);
            if (image != nullptr)
                g->DrawImage(image, static_cast<int>(static_cast<float>(x0 + kCellSize * col + 2) * k),
                             static_cast<int>(static_cast<float>(y0 + kCellSize * row + 2) * k));
        }
    // Drawn after the cells so that the running conversions appear on top of them.
    mEffects->Draw(g);
}

GoldLinesFlipGoal::GoldLinesFlipGoal(QuestBoard* board)
    : GoldLinesGoal(board), mOverlayEffects(NewScreenEffects(board)) {}

GoldLinesFlipGoal::~GoldLinesFlipGoal() { delete mOverlayEffects; }

// The base call has to come first, because it sets the cells to lead and would undo the black.
void GoldLinesFlipGoal::ReadQuestParams() {
    GoldLinesGoal::ReadQuestParams();
    for (auto& row : mCells)
        for (GoldCell& cell : row) {
            cell.mGold = -1;
            cell.mPending.clear();
        }
}

void GoldLinesFlipGoal::StepUpdate() {
    GoldLinesGoal::StepUpdate();
    mOverlayEffects->Update();
}

bool GoldLinesFlipGoal::AllowGameOver() {
    return GoldLinesGoal::AllowGameOver() && mOverlayEffects->mEffectMap.empty();
}

void GoldLinesFlipGoal::DrawOverlayPre(Graphics* g) { mOverlayEffects->Draw(g); }

} // namespace Gliv
