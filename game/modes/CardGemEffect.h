#pragma once

// Sparkling copies of a matched gem sent between the board and a card slot:
// each copy drifts at random around the gem while the whole swarm is drawn
// in towards the slot, then the sparkles stop and the effect ends.

#include "game/effects/Effect.h"

#include <vector>

namespace Gliv {

class Piece;

class CardGemEffect : public Effect {
public:
    struct Gem {
        float mX = 0;
        float mY = 0;
        float mVX = 0;
        float mVY = 0;
        // The copy's sparkle lives in this effect's manager; it is looked up
        // by serial, so a cleared manager leaves nothing dangling.
        unsigned mParticleSerial = 0;
    };

    // The slot in design units; the gem's colour, -1 for a wild card.
    CardGemEffect(Piece* piece, int targetX, int targetY);

    // One more sparkling copy of the gem; the effect must already be in a
    // manager, which the sparkle joins.
    void AddGemParticle(Piece* piece);

    void Update() override;
    void Draw(Graphics* g) override;

    // The sparkle's tint for a gem colour (white for one out of range).
    static Color SparkleColor(int gemColor);

    int mTargetX = 0;
    int mTargetY = 0;
    int mGemColor = -1;
    std::vector<Gem> mGems;
};

} // namespace Gliv
