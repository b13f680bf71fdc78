// The quest board's side panel: the frame of the goal's progress with the
// gauge behind its window, the description plaque that reopens the quest
// help, the three quest-style buttons, and the stopwatch the help dialog
// shows beside a quest's time limit. Antique gold on the dialogs' plum, so
// the quest panel reads as one set with the dialogs.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/ArtText.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

// The top widget: the goal's frame, with a round window over the level's
// gem. The game draws the gem 113 units below the frame's top edge, at its
// middle, so the window is centred there.
constexpr double kTopWidth = 420;
constexpr double kTopHeight = 310;
constexpr double kWindowX = kTopWidth / 2;
constexpr double kWindowY = 113;
constexpr double kWindowRadius = 106;
// The gauge's ring leaves the gem itself (up to 74 units across its
// breathing) uncovered.
constexpr double kGaugeInner = 76;

// The description plaque.
constexpr double kPlaqueWidth = 300;
constexpr double kPlaqueHeight = 170;

// One cel of a quest button.
constexpr double kButtonWidth = 280;
constexpr double kButtonHeight = 62;

// The stopwatch's face holds the time limit the dialog writes over it.
constexpr double kClockSize = 210;

void SetGold(cairo_pattern_t* pattern, double light)
{
    auto stop = [&](double at, double r, double g, double b) {
        cairo_pattern_add_color_stop_rgb(pattern, at, std::fmin(1.0, r * light), std::fmin(1.0, g * light),
                                         std::fmin(1.0, b * light));
    };
    stop(0.0, 1.0, 0.9, 0.6);
    stop(0.35, 0.85, 0.62, 0.3);
    stop(0.6, 0.55, 0.36, 0.16);
    stop(1.0, 0.9, 0.72, 0.4);
}

// A gold band along the current path, with a dark line on either side.
void StrokeGold(cairo_t* cr, double width, double top, double bottom)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0.08, 0.02, 0.08, 0.9);
    cairo_set_line_width(cr, width + 3);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, top, 0, bottom);
    SetGold(gold, 1.0);
    cairo_set_source(cr, gold);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_pattern_destroy(gold);
}

// A small faceted gem used as a rivet on the frames.
void Rivet(cairo_t* cr, double x, double y, double radius)
{
    cairo_pattern_t* gem = cairo_pattern_create_radial(x - radius * 0.3, y - radius * 0.3, radius * 0.1, x, y, radius);
    cairo_pattern_add_color_stop_rgb(gem, 0, 0.85, 1.0, 0.95);
    cairo_pattern_add_color_stop_rgb(gem, 0.45, 0.2, 0.75, 0.7);
    cairo_pattern_add_color_stop_rgb(gem, 1, 0.02, 0.22, 0.25);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_set_source(cr, gem);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gem);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgb(cr, 0.35, 0.22, 0.08);
    cairo_stroke(cr);
}

void PlumFill(cairo_t* cr, double top, double bottom, double opacity)
{
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(fill, 0, 0.2, 0.08, 0.26, opacity);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.08, 0.03, 0.12, opacity);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
}

void QuestButton(cairo_t* cr, int cel, const char* label)
{
    const bool lit = cel == 1;
    const double light = lit ? 1.2 : 1.0;
    // The lit cel glows warmly around its rim.
    if (lit) {
        RoundedRectPath(cr, 2, 2, kButtonWidth - 4, kButtonHeight - 4, 27);
        cairo_set_source_rgba(cr, 1.0, 0.8, 0.4, 0.35);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    RoundedRectPath(cr, 6, 7, kButtonWidth - 12, kButtonHeight - 12, 23);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    RoundedRectPath(cr, 6, 5, kButtonWidth - 12, kButtonHeight - 12, 23);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 5, 0, kButtonHeight - 7);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.36 * light, 0.16 * light, 0.42 * light);
    cairo_pattern_add_color_stop_rgb(body, 0.5, 0.2 * light, 0.07 * light, 0.26 * light);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.1 * light, 0.03 * light, 0.14 * light);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 5, 0, kButtonHeight - 7);
    SetGold(rim, light);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    // Gloss over the upper half.
    RoundedRectPath(cr, 14, 8, kButtonWidth - 28, 20, 10);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 8, 0, 28);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    Rivet(cr, 26, kButtonHeight / 2, 6);
    Rivet(cr, kButtonWidth - 26, kButtonHeight / 2, 6);
    cairo_new_path(cr);
    CenteredTextPath(cr, "DejaVuSans-Bold.ttf", label, 28, kButtonWidth / 2, kButtonHeight / 2 - 1);
    cairo_set_source_rgba(cr, 0.08, 0.02, 0.08, 0.9);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1.0, lit ? 0.97 : 0.9, lit ? 0.85 : 0.7);
    cairo_fill(cr);
}

} // namespace

ArtCanvas RenderQuestTopWidget(int height)
{
    ArtCanvas canvas = DesignCanvas(kTopWidth, kTopHeight, height);
    cairo_t* cr = canvas.Cr();
    // The body, with the window cut out of it.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedRectPath(cr, 8, 8, kTopWidth - 16, kTopHeight - 16, 40);
    cairo_new_sub_path(cr);
    cairo_arc(cr, kWindowX, kWindowY, kWindowRadius, 0, 2 * kPi);
    PlumFill(cr, 8, kTopHeight - 8, 0.9);
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The plate under the window where the goal writes its progress.
    RoundedRectPath(cr, 40, 230, kTopWidth - 80, 58, 18);
    cairo_set_source_rgba(cr, 0.03, 0.01, 0.05, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.85, 0.62, 0.3, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Rims: the outer frame and the window's bezel.
    RoundedRectPath(cr, 8, 8, kTopWidth - 16, kTopHeight - 16, 40);
    StrokeGold(cr, 6, 8, kTopHeight - 8);
    cairo_arc(cr, kWindowX, kWindowY, kWindowRadius, 0, 2 * kPi);
    StrokeGold(cr, 7, kWindowY - kWindowRadius, kWindowY + kWindowRadius);
    // Four rivets on the bezel and one in each corner.
    for (int i = 0; i < 4; ++i) {
        const double angle = kPi / 4 + i * kPi / 2;
        Rivet(cr, kWindowX + std::cos(angle) * kWindowRadius, kWindowY + std::sin(angle) * kWindowRadius, 7);
    }
    for (int corner = 0; corner < 4; ++corner)
        Rivet(cr, corner % 2 ? kTopWidth - 30 : 30, corner / 2 ? kTopHeight - 30 : 30, 8);
    return canvas;
}

ArtCanvas RenderQuestTopWidgetBackground(int height)
{
    ArtCanvas canvas = DesignCanvas(kTopWidth, kTopHeight, height);
    cairo_t* cr = canvas.Cr();
    // A dark ring between the gem and the bezel.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, kWindowX, kWindowY, kWindowRadius, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, kWindowX, kWindowY, kGaugeInner, 0, 2 * kPi);
    cairo_pattern_t* well = cairo_pattern_create_radial(kWindowX, kWindowY, kGaugeInner, kWindowX, kWindowY,
                                                        kWindowRadius);
    cairo_pattern_add_color_stop_rgba(well, 0, 0.02, 0.12, 0.14, 0.95);
    cairo_pattern_add_color_stop_rgba(well, 1, 0.06, 0.02, 0.1, 0.95);
    cairo_set_source(cr, well);
    cairo_fill(cr);
    cairo_pattern_destroy(well);
    // Graduations around the ring, longer every quarter.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 40; ++i) {
        const double angle = -kPi / 2 + i * 2 * kPi / 40;
        const double inner = i % 10 == 0 ? kGaugeInner + 6 : kGaugeInner + 14;
        cairo_move_to(cr, kWindowX + std::cos(angle) * inner, kWindowY + std::sin(angle) * inner);
        cairo_line_to(cr, kWindowX + std::cos(angle) * (kWindowRadius - 8),
                      kWindowY + std::sin(angle) * (kWindowRadius - 8));
        cairo_set_line_width(cr, i % 10 == 0 ? 3 : 1.6);
        cairo_set_source_rgba(cr, 0.5, 0.95, 0.9, i % 10 == 0 ? 0.8 : 0.4);
        cairo_stroke(cr);
    }
    // A soft teal light around the gem.
    ArtCanvas glow = DesignCanvas(kTopWidth, kTopHeight, height);
    cairo_arc(glow.Cr(), kWindowX, kWindowY, kGaugeInner + 2, 0, 2 * kPi);
    cairo_set_source_rgba(glow.Cr(), 0.3, 0.9, 0.85, 0.9);
    cairo_set_line_width(glow.Cr(), 5);
    cairo_stroke(glow.Cr());
    glow.Blur(5.0 * height / 1200.0);
    canvas.Paint(glow, 0, 0);
    return canvas;
}

ArtCanvas RenderQuestBottomWidget(int height)
{
    ArtCanvas canvas = DesignCanvas(kPlaqueWidth, kPlaqueHeight, height);
    cairo_t* cr = canvas.Cr();
    // A shadow under the plaque.
    ArtCanvas shadow = DesignCanvas(kPlaqueWidth, kPlaqueHeight, height);
    RoundedRectPath(shadow.Cr(), 10, 14, kPlaqueWidth - 20, kPlaqueHeight - 20, 30);
    cairo_set_source_rgba(shadow.Cr(), 0, 0, 0, 0.6);
    cairo_fill(shadow.Cr());
    shadow.Blur(6.0 * height / 1200.0);
    canvas.Paint(shadow, 0, 0);
    RoundedRectPath(cr, 8, 8, kPlaqueWidth - 16, kPlaqueHeight - 16, 30);
    PlumFill(cr, 8, kPlaqueHeight - 8, 0.92);
    StrokeGold(cr, 5, 8, kPlaqueHeight - 8);
    RoundedRectPath(cr, 18, 18, kPlaqueWidth - 36, kPlaqueHeight - 36, 22);
    cairo_set_source_rgba(cr, 0.85, 0.62, 0.3, 0.45);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Gems at the sides, half set into the rim.
    Rivet(cr, 9, kPlaqueHeight / 2, 8);
    Rivet(cr, kPlaqueWidth - 9, kPlaqueHeight / 2, 8);
    return canvas;
}

ArtCanvas RenderQuestHintButton(int height)
{
    return CelGrid(1, 2, kButtonWidth, kButtonHeight, height, [](cairo_t* cr, int cel) { QuestButton(cr, cel, "HINT"); });
}

ArtCanvas RenderQuestMenuButton(int height)
{
    return CelGrid(1, 2, kButtonWidth, kButtonHeight, height, [](cairo_t* cr, int cel) { QuestButton(cr, cel, "MENU"); });
}

ArtCanvas RenderQuestResetButton(int height)
{
    return CelGrid(1, 2, kButtonWidth, kButtonHeight, height,
                   [](cairo_t* cr, int cel) { QuestButton(cr, cel, "RESET"); });
}

// A stopwatch: gold case with a crown and two pushers, a cream face with
// the minute marks, hands at ten to two.
ArtCanvas RenderClockIcon(int height)
{
    ArtCanvas canvas = DesignCanvas(kClockSize, kClockSize, height);
    cairo_t* cr = canvas.Cr();
    const double cx = kClockSize / 2;
    const double cy = kClockSize / 2 + 10;
    const double radius = 84;
    // The crown and the pushers.
    for (double angle : {-kPi / 2, -kPi / 2 - 0.75, -kPi / 2 + 0.75}) {
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(angle) * (radius + 6), cy + std::sin(angle) * (radius + 6));
        cairo_rotate(cr, angle + kPi / 2);
        const double w = angle == -kPi / 2 ? 20 : 12;
        RoundedRectPath(cr, -w / 2, -12, w, 16, 3);
        cairo_restore(cr);
        cairo_pattern_t* gold = cairo_pattern_create_linear(cx - 12, 0, cx + 12, 0);
        SetGold(gold, 1.0);
        cairo_set_source(cr, gold);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(gold);
        cairo_set_source_rgb(cr, 0.3, 0.17, 0.05);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The case.
    cairo_arc(cr, cx, cy, radius + 4, 0, 2 * kPi);
    cairo_pattern_t* gold = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    SetGold(gold, 1.05);
    cairo_set_source(cr, gold);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gold);
    cairo_set_source_rgb(cr, 0.3, 0.17, 0.05);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The face.
    cairo_arc(cr, cx, cy, radius - 6, 0, 2 * kPi);
    cairo_pattern_t* face = cairo_pattern_create_radial(cx - 12, cy - 14, 4, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(face, 0, 1.0, 0.99, 0.94);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.85, 0.8, 0.7);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 0.2, 0.1, 0.2);
    for (int i = 0; i < 60; ++i) {
        const double angle = i * 2 * kPi / 60;
        const double inner = i % 5 == 0 ? radius - 17 : radius - 12;
        cairo_move_to(cr, cx + std::cos(angle) * inner, cy + std::sin(angle) * inner);
        cairo_line_to(cr, cx + std::cos(angle) * (radius - 9), cy + std::sin(angle) * (radius - 9));
        cairo_set_line_width(cr, i % 5 == 0 ? 3 : 1);
        cairo_stroke(cr);
    }
    // Hands: the long one to the two, the short one to the ten.
    const double minute = -kPi / 2 + 2 * kPi * 10 / 60;
    const double hour = -kPi / 2 + 2 * kPi * 50 / 60;
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(minute) * (radius - 16), cy + std::sin(minute) * (radius - 16));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(hour) * (radius - 28), cy + std::sin(hour) * (radius - 28));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.75, 0.1, 0.25);
    cairo_arc(cr, cx, cy, 5, 0, 2 * kPi);
    cairo_fill(cr);
    // A glint across the glass.
    cairo_save(cr);
    cairo_translate(cr, cx - 14, cy - 22);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, 30, 12);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    return canvas;
}

} // namespace Gliv::Tools
