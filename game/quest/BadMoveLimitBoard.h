#pragma once

// The quest board of "BAD MOVE LIMIT": the player may make only
// "BadMovesAllowed" swaps that make no set. With the last one made the player
// can no longer act and the game ends once the board is still. Good moves
// cost nothing; a negative allowance means no limit.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class BadMoveLimitBoard : public QuestBoard {
public:
    BadMoveLimitBoard();
    ~BadMoveLimitBoard() override;

    void Update() override;
    bool CanPlay() override;
    std::wstring GetHudModeText() override;
    int GetHudModeValue() override;
    void NewGame() override;
    void SwapFailed(SwapData& swap) override;

    // True once the bad moves made have reached a limit of 0 or more.
    bool IsOutOfBadMoves() const;

    int mBadMovesAllowed = 0;
    int mBadMoves = 0;
};

} // namespace Gliv
