#include "BoardSaveFuzz.h"

#include "game/modes/PokerBoard.h"


namespace {

// The secret Poker board, the one that keeps a saved game.
class SecretPokerBoard : public Gliv::PokerBoard {
public:
    SecretPokerBoard() {
        mQuestId = Gliv::QuestBoard::kSecretQuestIdBase + Gliv::QuestBoard::kSecretPoker;
        mSecretMode = true;
    }
};

} // namespace

// The input is the poker block on its own, and also a whole saved game of
// the secret Poker board. A block that loads holds only values the game can
// reach and its hand ranks within the table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzz::App();
    {
        Gliv::Buffer input;
        input.SetData(data, static_cast<int>(size));
        SecretPokerBoard board;
        if (board.LoadModeState(input)) {
            if (board.mCardCount < 0 || board.mCardCount > Gliv::PokerBoard::kCardCount ||
                board.mSkullLevel > Gliv::PokerBoard::kMaxSkullLevel)
                __builtin_trap();
            const int rank = board.FindBestHand();
            if (rank < 1 || rank > Gliv::PokerBoard::kHandTypeCount)
                __builtin_trap();
        }
    }
    return Gliv::Fuzz::FuzzBoardSave<SecretPokerBoard>(data, size);
}
