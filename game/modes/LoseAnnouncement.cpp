#include "game/modes/LoseAnnouncement.h"

#include "game/resources/ResourceTable.h"
#include "graphics/fonts/ImageFont.h"

namespace Gliv {

namespace {

// The popups' font colours its layers by cycle; the banner shows them white.
const char* const kWhiteLayers[] = {"MAIN", "OUTLINE", "GLOW"};

} // namespace

LoseAnnouncement::LoseAnnouncement(Board* board, const std::wstring& text) : Announcement(board, text)
{
    mFont = GetFontById(FONT_FLOATERS);
}

void LoseAnnouncement::Draw(Graphics* g)
{
    auto* layered = dynamic_cast<ImageFont*>(mFont);
    if (layered != nullptr)
        for (const char* layer : kWhiteLayers)
            layered->PushLayerColor(layer, Color::White);
    Announcement::Draw(g);
    if (layered != nullptr)
        for (const char* layer : kWhiteLayers)
            layered->PopLayerColor(layer);
}

} // namespace Gliv
