#pragma once

// The two effects of the hidden-object goal: the spray of sand over a dug
// cell, and the flight of a found object from its place in the sand, up over
// the board and onto the plaque beside it.

#include "foundation/CurvedVal.h"
#include "foundation/Point.h"
#include "game/effects/Effect.h"

#include <vector>

namespace Gliv {

class Board;
class HiddenObjectGoal;
class ParticleEffect;
struct HiddenObject;

class HiddenTileRevealEffect : public Effect {
public:
    // Lives this many updates, long enough for its spray to settle.
    static constexpr int kLifeUpdates = 200;

    HiddenTileRevealEffect();

    void Update() override;
    void Draw(Graphics* /*g*/) override {}
    // One spray per listed cell, in the goal's sand space, added to the
    // manager this effect belongs to.
    void AddParticles();

    // The dug cells as (column, row).
    std::vector<TPoint<int>> mCells;
    int mAge = 0;
    // Not owned: they live in the same manager.
    std::vector<ParticleEffect*> mParticles;
    HiddenObjectGoal* mGoal = nullptr;
};

class HiddenObjectRevealEffect : public Effect {
public:
    HiddenObjectRevealEffect();

    void Update() override;
    void Draw(Graphics* g) override;

    int mAge = 0;
    Board* mBoard = nullptr;
    HiddenObjectGoal* mGoal = nullptr;
    HiddenObject* mObject = nullptr;
    // 0 rising from the sand, 1 hovering, 2 taking colour, 3 flying to the
    // plaque, 4 landed.
    int mState = 0;
    // Size between the plaque's and full size.
    CurvedVal mScaleCurve;
    // Weights along the x and y paths, and an extra y hop in pixels.
    CurvedVal mPathX;
    CurvedVal mPathY;
    CurvedVal mHop;
    // Opacity of the coloured picture over the grey one.
    CurvedVal mColorFade;
    double mPrevX = -1;
    double mPrevY = -1;

private:
    // The ends of the current path in pixels.
    void GetPathEnds(double& ax, double& ay, double& bx, double& by);
};

} // namespace Gliv
