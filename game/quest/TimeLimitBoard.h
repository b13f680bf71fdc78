#pragma once

// The quest board of "TIME LIMIT": the quest's goal is played against a clock
// of "Time" seconds. The board core runs the clock, its bar, the warning and
// the time-up; this board only supplies the limit and changes it by quest
// bonuses and penalties, each shown as a notice. The digging board builds on
// it and adds its own seconds to mTimeLimit.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class TimeLimitBoard : public QuestBoard {
public:
    TimeLimitBoard();
    ~TimeLimitBoard() override;

    void KeyChar(wchar_t ch) override;
    int GetTimeLimit() override;
    bool IsTimedMode() override;
    void NewGame() override;
    void DoQuestBonus(float factor) override;
    void DoQuestPenalty(float factor) override;
    // Zero once a penalty has used the clock up, so the game ends by time.
    int GetTicksLeft() override;
    // The board's tick, then the time-up check: the clock that runs out
    // ends the game once the board is ready for it.
    void UpdateGame() override;

    // The limit in seconds; bonuses, penalties and subclasses change it.
    int mTimeLimit = 0;
    // Seconds a bonus adds and a penalty removes at factor 1.
    int mTimeBonus = 10;
    int mTimePenalty = 3000;
    // The clock has run in this game: a limit taken to 0 or below from here
    // on means the time is up, not an untimed game.
    bool mClockStarted = false;
};

} // namespace Gliv
