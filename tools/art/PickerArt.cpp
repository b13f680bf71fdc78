// The mode picker's back button: a round glass button like the title
// screen's corner buttons, with an arrow pointing back to the left.

#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

ArtCanvas RenderOverworldBackButton(int height)
{
    constexpr double kCircle = 2 * 3.14159265358979;
    // Cel 0 lit (under the mouse), cel 1 at rest.
    return CelGrid(2, 1, 100, 100, height, [](cairo_t* cr, int cel) {
        const double light = cel == 0 ? 1.25 : 1.0;
        cairo_arc(cr, 50, 52, 40, 0, kCircle);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
        cairo_fill(cr);
        cairo_pattern_t* body = cairo_pattern_create_radial(42, 38, 4, 50, 50, 40);
        cairo_pattern_add_color_stop_rgb(body, 0, std::fmin(1, 0.45 * light), std::fmin(1, 0.75 * light),
                                         std::fmin(1, 0.95 * light));
        cairo_pattern_add_color_stop_rgb(body, 0.7, 0.12 * light, 0.3 * light, 0.55 * light);
        cairo_pattern_add_color_stop_rgb(body, 1, 0.03, 0.1, 0.25);
        cairo_arc(cr, 50, 50, 38, 0, kCircle);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgba(cr, 0.6, 0.8, 0.95, 0.9);
        cairo_stroke(cr);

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

        cairo_save(cr);
        cairo_translate(cr, 50, 30);
        cairo_scale(cr, 26, 13);
        cairo_arc(cr, 0, 0, 1, 0, kCircle);
        cairo_restore(cr);
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 17, 0, 43);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, gloss);
        cairo_fill(cr);
        cairo_pattern_destroy(gloss);
    });
}

} // namespace Gliv::Tools
