#pragma once

// The goals that measure one number and let the board's level check end the
// quest when it reaches a target. None draws or saves anything: the side
// panel shows the progress through the board's level bar and its "n of
// target" score, so each goal keeps the board's score and level points equal
// to its count, either by adding 1 to both per counted event or by setting
// both to a measured value.

#include "game/quest/QuestGoal.h"

#include <set>
#include <string>

namespace Gliv {

// What every counting goal shares: it draws nothing of its own, so its
// board redraws only when what the board itself shows changes.
class CountingGoal : public QuestGoal {
public:
    using QuestGoal::QuestGoal;
    bool DrawsMotion() override { return false; }
};

// The goals that measure (arsenal, detonator, preserver) measure afresh every
// update while the level points are below the target and write the value to
// the score and the level points; once the target is reached both stay where
// they are, even if the value falls again.

// Flame gems on the board at once ("Gems").
class ArsenalGoal : public CountingGoal {
public:
    using CountingGoal::CountingGoal;
    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mGems; }
    void StepUpdate() override;

    int mGems = 0;
};

// Every destroyed piece counts; the target grows with the board level
// ("Gems" + "GemsPerLevel" x level, capped by "GemsMax" when above 0).
class ClearGoal : public CountingGoal {
public:
    using CountingGoal::CountingGoal;
    void ReadQuestParams() override;
    int GetLevelPointsTarget() override;
    void PieceDestroyed(Piece* piece) override;

    int mGems = 0;
    int mGemsPerLevel = 0;
    int mGemsMax = 0;
};

// Destroyed bombs of either kind count ("Bombs").
class ClearBombsGoal : public CountingGoal {
public:
    explicit ClearBombsGoal(QuestBoard* board);
    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mBombs; }
    void PieceDestroyed(Piece* piece) override;

    int mBombs = 0;
};

// The most gems one move has cleared, cascades included, against a fixed 20.
// "Gems" is read like the sister goals' but does not set the target.
class DetonatorGoal : public CountingGoal {
public:
    static constexpr int kTarget = 20;

    using CountingGoal::CountingGoal;
    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return kTarget; }
    void StepUpdate() override;

    int mGems = 0;
};

// Destroyed flame gems count, supernovas among them ("FlameGems").
class FirestormGoal : public CountingGoal {
public:
    using CountingGoal::CountingGoal;
    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mFlameGems; }
    void DoUpdate() override;
    void PieceDestroyed(Piece* piece) override;

    int mFlameGems = 0;

private:
    // A flame gem that goes off gives up its kinds just before its own blast
    // takes it, so the gems that were flame gems at the start of the tick are
    // remembered by id.
    std::set<int> mFlameGemIds;
};

// Gems of one colour on the board at once ("Gems", "Color"). A deal that
// already holds the target is dealt again (up to kMaxDealRedraws times), so
// that no quest is won before its first move.
class PreserverGoal : public CountingGoal {
public:
    static constexpr int kMaxDealRedraws = 1000;

    using CountingGoal::CountingGoal;
    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mGems; }
    void StepUpdate() override;
    bool IsFillAcceptable(std::vector<Piece*>& newPieces) override;
    // The quest's values are read before the deal, which must know them.
    void NewGamePreSetup() override { ReadQuestParams(); }

    // Gems of the colour on the board now.
    int CountGems() const;

    int mGems = 0;
    int mColor = 0;
    int mDealRedraws = 0;
};

// The level points follow the score ("Score"). A quest board scores nothing
// of its own accord, so the goal lets the board's points through: without
// them a score quest could never be completed.
class ScoreGoal : public CountingGoal {
public:
    explicit ScoreGoal(QuestBoard* board);
    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mScore; }
    void StepUpdate() override;

    int mScore = 0;
};

// Counts updates over a span of "SurviveSec" seconds and starts again: the
// level bar fills and empties, the target is never reached, and the
// challenge board decides how the game ends.
class SurvivalGoal : public CountingGoal {
public:
    using CountingGoal::CountingGoal;
    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mSurviveTicks; }
    void StepUpdate() override;

    int mSurviveTicks = 0;
    int mSurvived = 0;
};

// Quest values as the counting goals read them, exposed for their tests. A
// whole number is read as base-10 text: what does not start with one is 0,
// and one beyond the range of an int is held at its end. Seconds become
// ticks (hundredths, truncated toward zero) only when they fit an int; NaN,
// infinities and overflow give 0.
int ReadGoalInt(const std::wstring& text);
int ReadGoalTicks(const std::wstring& seconds);

} // namespace Gliv
