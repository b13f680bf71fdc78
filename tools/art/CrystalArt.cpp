// The crystal ball of the menus: a glass orb with a mist that turns once
// over its 40 cels, its shadow, the glow shown while it is pressed, and the
// swirl that lies under the title screen's orbs.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

// Cel size and centre are shared by all four pictures, so the shadow, glow and swirl line up with
// the orb when their cels are laid over one another.
constexpr double kCel = kCrystalBallCelDesign;
constexpr double kCentre = kCel / 2;
constexpr double kRadius = 104;

// Soft spots of light along spiral arms, turned by angle.
void DrawMist(cairo_t* cr, double angle)
{
    // Added light lets overlapping spots build up brightness instead of covering each other. The
    // operator is put back to cairo's default at the end.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    const struct {
        double r, g, b;
    } tints[3] = {{0.9, 0.25, 0.75}, {0.35, 0.45, 1.0}, {0.75, 0.3, 1.0}};
    for (int arm = 0; arm < 3; ++arm) {
        for (int i = 0; i < 48; ++i) {
            // Dividing by 47 for 48 spots makes t run from exactly 0 to 1 along the arm.
            const double t = i / 47.0;
            const double rho = 12 + 78 * t;
            // Arms start a third of a turn apart, and each twists by 2.6 radians from its inner to
            // its outer end. Their tints differ, so the mist looks the same again only after a
            // full turn, not after a third.
            const double theta = angle + arm * 2 * kPi / 3 + 2.6 * t;
            const double x = kCentre + rho * std::cos(theta);
            const double y = kCentre + rho * std::sin(theta) * 0.92;
            // Spots shrink from 20 to 9 units outwards. The last one sits at rho 90 and so reaches
            // 99, just inside the clip radius of 101 that DrawBall sets. A longer arm or larger
            // spots would be cut off there.
            const double size = 20 * (1.0 - 0.55 * t);
            cairo_pattern_t* spot = cairo_pattern_create_radial(x, y, 0, x, y, size);
            const double a = 0.16 * (1.0 - 0.6 * t);
            cairo_pattern_add_color_stop_rgba(spot, 0, tints[arm].r, tints[arm].g, tints[arm].b, a);
            cairo_pattern_add_color_stop_rgba(spot, 1, tints[arm].r, tints[arm].g, tints[arm].b, 0);
            cairo_set_source(cr, spot);
            cairo_arc(cr, x, y, size, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(spot);
        }
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Paints from back to front: glass, mist, rim light, reflections. The cel number feeds only the
// mist's angle, so everything else stays still while the mist turns.
void DrawBall(cairo_t* cr, int cel)
{
    // The glass: see-through in the middle, denser towards the rim.
    cairo_pattern_t* body = cairo_pattern_create_radial(kCentre, kCentre, 0, kCentre, kCentre, kRadius);
    cairo_pattern_add_color_stop_rgba(body, 0, 0.18, 0.05, 0.3, 0.45);
    cairo_pattern_add_color_stop_rgba(body, 0.75, 0.12, 0.03, 0.25, 0.65);
    cairo_pattern_add_color_stop_rgba(body, 1, 0.05, 0.0, 0.12, 0.9);
    cairo_arc(cr, kCentre, kCentre, kRadius, 0, 2 * kPi);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    // The context holds its own reference to its source, so the pattern can be released here.
    cairo_pattern_destroy(body);

    // A clip can only be narrowed, so the save and restore are what lift it again before the rim
    // is drawn.
    cairo_save(cr);
    cairo_arc(cr, kCentre, kCentre, kRadius - 3, 0, 2 * kPi);
    cairo_clip(cr);
    // Cel 0 is at angle 0 and the last cel stops one step short of a full turn, so the loop closes
    // without a doubled frame. With 40 cels the step is 9 degrees and cel 39 stands at 351.
    DrawMist(cr, 2 * kPi * cel / (kCrystalBallCols * kCrystalBallRows));
    cairo_restore(cr);

    // Light caught by the rim, stronger below where it gathers.
    cairo_pattern_t* rim = cairo_pattern_create_radial(kCentre, kCentre + 10, kRadius * 0.7, kCentre, kCentre,
                                                       kRadius);
    // Inside the gradient's inner circle this first colour carries on, and its zero alpha keeps
    // the middle of the ball clear.
    cairo_pattern_add_color_stop_rgba(rim, 0, 0.9, 0.6, 1.0, 0);
    cairo_pattern_add_color_stop_rgba(rim, 0.85, 0.95, 0.55, 1.0, 0.35);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 0.85, 1.0, 0.8);
    cairo_arc(cr, kCentre, kCentre, kRadius, 0, 2 * kPi);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    // Pulled in by half the line width, so the stroke's outer edge falls exactly on kRadius.
    cairo_arc(cr, kCentre, kCentre, kRadius - 0.8, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.6);
    cairo_set_source_rgba(cr, 1, 0.9, 1, 0.8);
    cairo_stroke(cr);

    // The reflection of a window at the upper left, and a small sharp one.
    cairo_save(cr);
    cairo_translate(cr, kCentre - 38, kCentre - 50);
    cairo_rotate(cr, -0.55);
    // The unit circle and its gradient both become a 44 by 24 ellipse. The source must be set
    // before the restore, as cairo fixes a pattern to the transform in force at that moment.
    cairo_scale(cr, 44, 24);
    cairo_pattern_t* window = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(window, 0, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(window, 0.55, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(window, 1, 1, 1, 1, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(cr, window);
    cairo_fill(cr);
    cairo_pattern_destroy(window);
    cairo_restore(cr);
    cairo_arc(cr, kCentre - 52, kCentre - 44, 6, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    // A faint crescent of light at the lower right.
    cairo_save(cr);
    cairo_arc(cr, kCentre, kCentre, kRadius - 6, 0, 2 * kPi);
    cairo_arc_negative(cr, kCentre - 12, kCentre - 14, kRadius - 8, 2 * kPi, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 1, 0.8, 1, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

ArtCanvas RenderCrystalBall(int height)
{
    return CelGrid(kCrystalBallCols, kCrystalBallRows, kCel, kCel, height,
                   [](cairo_t* cr, int cel) { DrawBall(cr, cel); });
}

ArtCanvas RenderCrystalBallShadow(int height)
{
    ArtCanvas canvas = DesignCanvas(kCel, kCel, height);
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    // The flat ellipse is centred 98 units below the middle and is 11 high each way, so it
    // straddles the ball's lowest point at 104. The path outlives the restore and is filled
    // afterwards.
    cairo_translate(cr, kCentre, kCentre + kRadius - 6);
    cairo_scale(cr, kRadius * 0.85, 11);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0.02, 0, 0.06, 0.75);
    cairo_fill(cr);
    // Scaled with the output height to keep the same softness at any size: 7 at height 1200, 3.5
    // at 600.
    canvas.Blur(7.0 * height / 1200.0);
    return canvas;
}

ArtCanvas RenderCrystalBallGlow(int height)
{
    ArtCanvas canvas = DesignCanvas(kCel, kCel, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* glow = cairo_pattern_create_radial(kCentre, kCentre, 0, kCentre, kCentre, kCel / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.6, 0.95, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 0.7, 1, 0.4, 0.85, 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 0.82, 1, 0.5, 0.9, 0.6);
    // Alpha reaches zero at the cel's edge and stays zero in the corners, so painting the whole
    // canvas leaves no visible square.
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.3, 0.8, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    return canvas;
}

// Drawn additively and squashed flat by the title screen: curved arms of
// violet light around a bright middle.
ArtCanvas RenderCrystalShadowSwirl(int height)
{
    ArtCanvas canvas = DesignCanvas(kCel, kCel, height);
    cairo_t* cr = canvas.Cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int arm = 0; arm < 5; ++arm) {
        const double start = arm * 2 * kPi / 5;
        for (int i = 0; i < 40; ++i) {
            const double t = i / 39.0;
            const double rho = 10 + 105 * t;
            const double theta = start + 2.2 * t;
            const double x = kCentre + rho * std::cos(theta);
            const double y = kCentre + rho * std::sin(theta);
            // Towards the tip the dots shrink from 9 to 2.7 units while their alpha falls from 0.5
            // to 0, so each arm fades out.
            cairo_arc(cr, x, y, 9 * (1 - 0.7 * t), 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0.7, 0.3, 1.0, 0.5 * (1 - t));
            cairo_fill(cr);
        }
    }
    // Blurring comes before the middle is painted, so it melts the dots into arms and leaves the
    // central gradient as drawn.
    canvas.Blur(5.0 * height / 1200.0);
    cairo_pattern_t* middle = cairo_pattern_create_radial(kCentre, kCentre, 0, kCentre, kCentre, 60);
    cairo_pattern_add_color_stop_rgba(middle, 0, 1, 0.75, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(middle, 1, 0.6, 0.2, 0.9, 0);
    cairo_set_source(cr, middle);
    cairo_paint(cr);
    cairo_pattern_destroy(middle);
    return canvas;
}

} // namespace Gliv::Tools
