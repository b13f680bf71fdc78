/*
 * Declares free functions that each take an int height and return an ArtCanvas by value, so the
 * caller owns the picture it gets back. Height is the sole input: no width, colour or cel number
 * is passed in, and no canvas is handed from one call to the next. Because the signatures are
 * identical, one function pointer type fits them all, and changing one breaks that.
 */
#pragma once

// The Poker board's panel, cards, skulls, eliminator and coin, and the end
// dialog's hand chart boxes and bars (PokerArt.cpp).

#include "tools/art/ArtCanvas.h"

namespace Gliv::Tools {

ArtCanvas RenderPokerBackground(int height);
ArtCanvas RenderPokerLongBackground(int height);
ArtCanvas RenderPokerScoreBackground(int height);
ArtCanvas RenderPokerScoreBoard(int height);
ArtCanvas RenderPokerScoreGlow(int height);
ArtCanvas RenderPokerSkull(int height);
ArtCanvas RenderPokerLargeSkull(int height);
ArtCanvas RenderPokerDeck(int height);
ArtCanvas RenderPokerDeckShadow(int height);
ArtCanvas RenderCardsBack(int height);
ArtCanvas RenderCardsFront(int height);
ArtCanvas RenderCardsFace(int height);
ArtCanvas RenderCardsSmallFace(int height);
ArtCanvas RenderCardsShadow(int height);
ArtCanvas RenderPokerCrusherBackground(int height);
ArtCanvas RenderPokerCrusherBorder(int height);
ArtCanvas RenderPokerCrusherBar(int height);
ArtCanvas RenderPokerCrusherGlow(int height);
ArtCanvas RenderPokerBarSkull(int height);
ArtCanvas RenderPokerSkullSlash(int height);
ArtCanvas RenderPokerSlashShadow(int height);
ArtCanvas RenderPokerSkullBarCover(int height);
ArtCanvas RenderPokerLightLit(int height);
ArtCanvas RenderPokerLightUnlit(int height);
// The set number is part of the function's name, not an argument, so code that picks a set at run
// time has to map its number to one of these four functions itself.
ArtCanvas RenderSkullCoinSet1(int height);
ArtCanvas RenderSkullCoinSet2(int height);
ArtCanvas RenderSkullCoinSet3(int height);
ArtCanvas RenderSkullCoinSet4(int height);
ArtCanvas RenderSkullCoinSide(int height);
ArtCanvas RenderGameOverDarkerBox(int height);
ArtCanvas RenderGameOverDarkestBox(int height);
ArtCanvas RenderGameOverHorizontalBar(int height);
ArtCanvas RenderGameOverHorizontalBarOverlay(int height);

} // namespace Gliv::Tools
