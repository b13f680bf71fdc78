#pragma once

// The board's score popups: starts a popup for each score or adds it to the
// popup that carries the caller's merge id, updates them every tick and
// draws them over the board, faded with its gems.

#include "foundation/Color.h"
#include "widgets/Widget.h"

#include <vector>

namespace Gliv {

class Graphics;
class IEffectsBoard;
class Points;

class PointsManager : public Widget {
public:
    // The board gives the multipliers and the gems' alpha; without one both
    // multipliers are 1 and popups are drawn at full alpha.
    explicit PointsManager(IEffectsBoard* board);
    ~PointsManager() override;
    PointsManager(const PointsManager&) = delete;
    PointsManager& operator=(const PointsManager&) = delete;

    // Null when nothing is shown: no points (unless allowZero), a negative
    // position, or no popup font for a new popup.
    Points* AddPoints(int x, int y, int points, const Color& color, int id, bool useMultiplier, int tag,
                      bool allowZero);
    // The first popup, in creation order, with that merge id.
    Points* FindPoints(int id);
    void Clear();

    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::DrawOverlay;
    void DrawOverlay(Graphics* g) override;

    IEffectsBoard* mBoard;
    std::vector<Points*> mPointsList;
    int mOverlayPriority = 1;
};

} // namespace Gliv
