#include "BoardSaveFuzz.h"

#include "game/modes/PokerBoard.h"

#include <cstddef>
#include <iterator>
#include <map>
#include <cstdint>
#include <string>

namespace {

// The keys the board reads; the input is cut into their values at '|'.
const char* const kKeys[] = {"HandValues", "HandBuster", "HandCountdown", "SkullMax", "CountdownMultPerHand",
                             "Hands",      "Goal",       "StartingMoney", "FlameBonus", "StarBonus"};

} // namespace

// The input is the text of the poker parameters. Whatever the lists hold,
// a game starts, every hand type is paid and counted down without reading
// past a list, and the skulls never pass the table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzz::App();
    std::map<std::string, std::wstring> params;
    size_t key = 0;
    std::wstring value;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '|') {
            if (key < std::size(kKeys))
                params[kKeys[key++]] = value;
            value.clear();
        } else {
            value += static_cast<wchar_t>(data[i]);
        }
    }
    Gliv::PokerBoard board;
    board.mQuestId = Gliv::QuestBoard::kSecretQuestIdBase + Gliv::QuestBoard::kSecretPoker;
    board.mSecretMode = true;
    board.mParams = params;
    board.Reset();
    board.NewGame();
    if (board.mSkullMax < 0 || board.mSkullMax > Gliv::PokerBoard::kMaxSkullLevel)
        __builtin_trap();
    for (int hand = 0; hand < Gliv::PokerBoard::kHandTypeCount; ++hand) {
        board.mBestHand = hand;
        board.mSkullLevel = hand % 3 - 1;
        board.AddHandScore(board.GetHandValue(hand), Gliv::PokerBoard::GetHandName(hand));
        board.mSkullCountdown = 1;
        board.ResolveHand();
        if (board.mSkullLevel > board.mSkullMax || board.mCardCount != 0)
            __builtin_trap();
    }
    return 0;
}
