#pragma once

// What the see-through tests lay under a dialog before drawing it: black, or
// bright stripes unlike the dialogs' own colours, so that a wrong share of
// the screen showing through a dialog shows.

#include "graphics/Graphics.h"

namespace Gliv::Testing {

inline void FillUnderLayer(Graphics& g, int width, int height, bool striped, int stripeWidth)
{
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, width, height);
    if (!striped)
        return;
    const Color stripes[] = {Color(255, 0, 255), Color(0, 255, 64), Color(255, 255, 255), Color(0, 0, 0)};
    for (int x = 0; x < width; x += stripeWidth) {
        g.SetColor(stripes[(x / stripeWidth) % 4]);
        g.FillRect(x, 0, stripeWidth, height);
    }
}

} // namespace Gliv::Testing
