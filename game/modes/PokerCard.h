#pragma once

// One of the five card slots of a poker hand. A slot is dealt from the gem a
// swap matched: its colour, a second colour when two runs of one swap gave a
// two-colour card, and what kind of card it is.

#include "foundation/CurvedVal.h"

namespace Gliv {

class PIEffect;

enum PokerCardKind {
    // No hand has been dealt yet in this game.
    POKERCARD_NONE = -1,
    POKERCARD_PLAIN = 0,
    POKERCARD_WILD = 1,
    POKERCARD_FLAME = 2,
    POKERCARD_STAR = 3,
};

// A slot without a card has this colour.
constexpr int kPokerNoCard = -2;

struct PokerCard {
    // Gem colour 0..6; for a wild card, the colour it stands for now.
    int mColor = kPokerNoCard;
    // The second colour of a two-colour card, kPokerNoCard otherwise.
    int mAltColor = kPokerNoCard;
    int mKind = POKERCARD_NONE;
    // The flip, 0 to 2: back shown below 1, face above.
    CurvedVal mDealCurve;
    // The flight from the deck into the slot as a hand starts.
    CurvedVal mReturnCurve;
    // The sparkle of a flame or star card; owned by the board's slot.
    PIEffect* mEffect = nullptr;
};

} // namespace Gliv
