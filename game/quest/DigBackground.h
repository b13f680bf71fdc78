#pragma once

// The background of the mine: a shaft whose rock walls and layout art scroll
// upward and darken as the player digs deeper. It loads no animation; every
// frame it draws itself from images, driven only by the digging goal's
// current depth.

#include "game/effects/Background.h"

#include <vector>

namespace Gliv {

class DigGoal;
class Graphics;

class DigBackground : public Background {
public:
    // The layout period in design units: the layout art repeats below it.
    static constexpr int kLayoutPeriod = 6000;

    explicit DigBackground(DigGoal* goal);
    ~DigBackground() override;

    void Draw(Graphics* g) override;
    // There is no animation to load.
    void LoadAnimation() override;
    // The whole background drawn into a screen-sized image.
    SharedImageRef GetBackgroundImage(bool wait, bool releaseAnim) override;

    // Walls, layout images and drill cover, tinted by depth.
    virtual void DrawDepthLayers(Graphics* g);
    // The layout images overlapping the pixel window [top, bottom] of the
    // repeating layout.
    virtual void DrawLayoutImages(Graphics* g, int top, int bottom);
    // The flat fill behind the board.
    virtual void DrawBackdrop(Graphics* g);
    virtual void DrawAll(Graphics* g);
    // The widget's own DrawAll stays callable beside the shaft's.
    using Background::DrawAll;

    // The shaft's brightness at a depth in rows: 255 to 4 rows, 100 from 44.
    static int DepthLevel(double depth);
    // Where the first wall tile starts for a scroll of s pixels over walls
    // of height h.
    static int WallStart(int scroll, int height);

    DigGoal* mGoal;
    std::vector<int> mLayoutImageIds;

private:
    int mLayoutPeriodPixels = 0;
};

} // namespace Gliv
