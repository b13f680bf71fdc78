#include "game/board/Board.h"
#include "game/modes/PokerBoard.h"
#include "game/modes/PokerBoardSupport.h"
#include "game/profile/GameStats.h"
#include "tools/playsave/PlaySave.h"

#include <memory>

namespace Gliv::PlaySave {

namespace {

constexpr int kPokerMode = 0;
// The cells of the resting board's top row that deal the hand: a pair of
// oranges and three single colours.
constexpr int kHandCols[PokerBoard::kCardCount] = {5, 0, 1, 2, 6};
// The coin of a game's third flip always loses.
constexpr int kFlipsSurvived = 2;
constexpr int kHandsPlayed = 12;

} // namespace

// A saved Poker game at its last hand: five cards dealt making a pair, every
// skull up so that the pair lies under one, and two coin flips survived, so
// the game, resumed, scores the hand, flips the coin and loses. Saved for the
// session's player, whose profile books the two flips.
bool PokerCoinDue(SaveSession&, const std::vector<std::string>& args, std::string* error) {
    if (!args.empty()) {
        *error = "poker-coin-due takes no arguments";
        return false;
    }
    auto board = std::make_unique<PokerBoard>();
    if (!StartSecretBoard(*board, kPokerMode, error))
        return false;
    if (!LayOutBoard(*board, kRestingBoard) || !board->FindMove(nullptr, 0, kBoardRows, kBoardCols, nullptr, false)) {
        *error = "the board laid out has no move";
        return false;
    }
    for (int col : kHandCols)
        board->DealCard(board->mBoard[0][col], nullptr);
    for (PokerCard& card : board->mCards)
        card.mDealCurve.SetConstant(2);
    if (board->mCardCount != PokerBoard::kCardCount || board->mBestHand != PokerBoard::HAND_PAIR) {
        *error = "the hand dealt is not a pair";
        return false;
    }
    board->mSkullLevel = board->mSkullMax;
    board->mSkullAppearCurve.SetConstant(1);
    board->mBusterCoverCurve.SetConstant(1);
    // A game that has come this far has played hands before.
    board->mHandsPlayed = kHandsPlayed;
    board->mCoinFlips = kFlipsSurvived;
    board->AddStat(kStatCoinFlips, kFlipsSurvived);
    if (board->mSkullLevel < board->mBestHand) {
        *error = "the hand is not under a skull";
        return false;
    }
    if (!board->SaveGame()) {
        *error = "the game could not be saved";
        return false;
    }
    return true;
}

} // namespace Gliv::PlaySave
