#pragma once

// The board of Diamond Mine and of the "DIG" quests: a time-limit quest board
// whose goal, the digging goal, does the digging itself. The board adds the
// mode's clock (a time bonus re-bases the clock instead of only lengthening
// it), hands the goal's pending drops to the gems that fall in from the top,
// holds the hypermixer back for some swaps after one dropped, and in the
// secret mode starts with four colours, shows the all-clear banner and plays
// the death animation at the end.

#include "game/quest/TimeLimitBoard.h"

#include <string>
#include <vector>

namespace Gliv {

class DigGoal;

class DigBoard : public TimeLimitBoard {
public:
    // Swaps a hypermixer holds the next one back for.
    static constexpr int kHypermixerCooldownSwaps = 10;
    // The bar never shows less than this many seconds at full length.
    static constexpr int kMinBarSeconds = 90;

    DigBoard();
    ~DigBoard() override;

    void Update() override;
    void DrawOverlay(Graphics* g, int priority) override;
    void KeyChar(wchar_t ch) override;
    bool IsLevelUpPending() override;
    void Reset() override;
    std::string GetMusicName() override;
    bool WantHypermixerBottomCheck() override;
    float GetRankPointMultiplier() override;
    void HypermixerDropped() override;
    void NewGame() override;
    bool GameOver(bool announce) override;
    void UnregisterPieceId(int id) override;
    bool WantMoveOnFill(std::vector<Piece*>& newPieces, int tries) override;
    bool IsFillAcceptable(std::vector<Piece*>& newPieces) override;
    int GetTicksLeft() override;
    void SwapSucceeded(SwapData& swap) override;
    void SpecialPiecesDropped(bool dropped) override;
    // After the goal's block comes the mine's deal block: its own generator,
    // so that a loaded game deals on as the saved one would have. Saves made
    // before it existed end without it and deal from a fresh seed. Then the
    // motion block: the rise or scroll the save caught half-way, with the
    // clock's cap the scroll's bonus set; saves made before it load at rest.
    // The mine's colours are no part of any: they are told again from how
    // far the saved game had come.
    bool SaveModeState(Buffer& buffer) override;
    bool LoadModeState(Buffer& buffer) override;
    void UpdateFalling() override;
    bool WantsBackground() override;
    void DrawCountdownBar(Graphics* g) override;
    void DrawHUD(Graphics* g) override;

    // Called by the goal as the board digs down: adds the bonus seconds and
    // re-bases the clock so the shown time holds, then runs down again.
    void AddTimeBonus(bool mega) override;

    // The goal, when the quest's goal is the digging goal.
    DigGoal* GetDigGoal();
    // The blocks after the goal's own, each optional from the end on.
    bool LoadDealAndMotion(DigGoal& goal, Buffer& buffer);

    std::string mMusicName = "BuriedTreasure";
    // Upper bound of the ticks left since the last time bonus; 0 none.
    int mTicksLeftCap = 0;
    // Seconds of a mega bonus; "MegaTimeBonus", else the ordinary bonus.
    int mMegaTimeBonus = 10;
};

} // namespace Gliv
