// The mode picker's back button: a round glass button like the title
// screen's corner buttons, with an arrow pointing back to the left.

#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

namespace Gliv::Tools {

// The picker's glass is blue.
constexpr GlassTint kPickerButtonTint = {{0.45, 0.75, 0.95}, {0.12, 0.3, 0.55}, {0.03, 0.1, 0.25}, {0.6, 0.8, 0.95}};

ArtCanvas RenderOverworldBackButton(int height)
{
    return RoundGlassButton(height, kPickerButtonTint, [](cairo_t* cr) {
        // The arrow: a head pointing left on a short shaft.
        cairo_new_path(cr);
        cairo_move_to(cr, 27, 51);
        cairo_line_to(cr, 48, 33);
        cairo_line_to(cr, 48, 44);
        cairo_line_to(cr, 71, 44);
        cairo_line_to(cr, 71, 58);
        cairo_line_to(cr, 48, 58);
        cairo_line_to(cr, 48, 69);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 0.95, 0.85);
        cairo_fill(cr);
    });
}

} // namespace Gliv::Tools
