#pragma once

// The quest board of "FILLER": the board starts only partly filled and every
// successful move drops more gems in, shown first as a row of circles over
// the board from which they slide to their columns. A full top row on a
// settled board makes the board rumble; if it stays full until the rumble
// has built up, the gems burst off and the quest is lost. Running out of
// moves drops three more gems instead of ending the game.

#include "foundation/CurvedVal.h"
#include "game/quest/QuestBoard.h"

#include <vector>

namespace Gliv {

class SoundInstance;

class FillerBoard : public QuestBoard {
public:
    // A gem of the last drop sliding from its slot to its column.
    struct CreatedPieceData {
        int mSlot = 0;
        int mPieceId = 0;
        CurvedVal mMoveCurve;
        CurvedVal mAlphaCurve;
    };

    // Parameter values are held to what a board can take.
    static constexpr int kMaxGemsParam = 64;
    // Failed arrangements before a drop brings one more gem, and the bound
    // after which the last arrangement stands whatever it breaks.
    static constexpr int kExtraGemTries = 500;
    static constexpr int kHardTries = 1000;
    // Drops larger than this fall without the sliding row.
    static constexpr int kMaxSlidingGems = 15;
    // Sliding gems hang this far over the board.
    static constexpr float kSlideY = -120;
    static constexpr float kRumbleStep = 0.0075f;
    // Gems on the board plus a drop above this warn of danger.
    static constexpr int kDangerGems = 66;

    FillerBoard();
    ~FillerBoard() override;
    // Its own drawing (the filled rows) is not listed among what it shows: it
    // redraws on every update.
    bool DrawsMotion() override { return true; }

    void Update() override;
    void Draw(Graphics* g) override;
    bool CanPlay() override;
    int GetGemsPopupThreshold() override { return 1; }
    void NewGame() override;
    // Running out of moves does not end this game: three more gems drop.
    bool GameOver(bool announce) override;
    int GetBoardY() override;
    void DoHypercube(Piece* hypercube, int color) override;
    void UpdateMode() override;
    void SwapSucceeded(SwapData& swap) override;
    bool HasSets() override;
    void FillInBlanks(bool allowSets) override;
    void UpdateFalling() override;
    bool IsTimeRunningOut() override;
    bool WantLevelBar() override { return false; }
    void DrawCountPopups(Graphics* g) override;
    // The drop to come, the rumble and the gems still sliding to their
    // columns: a game taken up mid-slide goes on sliding.
    bool SaveModeState(Buffer& buffer) override;
    bool LoadModeState(Buffer& buffer) override;

    // x of slot k of the row of new gems, board units from the board's left.
    int GetSlotX(int slot) const;
    // Pieces on the grid.
    int CountPieces() const;

    int mDropPerMove = 0;
    int mPendingGems = 0;
    // Cleared by a move made while the board rumbles, set again once the
    // top row is no longer full.
    bool mCanPlay = true;
    // Owned; absent without a sound device.
    SoundInstance* mEarthquakeSound = nullptr;
    // The rumble, 0..1, while the top row is full.
    float mFillLevel = 0;
    std::vector<CreatedPieceData> mCreatedPieces;
    CurvedVal mDropIndicatorCurve;
    // How long a fill insists on leaving a strong move, by how full the
    // board will be.
    CurvedVal mAssistCurve;

private:
    void Burst();
};

} // namespace Gliv
