#pragma once

// The end of a Diamond Mine game: the score as money, a panel with a bar per
// kind of treasure (gold, diamonds, artifacts) that grows with the count-up
// and carries its amount and share, the artifacts found as icons on their
// bar, tooltips over bars and icons, sparkles over the diamonds, and the
// depth, time, best move and best treasure.
//
// Unlike the other dialogs it reads the board and its goal as it draws, so a
// PLAY AGAIN shows the new game's values while the dialog zooms out. It reads
// them only while that board is still the application's current one; after
// that it shows what it read last.

#include "foundation/Point.h"
#include "foundation/Rect.h"
#include "game/dialogs/EndLevelDialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv {

class DigGoal;
class EffectsManager;

class DigGoalEndLevelDialog : public EndLevelDialog {
public:
    static constexpr int kKindCount = 3;

    // What the dialog shows of the game, as last read.
    struct Artifact {
        std::wstring mName;
        // Money: its table value times the base value.
        int64_t mValue = 0;
        int mImageId = -1;
    };
    struct Treasure {
        int64_t mScore = 0;
        int64_t mTotals[kKindCount] = {};
        // The artifacts found, in order; those the goal's table does not
        // hold (a damaged saved game) are left out.
        std::vector<Artifact> mArtifacts;
        double mDepthRows = 0;
    };

    // Where the artifact icons stand.
    struct IconLayout {
        double mScale = 0.5;
        bool mTwoRows = false;
    };

    explicit DigGoalEndLevelDialog(Board* board);
    ~DigGoalEndLevelDialog() override;

    void Update() override;
    void DrawPicture(Graphics* g) override;
    void DrawContent(Graphics* g) override;
    void DrawStatLabels(Graphics* g) override;
    void DrawStatValues(Graphics* g) override;

    // The board's and goal's values, read afresh while the board is current.
    const Treasure& GetTreasure();
    // The goal of a board, or null.
    static DigGoal* GetDigGoal(Board* board);
    // Reads a goal's values; the board gives the score.
    static Treasure ReadTreasure(Board* board, DigGoal* goal);

    // A complete bar's length in pixels for a total, the largest total
    // being max (> 0): 190 units plus up to 760 more.
    static int GetBarLength(int64_t total, int64_t max);
    // A share in whole percent, rounded on its own, halves upward.
    static int GetShare(int64_t total, int64_t sum);
    // Scale and rows of n icons on a bar of full length barLength pixels.
    static IconLayout GetIconLayout(size_t count, int barLength);
    // Icon i of n, its centre in pixels, the bar's current length in pixels.
    static TPoint<int> GetIconCentre(size_t index, size_t count, int currentLength, bool twoRows);
    // The width in units of the sparkle area over a diamonds bar of the
    // given current length in pixels; 0 or less spawns nothing.
    static int GetSparkleWidth(int currentLength);
    // "%s m": ten metres a row, part of a running scroll counting.
    static std::wstring FormatDepth(double rows);
    // The most valuable artifact found, the later of equals; "No Treasures"
    // and 0 without one.
    static Artifact GetBestTreasure(const std::vector<Artifact>& artifacts);

    EffectsManager* mEffects = nullptr;
    std::vector<TRect<int>> mBarRects;
    std::vector<TRect<int>> mArtifactRects;
    // x, y, width, height in units.
    int mSparkleArea[4] = {};

protected:
    // The treasure is read from the board while it is current.
    void AddToPictureKey(std::vector<int64_t>* key) override;

private:
    void DrawTreasurePanel(Graphics* g);
    void RequestTooltips();
    void SpawnSparkle();

    Treasure mTreasure;
};

} // namespace Gliv
