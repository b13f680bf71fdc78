#pragma once

// Drawing pieces the end-of-game dialogs share. Positions are 1200-line
// units; a placement is the image's own offset from the resource table.
// Missing art or fonts draw nothing.

#include "foundation/Color.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {

class Font;
class Graphics;
class ImageFont;

namespace EndLevelDrawing {

// Pushes layer colours on an image font for as long as it lives; a plain
// font or none takes no colours.
class FontLayers {
public:
    FontLayers(Font* font, std::initializer_list<std::pair<const char*, Color>> layers);
    ~FontLayers();
    FontLayers(const FontLayers&) = delete;
    FontLayers& operator=(const FontLayers&) = delete;

private:
    ImageFont* mFont;
    std::vector<std::string> mNames;
};

// Selects the dialog font and sets its "Main", "OUTLINE" and "GLOW" layers.
void SetDialogFontColors(Graphics* g, const Color& main, const Color& outline, const Color& glow);
// The image as a nine-slice box; the height -1 is the image's own in pixels.
void DrawBox(Graphics* g, int imageId, int x, int y, int width, int height);
// The image with its top-left corner at (x, y).
void DrawAt(Graphics* g, int imageId, int x, int y);
// The image at its placement moved by (dx, dy), summed in units.
void DrawPlaced(Graphics* g, int imageId, int dx, int dy);
// The big title and the counted score under it, centred on x 800.
void DrawScoreTitle(Graphics* g, const std::wstring& title, const std::wstring& score);
// A section's label plate at x with its title centred on titleX.
void DrawSectionLabel(Graphics* g, int x, const std::wstring& title, int titleX);

// One entry of a chart's legend: a picture at its placement's height and its
// text after it.
struct LegendEntry {
    int mImageId;
    std::wstring mText;
};
// The legend in one row on the chart's section box (at its placement moved
// across by dx): the entries spread evenly over the box less an inset at
// each end, each text a little after its picture, written with the current
// font and colour on baseline y. The spacing follows the texts' widths as
// the font draws them at this height, so that no text runs into the next
// picture or out of the box.
void DrawLegend(Graphics* g, const std::vector<LegendEntry>& entries, int dx, int y);

// The level chart's section and grid moved left beside the statistics, and
// its legend: the special gems of the game's statistics, then the mode's own
// entries (the colours of its bars and what they count).
void DrawChartLegend(Graphics* g, const int stats[], const std::vector<LegendEntry>& modeEntries);
// The chart's value axis: five labels in thousands, step points apart, up
// from the bottom line, left in the chart's label font and colour.
void DrawChartAxis(Graphics* g, std::int64_t step);

} // namespace EndLevelDrawing

} // namespace Gliv
