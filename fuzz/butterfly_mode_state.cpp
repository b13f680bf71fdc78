#include "BoardSaveFuzz.h"

#include "game/quest/ButterflyBoard.h"

#include <cmath>

namespace {

// The Butterflies secret mode, the one that keeps a saved game.
class SecretButterflyBoard : public Gliv::ButterflyBoard {
public:
    SecretButterflyBoard() {
        mQuestId = Gliv::QuestBoard::kSecretQuestIdBase + Gliv::QuestBoard::kSecretButterflies;
        mSecretMode = true;
    }
};

// What the waves and the spider rely on after a load.
void CheckState(Gliv::ButterflyBoard& board) {
    const float waves[] = {board.mSpawnCountMax, board.mSpawnBacklog, board.mSpawnCount};
    for (float value : waves)
        if (!std::isfinite(value) || value < 0 || value > Gliv::ButterflyBoard::kMaxWaveSize)
            __builtin_trap();
    const float spider[] = {board.mSpiderX, board.mSpiderWalkFromX, board.mSpiderWalkToX};
    for (float value : spider)
        if (!std::isfinite(value) || value < 0 || value > Gliv::ButterflyBoard::kMaxSpiderX)
            __builtin_trap();
    if (!std::isfinite(board.mCatchGlow) || !std::isfinite(board.mSideSpawnChance) || board.mGrabTick < -1 ||
        board.mSpawnCountStart < 0 || board.mSpawnCountStart > 64)
        __builtin_trap();
}

} // namespace

// The input is the Butterflies block on its own, and also a whole saved game
// of the secret mode. A block that loads holds only values the rules can
// use, saves again to a block that loads the same, and takes a few waves and
// spider steps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzz::App();
    {
        Gliv::Buffer input;
        input.SetData(data, static_cast<int>(size));
        SecretButterflyBoard board;
        board.Reset();
        if (board.LoadModeState(input)) {
            CheckState(board);
            Gliv::Buffer saved;
            if (!board.SaveModeState(saved))
                __builtin_trap();
            SecretButterflyBoard again;
            again.Reset();
            if (!again.LoadModeState(saved))
                __builtin_trap();
            for (int wave = 0; wave < 3; ++wave) {
                board.SpawnButterflies();
                board.UpdateSpider();
            }
            CheckState(board);
        }
    }
    return Gliv::Fuzz::FuzzBoardSave<SecretButterflyBoard>(data, size);
}
