// The poker board's side panel, cards, overlay and tooltips.

#include "game/modes/PokerBoard.h"

#include "game/app/OrvoApp.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Image.h"

namespace Gliv {

namespace {

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

Image* NamedImage(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetImageById(id) : nullptr;
}

int NamedOffsetX(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetImageOffsetXById(id) : 0;
}

int NamedOffsetY(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetImageOffsetYById(id) : 0;
}

// An image's width in design units.
int DesignWidth(Image* image) { return image != nullptr ? image->GetWidth() * 1200 / ArtHeight() : 0; }

} // namespace

TPoint<int> PokerBoard::GetPanelOrigin() {
    Image* panel = NamedImage("IMAGE_POKER_BKG");
    const float s = static_cast<float>(ArtHeight()) / 1200.0f;
    const float width = panel != nullptr ? static_cast<float>(panel->GetWidth()) / s : 0.0f;
    const int x = static_cast<int>(static_cast<float>(GetSidePanelX()) - width * 0.5f);
    return TPoint<int>(x, mSecretMode ? 140 : 80);
}

TRect<int> PokerBoard::GetHandRowRect(int handIndex) {
    const TPoint<int> origin = GetPanelOrigin();
    return TRect<int>(origin.mX + NamedOffsetX("IMAGE_POKER_SCORE_BOARD") + 1,
                      origin.mY + NamedOffsetY("IMAGE_POKER_SCORE_BOARD") + 1 + 35 * (6 - handIndex),
                      DesignWidth(NamedImage("IMAGE_POKER_SCORE_BOARD")), 35);
}

} // namespace Gliv
