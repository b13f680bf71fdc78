// One tick of the Ice Storm board with all eight columns active and rising,
// headless (the snow and column animations are absent without the game's
// data, so this is the rules' share of a tick). A tick has 10 ms.

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/modes/InfernoBoard.h"
#include "game/profile/Profile.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Gliv;

void BM_IceStormTickEightColumns(benchmark::State& state) {
    OrvoApp app;
    app.mProfile = new Profile();
    SeedRandom(5);
    std::unique_ptr<InfernoBoard> board(
        NewQuestBoard<InfernoBoard>(QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretIceStorm, true));
    board->mParams = {{"Level1", L"0, 8, 0.0001, 600, 1"},
                      {"RowFireSpeed", L"b+0,1,0,1,~###         ~~###"},
                      {"ColDistribution", L"b+0,1,0,1,~###         ~~###"},
                      {"ColComboCoolDownVsCount", L"b+0,300,0,10,~###         ~~###"},
                      {"ColCountBonus", L"0,0,100,200"},
                      {"MatchPushStr", L"0.11"},
                      {"SecondsUntilLose", L"10"}};
    board->mTutorialFlags = 1 << FLAG_HINTS_OFF;
    board->Reset();
    board->NewGame();
    for (int i = 0; i < InfernoBoard::kColumnCount; ++i)
        board->SetColumnActive(i, 1, true);
    for (auto _ : state) {
        board->DoUpdate();
        // Keep every column up and rising, never at the top.
        for (int i = 0; i < InfernoBoard::kColumnCount; ++i) {
            IceColumn& column = *board->mColumns[static_cast<size_t>(i)];
            if (column.mHeight > 6.0f)
                column.mHeight = 1.0f;
        }
        board->mIdleTicks = 0;
    }
}
BENCHMARK(BM_IceStormTickEightColumns);

} // namespace
