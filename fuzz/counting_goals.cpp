#include "BoardSaveFuzz.h"
#include "FuzzInputFiles.h"

#include "game/app/QuestDataParser.h"
#include "game/board/Piece.h"
#include "game/quest/CountingGoals.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const wchar_t* const kGoals[] = {L"ARSENAL",   L"CLEAR GEMS", L"CLEAR BOMBS", L"DETONATOR",
                                 L"FIRESTORM", L"PRESERVER",  L"SCORE",       L"SURVIVAL"};

// A board with a gem in every cell, a few of them special, kept between
// inputs: only its goal and counts change.
Gliv::QuestBoard& Board() {
    static Gliv::QuestBoard* board = [] {
        Gliv::Fuzz::App();
        auto* made = new Gliv::QuestBoard();
        made->Reset();
        for (int row = 0; row < Gliv::kBoardRows; ++row)
            for (int col = 0; col < Gliv::kBoardCols; ++col) {
                Gliv::Piece* piece = made->CreatePiece(row, col);
                piece->mColor = (row * 3 + col) % Gliv::kGemColorCount;
                if ((row + col) % 5 == 0)
                    piece->SetFlag(Gliv::PIECEFLAG_FLAME);
            }
        return made;
    }();
    return *board;
}

} // namespace

// The input is a quest definition file. Every quest is played as each
// counting goal: the goal reads the quest's values, measures the board and
// counts a destroyed gem, and what it shows stays within the target rules.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzzing::InputFiles files(data, size);
    Gliv::QuestDataParser parser;
    if (!parser.LoadDescriptor("quest.cfg"))
        return 0;
    Gliv::QuestBoard& board = Board();
    Gliv::Piece* flame = board.GetPieceAt(0, 0);
    for (const Gliv::QuestData& quest : parser.mQuestData) {
        for (const wchar_t* name : kGoals) {
            board.mParams = quest.mParams;
            board.mPoints = 0;
            board.mLevelPoints = 0;
            board.mLevel = 0;
            delete board.mGoal;
            board.mGoal = Gliv::CreateQuestGoal(name, &board);
            if (board.mGoal == nullptr)
                __builtin_trap();
            board.mGoal->ReadQuestParams();
            for (int level : {0, 1, 7, INT_MAX / 2}) {
                board.mLevel = level;
                board.GetLevelPointsTarget();
            }
            board.mLevel = 0;
            board.mGoal->DoUpdate();
            for (int step = 0; step < 3; ++step)
                board.mGoal->StepUpdate();
            board.mGoal->PieceDestroyed(flame);
            if (board.mLevelPoints < 0)
                __builtin_trap();
            // A wrapped survival count stays inside its span, either sign.
            if (auto* survival = dynamic_cast<Gliv::SurvivalGoal*>(board.mGoal);
                survival != nullptr && survival->mSurviveTicks != 0 &&
                survival->mSurvived >= std::llabs(static_cast<long long>(survival->mSurviveTicks)))
                __builtin_trap();
        }
    }
    return 0;
}
