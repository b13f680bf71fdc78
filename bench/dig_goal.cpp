// The digging goal's work in one tick, headless: a goal step with 40 tiles
// on the board and 60 treasure units in flight to the pile, and a whole
// scroll of three rows with its row shifts and generated rows. A tick has
// 10 ms; a step should stay far inside it, and a whole scroll (150 steps)
// well inside a second.

#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"
#include "game/quest/DigGoal.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace Gliv;

// A board whose pieces change only through the benchmark and the goal's own steps: FillInBlanks
// does nothing, so a call to it adds no pieces to those placed by hand.
class MineBoard : public QuestBoard {
public:
    bool IsRealTimeActive() override { return false; }
    void FillInBlanks(bool) override {}
};

// Every value is text, numbers included. The map has to be in the board's mParams before
// ReadQuestParams runs.
std::map<std::string, std::wstring> MineParams() {
    return {{"MaxBrickStrPerLevel", L"b#2,6,1,60,#         ~~"},
            {"MinBrickStrPerLevel", L"b#1,3,1,60,#         ~~"},
            {"EdgeBrickStrPerLevel", L"b#1,1.4,1,60,#         ~~"},
            {"MinMineStrPerLevel", L"b#1,4,1,60,#         ~~"},
            {"MaxMineStrPerLevel", L"b#2,7,1,60,#         ~~"},
            {"MineProbPerLevel", L"b#0.2,0.2,1,60,~         ~~"},
            {"DarkRockFrequency", L"b#0,0.6,1,60,#         ~~"},
            {"ArtifactSpread", L"b#0,1,0.01,1,~         ~~"},
            {"BrickStrSpread", L"b#0,1,0.01,1,~         ~#"},
            {"MineStrSpread", L"b#0,1,0.01,1,~         ~#"},
            {"DigCountPerScroll", L"3"},
            {"GoldValue", L"100"},
            {"DiamondValue", L"250"},
            {"TreasureRange", L"1,2,2,3,3,5"},
            {"Grids", std::wstring(64, L'0')}};
}

// One mine ready to step without a window: an 8 by 8 board of coloured pieces with a digging goal
// on it. It holds no tiles until the caller turns pieces into them.
struct HeadlessMine {
    HeadlessMine() {
        mApp.mProfile = new Profile();
        // The same seed for each mine, so that runs start from the same random state and their
        // times can be compared.
        SeedRandom(11);
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* piece = mBoard.CreatePiece(row, col);
                // Neighbours in a row or column always differ, so the board starts without a line
                // of equal colours: row 0 runs 0 to 6 and then 0, row 1 starts at 1.
                piece->mColor = (row + col) % 7;
                mBoard.RegisterPieceId(piece->mId, piece);
            }
        mBoard.mSecretMode = true;
        mBoard.mParams = MineParams();
        mBoard.mGoal = CreateQuestGoal(L"DIG", &mBoard);
        mBoard.mGoal->ReadQuestParams();
    }

    // The cast is unchecked; it relies on the constructor having made the goal under the name DIG.
    DigGoal* Goal() { return static_cast<DigGoal*>(mBoard.mGoal); }

    // Five rows of tiles from row 3 down: 40 tiles, a scroll not yet due.
    void BuryRows() {
        for (int row = 3; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* piece = mBoard.GetPieceAt(row, col);
                piece->SetFlag(PIECEFLAG_DIG_TILE);
                // Takes the piece out of the colours 0 to 6 given by the constructor.
                piece->mColor = -1;
                // The tile record is found by the piece's id. The number passed runs from 1 to 5:
                // row 3, column 0 gives 4, and column 2 wraps round to 1.
                Goal()->SetupTile(Goal()->mTiles[piece->mId], DigGoal::kKindDirt, 1 + (row + col) % 5, piece);
            }
    }

    // Start points fan out by 7 and 5 per unit, so unit 59 leaves from (1013, 795). Numbering
    // begins again at 0 with each call, and start, target and value are set before Start.
    void LaunchUnits(int count) {
        for (int unit = 0; unit < count; ++unit) {
            auto* effect = new GoldCollectEffect(Goal(), DigGoal::TileData());
            effect->mStartX = 600 + unit * 7;
            effect->mStartY = 500 + unit * 5;
            const TPoint<int> landing = Goal()->GetPileLandingPoint(30, 30, false);
            effect->mTargetX = landing.mX;
            effect->mTargetY = landing.mY;
            effect->mValue = 100;
            effect->Start();
            Goal()->mCollectEffects.push_back(effect);
        }
    }

    // Declared before the board, so the application is built first and destroyed last.
    OrvoApp mApp;
    MineBoard mBoard;
};

// One mine serves all iterations, so the goal's state carries over from step to step.
void BM_DigGoalStepFortyTilesSixtyUnits(benchmark::State& state) {
    HeadlessMine mine;
    mine.BuryRows();
    for (auto _ : state) {
        state.PauseTiming();
        // Replaces the units that have left the list, off the clock: with 57 remaining, 3 are
        // launched.
        if (mine.Goal()->mCollectEffects.size() < 60)
            mine.LaunchUnits(60 - static_cast<int>(mine.Goal()->mCollectEffects.size()));
        state.ResumeTiming();
        mine.Goal()->StepUpdate();
    }
    state.counters["tiles"] = static_cast<double>(mine.Goal()->mTiles.size());
}
BENCHMARK(BM_DigGoalStepFortyTilesSixtyUnits)->Unit(benchmark::kMicrosecond);

// A scroll changes the mine, so each iteration builds a new one; building and destroying it are
// not timed.
void BM_DigGoalWholeScroll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto mine = std::make_unique<HeadlessMine>();
        // Only the bottom row holds tiles: a scroll is due at once.
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = mine->mBoard.GetPieceAt(7, col);
            piece->SetFlag(PIECEFLAG_DIG_TILE);
            piece->mColor = -1;
            mine->Goal()->SetupTile(mine->Goal()->mTiles[piece->mId], DigGoal::kKindDirt, 3, piece);
        }
        state.ResumeTiming();
        const double depth = mine->Goal()->mDepth;
        // A change of mDepth marks the scroll's end. The cap of 400 steps keeps a scroll that
        // never ends from hanging the run, and is reported as an error below.
        for (int step = 0; step < 400 && mine->Goal()->mDepth == depth; ++step)
            mine->Goal()->StepUpdate();
        state.PauseTiming();
        if (mine->Goal()->mDepth == depth)
            state.SkipWithError("no scroll ended");
        mine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DigGoalWholeScroll)->Unit(benchmark::kMillisecond);

} // namespace
