#pragma once

// A timed quest board: collect the quest's count of red gems before the
// clock runs out; each yellow gem destroyed gives some time back. New gems
// come red and yellow more often.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class RubyReaperBoard : public QuestBoard {
public:
    static constexpr int kRed = 0;
    static constexpr int kYellow = 3;

    RubyReaperBoard();
    ~RubyReaperBoard() override;
    // Its own drawing (the reaper and the rubies) is not listed among what it shows: it
    // redraws on every update.
    bool DrawsMotion() override { return true; }

    void Draw(Graphics* g) override;
    int GetTimeLimit() override { return mTimeLimit; }
    bool IsTimedMode() override { return true; }
    void NewGame() override;
    void PieceDestroyed(Piece* piece) override;
    int GetLevelPointsTarget() override { return mGemsTarget; }

    // "Gems", "Time" (seconds) and "TimeRecover" (ticks per yellow gem).
    int mGemsTarget = 0;
    int mTimeLimit = 0;
    int mTimeRecover = 0;
};

} // namespace Gliv
