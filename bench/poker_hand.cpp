// The poker board's search for the best hand: every colour choice of the
// wild and two-colour cards is ranked, so five wild cards are the worst case
// (7^5 = 16,807 hands). It runs on every card dealt and must stay well
// within a tenth of a 10 ms tick.

#include "game/app/OrvoApp.h"
#include "game/modes/PokerBoard.h"
#include "game/profile/Profile.h"

#include <benchmark/benchmark.h>

namespace {

struct PokerBench {
    PokerBench() {
        mApp.mProfile = new Gliv::Profile();
        mBoard.mCardCount = Gliv::PokerBoard::kCardCount;
    }
    void Lay(int wild) {
        for (int i = 0; i < Gliv::PokerBoard::kCardCount; ++i) {
            Gliv::PokerCard& card = mBoard.mCards[i];
            card.mKind = i < wild ? Gliv::POKERCARD_WILD : Gliv::POKERCARD_PLAIN;
            card.mColor = 6 - i;
            card.mAltColor = i < wild ? Gliv::kPokerNoCard : i;
        }
    }
    Gliv::OrvoApp mApp;
    Gliv::PokerBoard mBoard;
};

void BM_FindBestHand(benchmark::State& state) {
    PokerBench bench;
    const int wild = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bench.Lay(wild);
        benchmark::DoNotOptimize(bench.mBoard.FindBestHand());
    }
}
BENCHMARK(BM_FindBestHand)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_ClassifyHand(benchmark::State& state) {
    const int colours[5] = {0, 0, 1, 1, 2};
    for (auto _ : state)
        benchmark::DoNotOptimize(Gliv::PokerBoard::ClassifyHand(colours));
}
BENCHMARK(BM_ClassifyHand);

} // namespace
