#pragma once

// The end-of-game dialogs: the frame, the label plates and boxes, the small
// button, the gem icons, the Lightning chart's panel, grid, legend boxes and
// bars, and the Diamond Mine treasure panel and bars.

#include "tools/art/ArtCanvas.h"

namespace Gliv::Tools {

ArtCanvas RenderGameOverSmallButton(int height);
ArtCanvas RenderGameOverDialog(int height);
ArtCanvas RenderGameOverStamp(int height);
ArtCanvas RenderGameOverSectionLabel(int height);
ArtCanvas RenderGameOverLightBox(int height);
ArtCanvas RenderGameOverSectionSmall(int height);
ArtCanvas RenderGameOverFlameLarge(int height);
ArtCanvas RenderGameOverStarLarge(int height);
ArtCanvas RenderGameOverHypercubeLarge(int height);
ArtCanvas RenderGameOverSectionGraph(int height);
ArtCanvas RenderGameOverLines(int height);
ArtCanvas RenderGameOverFlame(int height);
ArtCanvas RenderGameOverStar(int height);
ArtCanvas RenderGameOverHypercube(int height);
ArtCanvas RenderGameOverLightning(int height);
ArtCanvas RenderGameOverBoxYellow(int height);
ArtCanvas RenderGameOverBoxOrange(int height);
ArtCanvas RenderGameOverBoxPink(int height);
ArtCanvas RenderGameOverBarPink(int height);
ArtCanvas RenderGameOverBarOrange(int height);
ArtCanvas RenderGameOverBarYellow(int height);
ArtCanvas RenderGameOverDigBox(int height);
ArtCanvas RenderGameOverDigBarGold(int height);
ArtCanvas RenderGameOverDigBarGems(int height);
ArtCanvas RenderGameOverDigBarTreasure(int height);

} // namespace Gliv::Tools
