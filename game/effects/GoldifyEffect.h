#pragma once

// One board cell turning from lead to gold, or (mode 0) a dark burn passing
// over lead: a private copy of the cell picture is repainted pixel by pixel,
// each pixel switching at its own moment from a random plasma pattern, with a
// red-orange glow at the front of the change and a white flash over it all.

#include "game/effects/Effect.h"

namespace Gliv {

class MemoryImage;

class GoldifyEffect : public Effect {
public:
    static constexpr int kPlasmaSize = 128;

    explicit GoldifyEffect(int mode);
    ~GoldifyEffect() override;

    // After the effect is in its manager and placed on the cell's top-left
    // corner plus 2 design units.
    void Init();
    void Draw(Graphics* g) override;

    // Repaints the working picture for the manager's current tick, without
    // drawing it; false once the effect has nothing to paint.
    bool Repaint();

    MemoryImage* mWorkImage = nullptr;
    int mStartTick = 0;
    CurvedVal mFade;
    int mMode;
    int mPlasma[kPlasmaSize][kPlasmaSize] = {};
};

} // namespace Gliv
