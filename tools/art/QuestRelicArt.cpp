// The five Lost Relics of the quest map and their layers. Every relic is
// drawn by filling the outline the game's border effects travel along
// (game/menus/RelicOutlines.cpp), so the effects hug the pictures: a lantern
// of dawn, a chalice of tides, a mirror of winds, a crown of embers and a
// star of ages. Beside each relic: its mask (the silhouette the light
// streamers show through), its four glass pieces, and the layers the relics
// share: empty and filled orb sockets, green gems, glints, the streamers'
// streaks and the textures of the glowing bands.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/QuestMapArt.h"

#include "game/menus/RelicOutlines.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <utility>

namespace Gliv::Tools {

namespace {

// The metal and the accent of each relic.
struct RelicPalette {
    Rgb light;
    Rgb mid;
    Rgb dark;
    Rgb accent;
    Rgb accentGlow;
};

const RelicPalette kPalettes[kRelicCount] = {
    // Lantern: warm gold, dawn-orange light.
    {{1.0, 0.9, 0.58}, {0.86, 0.62, 0.26}, {0.36, 0.2, 0.08}, {1.0, 0.62, 0.22}, {1.0, 0.92, 0.6}},
    // Chalice: silver with sea-blue water.
    {{0.95, 0.97, 1.0}, {0.62, 0.7, 0.8}, {0.2, 0.26, 0.36}, {0.16, 0.55, 0.85}, {0.6, 0.9, 1.0}},
    // Mirror: pale gold frame, sky glass.
    {{1.0, 0.95, 0.78}, {0.8, 0.68, 0.42}, {0.32, 0.24, 0.14}, {0.55, 0.78, 1.0}, {0.92, 0.98, 1.0}},
    // Crown: red gold with embers.
    {{1.0, 0.82, 0.5}, {0.84, 0.46, 0.18}, {0.34, 0.1, 0.04}, {1.0, 0.3, 0.08}, {1.0, 0.82, 0.3}},
    // Star: white gold with a deep blue heart.
    {{1.0, 1.0, 0.92}, {0.86, 0.8, 0.56}, {0.36, 0.32, 0.2}, {0.22, 0.32, 0.95}, {0.75, 0.85, 1.0}},
};

std::vector<RelicLayout> MakeLayouts()
{
    std::vector<RelicLayout> all(kRelicCount);
    all[0] = {480, 840, {0, 125}, {-12, 92},
              {{-138, 255}, {-46, 255}, {46, 255}, {138, 255}},
              {{-110, -232}, {-38, -262}, {38, -262}, {110, -232}},
              {{-148, -104, 94, 226}, {-47, -104, 94, 226}, {53, -104, 94, 226}, {-30, -392, 60, 60}},
              {{-150, -200}, {160, 60}, {-60, 330}, {20, -370}}};
    all[1] = {440, 620, {-6, 90}, {-10, 90},
              {{-126, -175}, {-42, -180}, {42, -180}, {126, -175}},
              {{-120, 252}, {-40, 258}, {40, 258}, {120, 252}},
              {{-186, -278, 372, 40}, {-150, -134, 300, 84}, {-34, 12, 68, 50}, {-150, 268, 300, 20}},
              {{-150, -240}, {120, -110}, {55, 30}, {-90, 270}}};
    all[2] = {480, 790, {10, 90}, {8, 90},
              {{-144, -280}, {144, -280}, {144, 36}, {-144, 36}},
              {{0, -346}, {204, -122}, {0, 350}, {-204, -122}},
              {{-186, -328, 186, 206}, {0, -328, 186, 206}, {0, -122, 186, 206}, {-186, -122, 186, 206}},
              {{-120, -250}, {150, -20}, {30, 200}, {-40, -340}}};
    all[3] = {600, 540, {-2, -28}, {0, -28},
              {{-180, 64}, {-62, 60}, {62, 60}, {180, 64}},
              {{-272, -150}, {-160, -206}, {160, -206}, {272, -150}},
              {{-188, -196, 76, 130}, {112, -196, 76, 130}, {-26, -228, 52, 160}, {-240, 112, 480, 40}},
              {{-220, 40}, {200, -40}, {-30, -250}, {90, 150}}};
    all[4] = {560, 740, {0, 50}, {0, 126},
              {{-83, -155}, {83, -155}, {83, 11}, {-83, 11}},
              {{0, -260}, {188, -72}, {0, 160}, {-188, -72}},
              {{-62, -134, 124, 124}, {-16, -300, 32, 150}, {80, -88, 180, 32}, {-260, -88, 180, 32}},
              {{-130, -200}, {170, -160}, {-40, 240}, {60, -300}}};
    return all;
}

// A canvas of the relic's size with the origin at the relic's centre.
ArtCanvas RelicCanvas(int relic, int height)
{
    const RelicLayout& layout = QuestRelicLayout(relic);
    ArtCanvas canvas = DesignCanvas(layout.width, layout.height, height);
    cairo_translate(canvas.Cr(), layout.width / 2, layout.height / 2);
    return canvas;
}

void LoopPath(cairo_t* cr, const float* points, int count)
{
    cairo_new_path(cr);
    for (int i = 0; i < count; ++i)
        cairo_line_to(cr, points[2 * i], points[2 * i + 1]);
    cairo_close_path(cr);
}

void OutlinePath(cairo_t* cr, int relic)
{
    const RelicOutline& outline = GetRelicOutline(relic);
    LoopPath(cr, outline.mOutline, outline.mCount);
}

void SetRgb(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }


// A metal gradient across a span: bright bands and dark bands in turn, as
// polished metal reflects a bright sky over dark ground.
cairo_pattern_t* MetalPattern(const RelicPalette& p, double x0, double y0, double x1, double y1)
{
    cairo_pattern_t* metal = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(metal, 0.0, p.light.r, p.light.g, p.light.b);
    cairo_pattern_add_color_stop_rgb(metal, 0.3, p.mid.r, p.mid.g, p.mid.b);
    const Rgb low = Mix(p.mid, p.dark, 0.55);
    cairo_pattern_add_color_stop_rgb(metal, 0.52, low.r, low.g, low.b);
    cairo_pattern_add_color_stop_rgb(metal, 0.7, p.light.r, p.light.g, p.light.b);
    cairo_pattern_add_color_stop_rgb(metal, 1.0, p.mid.r, p.mid.g, p.mid.b);
    return metal;
}

void FillMetal(cairo_t* cr, const RelicPalette& p, double x0, double y0, double x1, double y1)
{
    cairo_pattern_t* metal = MetalPattern(p, x0, y0, x1, y1);
    cairo_set_source(cr, metal);
    cairo_fill(cr);
    cairo_pattern_destroy(metal);
}

// A glowing disc: a radial fade from the core colour at the centre.
void GlowDisc(cairo_t* cr, double x, double y, double radius, Rgb core, Rgb edge, double alpha)
{
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, core.r, core.g, core.b, alpha);
    cairo_pattern_add_color_stop_rgba(glow, 0.45, edge.r, edge.g, edge.b, alpha * 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 1, edge.r, edge.g, edge.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// A round jewel with a light spot at its upper left.
void Jewel(cairo_t* cr, double x, double y, double radius, Rgb color, Rgb bright)
{
    cairo_pattern_t* gem = cairo_pattern_create_radial(x - radius * 0.35, y - radius * 0.35, radius * 0.05, x, y, radius);
    cairo_pattern_add_color_stop_rgb(gem, 0, bright.r, bright.g, bright.b);
    cairo_pattern_add_color_stop_rgb(gem, 0.5, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(gem, 1, color.r * 0.3, color.g * 0.3, color.b * 0.3);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_set_source(cr, gem);
    cairo_fill(cr);
    cairo_pattern_destroy(gem);
    cairo_arc(cr, x - radius * 0.3, y - radius * 0.35, radius * 0.22, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
}

// A dark engraved line with a light edge below it.
void Engrave(cairo_t* cr, double width)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_save(cr);
    cairo_translate(cr, 0, width * 0.8);
    cairo_set_source_rgba(cr, 1, 1, 0.92, 0.35);
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.02, 0.6);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Band(cairo_t* cr, const RelicPalette& p, double y, double halfHeight, double halfWidth)
{
    cairo_rectangle(cr, -halfWidth, y - halfHeight, 2 * halfWidth, 2 * halfHeight);
    FillMetal(cr, p, 0, y - halfHeight, 0, y + halfHeight);
    cairo_move_to(cr, -halfWidth, y - halfHeight);
    cairo_line_to(cr, halfWidth, y - halfHeight);
    cairo_move_to(cr, -halfWidth, y + halfHeight);
    cairo_line_to(cr, halfWidth, y + halfHeight);
    Engrave(cr, 2.5);
}

// An empty setting for a green gem: a dark hollow in a raised ring.
void EmptySetting(cairo_t* cr, const RelicPalette& p, DesignPoint at, double radius)
{
    cairo_arc(cr, at.x, at.y, radius + 4, 0, 2 * kPi);
    FillMetal(cr, p, at.x, at.y + radius, at.x, at.y - radius);
    cairo_pattern_t* hollow = cairo_pattern_create_radial(at.x, at.y + radius * 0.4, 0, at.x, at.y, radius);
    const Rgb deep = Mix(p.dark, {0.1, 0.3, 0.15}, 0.4);
    cairo_pattern_add_color_stop_rgb(hollow, 0, deep.r * 1.6, deep.g * 1.6, deep.b * 1.6);
    cairo_pattern_add_color_stop_rgb(hollow, 1, deep.r * 0.6, deep.g * 0.6, deep.b * 0.6);
    cairo_arc(cr, at.x, at.y, radius, 0, 2 * kPi);
    cairo_set_source(cr, hollow);
    cairo_fill(cr);
    cairo_pattern_destroy(hollow);
}

// Lantern of Dawn: ribbed dome, glazed body alight between two fluted
// pillars, stepped base.
void DrawLantern(cairo_t* cr, const RelicPalette& p)
{
    cairo_rectangle(cr, -240, -420, 480, 840);
    FillMetal(cr, p, -220, 0, 220, 0);
    // The light inside the glass.
    cairo_rectangle(cr, -160, -118, 320, 252);
    cairo_pattern_t* dawn = cairo_pattern_create_radial(0, 20, 10, 0, 10, 190);
    cairo_pattern_add_color_stop_rgb(dawn, 0, 1.0, 0.98, 0.8);
    cairo_pattern_add_color_stop_rgb(dawn, 0.35, 1.0, 0.78, 0.35);
    cairo_pattern_add_color_stop_rgb(dawn, 0.8, 0.85, 0.36, 0.12);
    cairo_pattern_add_color_stop_rgb(dawn, 1, 0.5, 0.16, 0.08);
    cairo_set_source(cr, dawn);
    cairo_fill(cr);
    cairo_pattern_destroy(dawn);
    // A flame at the heart.
    cairo_move_to(cr, 0, -50);
    cairo_curve_to(cr, 26, 0, 30, 40, 0, 60);
    cairo_curve_to(cr, -30, 40, -26, 0, 0, -50);
    cairo_pattern_t* flame = cairo_pattern_create_linear(0, -50, 0, 60);
    cairo_pattern_add_color_stop_rgba(flame, 0, 1, 1, 0.9, 0.2);
    cairo_pattern_add_color_stop_rgba(flame, 0.6, 1, 1, 0.85, 0.95);
    cairo_pattern_add_color_stop_rgba(flame, 1, 1, 0.7, 0.3, 0.9);
    cairo_set_source(cr, flame);
    cairo_fill(cr);
    cairo_pattern_destroy(flame);
    // Glazing bars between the panes.
    for (double x : {-50.0, 50.0}) {
        cairo_rectangle(cr, x - 5, -118, 10, 252);
        FillMetal(cr, p, x - 5, 0, x + 5, 0);
    }
    cairo_rectangle(cr, -160, 4, 320, 8);
    FillMetal(cr, p, 0, 4, 0, 12);
    // Fluted pillars.
    for (double side : {-1.0, 1.0}) {
        cairo_rectangle(cr, side > 0 ? 148 : -190, -170, 42, 330);
        FillMetal(cr, p, side > 0 ? 148 : -190, 0, side > 0 ? 190 : -148, 0);
        for (int k = 0; k < 3; ++k) {
            const double x = side * (156 + 10 * k);
            cairo_move_to(cr, x, -108);
            cairo_line_to(cr, x, 128);
        }
        Engrave(cr, 2);
    }
    // The dome: metal with ribs curving to the finial.
    cairo_rectangle(cr, -230, -420, 460, 250);
    cairo_pattern_t* dome = cairo_pattern_create_radial(-60, -300, 10, 0, -240, 260);
    cairo_pattern_add_color_stop_rgb(dome, 0, p.light.r, p.light.g, p.light.b);
    cairo_pattern_add_color_stop_rgb(dome, 0.5, p.mid.r, p.mid.g, p.mid.b);
    cairo_pattern_add_color_stop_rgb(dome, 1, p.dark.r, p.dark.g, p.dark.b);
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);
    for (double x : {-150.0, -90.0, -30.0, 30.0, 90.0, 150.0}) {
        cairo_move_to(cr, x * 1.3, -186);
        cairo_curve_to(cr, x * 1.1, -250, x * 0.4, -300, x * 0.1, -318);
    }
    Engrave(cr, 3);
    // Eave and finial.
    Band(cr, p, -193, 12, 220);
    Jewel(cr, 0, -368, 22, p.accent, p.accentGlow);
    // The base: bands and a row of arches.
    Band(cr, p, 182, 10, 200);
    cairo_rectangle(cr, -230, 196, 460, 112);
    FillMetal(cr, p, 0, 196, 0, 308);
    Band(cr, p, 314, 8, 200);
    cairo_rectangle(cr, -230, 324, 460, 90);
    FillMetal(cr, p, 0, 320, 0, 410);
    for (int k = -3; k <= 3; ++k) {
        cairo_arc(cr, k * 58.0, 385, 16, kPi, 2 * kPi);
        cairo_line_to(cr, k * 58.0 + 16, 400);
        cairo_line_to(cr, k * 58.0 - 16, 400);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, p.dark.r, p.dark.g, p.dark.b, 0.7);
    cairo_fill(cr);
}

// Chalice of Tides: a silver bowl engraved with waves, sea-blue water at its
// brim, a jewelled knot and a wide foot.
void DrawChalice(cairo_t* cr, const RelicPalette& p)
{
    cairo_rectangle(cr, -230, -300, 460, 600);
    FillMetal(cr, p, -210, 0, 210, 0);
    // Water in the brim, seen over the lip.
    cairo_save(cr);
    cairo_scale(cr, 1, 0.16);
    cairo_arc(cr, 0, -262 / 0.16, 186, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* water = cairo_pattern_create_linear(-186, 0, 186, 0);
    cairo_pattern_add_color_stop_rgb(water, 0, 0.05, 0.25, 0.45);
    cairo_pattern_add_color_stop_rgb(water, 0.4, 0.3, 0.75, 0.95);
    cairo_pattern_add_color_stop_rgb(water, 1, 0.04, 0.2, 0.4);
    cairo_set_source(cr, water);
    cairo_fill(cr);
    cairo_pattern_destroy(water);
    // Rim band.
    cairo_move_to(cr, -196, -240);
    cairo_curve_to(cr, -120, -226, 120, -226, 196, -240);
    Engrave(cr, 3);
    // Waves round the bowl.
    for (int row = 0; row < 3; ++row) {
        const double y = -200 + row * 46;
        const double half = 180 - row * 26;
        cairo_move_to(cr, -half, y);
        for (double x = -half; x <= half; x += 4)
            cairo_line_to(cr, x, y + 9 * std::sin((x + row * 20) / 18.0) - 0.0006 * x * x * 8);
        Engrave(cr, 3);
    }
    // A band of water-blue enamel under the waves.
    cairo_move_to(cr, -150, -86);
    cairo_curve_to(cr, -60, -60, 60, -60, 150, -86);
    cairo_line_to(cr, 120, -60);
    cairo_curve_to(cr, 50, -40, -50, -40, -120, -60);
    cairo_close_path(cr);
    SetRgb(cr, p.accent, 0.85);
    cairo_fill(cr);
    // Knot jewel, stem rings and the foot's rim.
    Jewel(cr, 0, 32, 20, p.accent, p.accentGlow);
    for (double y : {80.0, 166.0}) {
        cairo_move_to(cr, -36, y);
        cairo_line_to(cr, 36, y);
    }
    Engrave(cr, 4);
    cairo_move_to(cr, -170, 262);
    cairo_curve_to(cr, -80, 248, 80, 248, 170, 262);
    Engrave(cr, 3);
}

// Mirror of Winds: a gold oval frame with wind scrolls, sky in the glass, a
// bound handle and a pommel.
void DrawMirror(cairo_t* cr, const RelicPalette& p)
{
    cairo_rectangle(cr, -240, -400, 480, 800);
    FillMetal(cr, p, -230, -380, 230, 120);
    // The glass.
    cairo_save(cr);
    cairo_translate(cr, 0, -122);
    cairo_scale(cr, 186, 206);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(-120, -330, 120, 80);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.95, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(sky, 0.45, 0.5, 0.72, 0.95);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.12, 0.22, 0.5);
    cairo_set_source(cr, sky);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    cairo_save(cr);
    cairo_clip(cr);
    // Wind streaks across the glass.
    for (int k = 0; k < 5; ++k) {
        const double y = -280 + k * 70;
        cairo_move_to(cr, -200, y + 30);
        cairo_curve_to(cr, -80, y - 20, 40, y + 40, 200, y - 10);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, -150, -200);
    cairo_line_to(cr, -40, -320);
    cairo_line_to(cr, 10, -320);
    cairo_line_to(cr, -120, -170);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    // The frame's inner line and scrolls on it.
    cairo_save(cr);
    cairo_translate(cr, 0, -122);
    cairo_scale(cr, 188, 208);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    Engrave(cr, 3);
    for (int k = 0; k < 12; ++k) {
        const double a = k * kPi / 6 + kPi / 12;
        const double x = 207 * std::sin(a);
        const double y = -122 - 227 * std::cos(a);
        cairo_arc(cr, x, y, 7, a, a + 1.6 * kPi);
    }
    Engrave(cr, 2.5);
    // Handle bindings.
    for (double y = 206; y <= 290; y += 14) {
        cairo_move_to(cr, -44, y);
        cairo_line_to(cr, 44, y + 6);
    }
    Engrave(cr, 3);
    Jewel(cr, 0, 150, 16, p.accent, p.accentGlow);
}

// Crown of Embers: flame-shaped spikes tipped with embers on a jewelled band.
void DrawCrown(cairo_t* cr, const RelicPalette& p)
{
    cairo_rectangle(cr, -300, -280, 600, 500);
    FillMetal(cr, p, 0, -270, 0, 200);
    // Fire inside each spike.
    struct Spike {
        double x, tip, half;
    };
    for (const Spike& s : {Spike{0, -214, 34}, Spike{-150, -186, 36}, Spike{150, -186, 36}, Spike{-262, -126, 24},
                           Spike{262, -126, 24}}) {
        cairo_move_to(cr, s.x, s.tip);
        cairo_curve_to(cr, s.x + s.half, s.tip + 60, s.x + s.half, -70, s.x, -50);
        cairo_curve_to(cr, s.x - s.half, -70, s.x - s.half, s.tip + 60, s.x, s.tip);
        cairo_pattern_t* fire = cairo_pattern_create_linear(0, s.tip, 0, -50);
        cairo_pattern_add_color_stop_rgb(fire, 0, 1, 0.9, 0.5);
        cairo_pattern_add_color_stop_rgb(fire, 0.5, 1, 0.45, 0.1);
        cairo_pattern_add_color_stop_rgb(fire, 1, 0.55, 0.08, 0.04);
        cairo_set_source(cr, fire);
        cairo_fill(cr);
        cairo_pattern_destroy(fire);
    }
    // Embers at the tips of the centre spike (the others hold green gems).
    Jewel(cr, 0, -238, 20, p.accent, p.accentGlow);
    // The band with its rim and a row of small jewels.
    Band(cr, p, -36, 12, 280);
    Band(cr, p, 150, 22, 290);
    for (int k = -4; k <= 4; ++k)
        Jewel(cr, k * 56.0, 150, 9, p.accent, p.accentGlow);
    for (int k = -5; k <= 5; ++k) {
        cairo_move_to(cr, k * 48.0, -20);
        cairo_line_to(cr, k * 48.0, 124);
    }
    Engrave(cr, 2);
}

// Star of Ages: a faceted eight-pointed star with a blue heart, on a stand.
void DrawStar(cairo_t* cr, const RelicPalette& p)
{
    const double cy = -72;
    cairo_rectangle(cr, -290, -370, 580, 700);
    FillMetal(cr, p, -200, -300, 200, 300);
    // Facets: each point split along its axis into a light and a dark half.
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        const double r = (k % 2 == 0) ? 290 : 210;
        const double tipX = r * std::sin(a);
        const double tipY = cy - r * std::cos(a);
        const double side = a + kPi / 8;
        cairo_move_to(cr, 0, cy);
        cairo_line_to(cr, tipX, tipY);
        cairo_line_to(cr, 130 * std::sin(side), cy - 130 * std::cos(side));
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, p.dark.r, p.dark.g, p.dark.b, 0.35);
        cairo_fill(cr);
        cairo_move_to(cr, 0, cy);
        cairo_line_to(cr, tipX, tipY);
    }
    Engrave(cr, 2);
    // The heart: a blue jewel in a ring.
    cairo_arc(cr, 0, cy, 64, 0, 2 * kPi);
    FillMetal(cr, p, -64, cy - 64, 64, cy + 64);
    Jewel(cr, 0, cy, 52, p.accent, p.accentGlow);
    // Rays engraved on the stand.
    for (double y : {60.0, 140.0, 196.0, 262.0}) {
        cairo_move_to(cr, -150, y);
        cairo_line_to(cr, 150, y);
    }
    Engrave(cr, 3);
}

using DetailFn = void (*)(cairo_t*, const RelicPalette&);
const DetailFn kDetails[kRelicCount] = {DrawLantern, DrawChalice, DrawMirror, DrawCrown, DrawStar};

// The relic in its own colours: metal, details, a rim round the edge, soft
// shading for volume and empty settings for its green gems.
void DrawRelic(cairo_t* cr, int relic)
{
    const RelicPalette& p = kPalettes[relic];
    const RelicLayout& layout = QuestRelicLayout(relic);
    cairo_save(cr);
    OutlinePath(cr, relic);
    cairo_clip(cr);
    kDetails[relic](cr, p);
    for (const DesignPoint& at : layout.greens)
        EmptySetting(cr, p, at, kRelicGreenSize * 0.24);
    // Shading: light from the upper left, dark towards the lower right.
    cairo_rectangle(cr, -layout.width / 2, -layout.height / 2, layout.width, layout.height);
    cairo_pattern_t* shade =
        cairo_pattern_create_linear(-layout.width / 2, -layout.height / 2, layout.width / 2, layout.height / 2);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 0.95, 0.18);
    cairo_pattern_add_color_stop_rgba(shade, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0.05, 0.3);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // The rim: the outline stroked twice as wide as it shows, inside only.
    OutlinePath(cr, relic);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * kRelicRimInset);
    cairo_pattern_t* rim = MetalPattern(p, 0, -layout.height / 2, 0, layout.height / 2);
    cairo_set_source(cr, rim);
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(rim);
    cairo_set_line_width(cr, 3);
    SetRgb(cr, p.dark, 0.9);
    cairo_stroke(cr);
    const RelicOutline& outline = GetRelicOutline(relic);
    LoopPath(cr, outline.mInner, outline.mCount);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

ArtCanvas RenderRelicMask(int relic, int height)
{
    const RelicLayout& layout = QuestRelicLayout(relic);
    const double dx = layout.maskCentre.x - layout.imageCentre.x;
    const double dy = layout.maskCentre.y - layout.imageCentre.y;
    const double width = layout.width + 2 * std::abs(dx);
    const double tall = layout.height + 2 * std::abs(dy);
    ArtCanvas canvas = DesignCanvas(width, tall, height);
    cairo_t* cr = canvas.Cr();
    // Mask pixel (u, v) shows relic point (u - width / 2 + dx, ...).
    cairo_translate(cr, width / 2 - dx, tall / 2 - dy);
    OutlinePath(cr, relic);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    return canvas;
}

// A glass piece: translucent green glass in the piece's box, cut to the
// relic's shape, with a bright edge and a reflection.
ArtCanvas RenderRelicGlass(int relic, int piece, int height)
{
    const RelicLayout& layout = QuestRelicLayout(relic);
    const DesignBox& box = layout.glass[piece];
    ArtCanvas canvas = DesignCanvas(box.width, box.height, height);
    cairo_t* cr = canvas.Cr();
    cairo_translate(cr, -box.x, -box.y);
    const RelicOutline& outline = GetRelicOutline(relic);
    LoopPath(cr, outline.mInner, outline.mCount);
    cairo_clip(cr);
    if (relic == 2) {
        // The mirror's four panes are quarters of its oval glass.
        cairo_save(cr);
        cairo_translate(cr, 0, -122);
        cairo_scale(cr, 182, 202);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_clip(cr);
    }
    const double r = std::min(box.width, box.height) * 0.5;
    RoundedRectPath(cr, box.x + 3, box.y + 3, box.width - 6, box.height - 6, std::max(2.0, r * 0.45));
    cairo_pattern_t* glass = cairo_pattern_create_linear(box.x, box.y, box.x + box.width, box.y + box.height);
    cairo_pattern_add_color_stop_rgba(glass, 0, 0.75, 1.0, 0.75, 0.85);
    cairo_pattern_add_color_stop_rgba(glass, 0.5, 0.25, 0.85, 0.4, 0.6);
    cairo_pattern_add_color_stop_rgba(glass, 1, 0.05, 0.45, 0.2, 0.75);
    cairo_set_source(cr, glass);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glass);
    cairo_set_source_rgba(cr, 0.85, 1, 0.85, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, box.x + box.width * 0.2, box.y + box.height * 0.75);
    cairo_line_to(cr, box.x + box.width * 0.7, box.y + box.height * 0.15);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, std::max(2.0, r * 0.18));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return canvas;
}

// A four-pointed sparkle with a soft core.
void Sparkle(cairo_t* cr, double cx, double cy, double radius, double thin, Rgb color)
{
    GlowDisc(cr, cx, cy, radius * 0.45, {1, 1, 1}, color, 0.8);
    cairo_new_path(cr);
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        const double r = (k % 2 == 0) ? radius : thin;
        const double x = cx + r * std::sin(a);
        const double y = cy - r * std::cos(a);
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// The socket of a quest orb still to be won: a faint ring with a dim hollow.
ArtCanvas RenderOrbGhost(int height)
{
    ArtCanvas canvas = DesignCanvas(kRelicOrbSize, kRelicOrbSize, height);
    cairo_t* cr = canvas.Cr();
    const double c = kRelicOrbSize / 2;
    GlowDisc(cr, c, c, 44, {0.55, 0.35, 0.85}, {0.3, 0.1, 0.5}, 0.5);
    cairo_arc(cr, c, c, 32, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.05, 0.0, 0.1, 0.7);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.85, 0.7, 1.0, 0.85);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, 24, -2.6, -1.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return canvas;
}

// A won quest orb: a glowing violet-white sphere in a gold ring.
ArtCanvas RenderOrbFilled(int height)
{
    ArtCanvas canvas = DesignCanvas(kRelicOrbSize, kRelicOrbSize, height);
    cairo_t* cr = canvas.Cr();
    const double c = kRelicOrbSize / 2;
    GlowDisc(cr, c, c, 50, {1.0, 0.85, 1.0}, {0.7, 0.3, 1.0}, 0.8);
    cairo_arc(cr, c, c, 34, 0, 2 * kPi);
    cairo_pattern_t* ring = cairo_pattern_create_linear(0, c - 34, 0, c + 34);
    cairo_pattern_add_color_stop_rgb(ring, 0, 1, 0.92, 0.6);
    cairo_pattern_add_color_stop_rgb(ring, 0.5, 0.7, 0.48, 0.18);
    cairo_pattern_add_color_stop_rgb(ring, 1, 1, 0.85, 0.5);
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
    Jewel(cr, c, c, 28, {0.62, 0.22, 0.95}, {1.0, 0.9, 1.0});
    return canvas;
}

// A green gem in a small gold setting.
ArtCanvas RenderGreenGem(int height)
{
    ArtCanvas canvas = DesignCanvas(kRelicGreenSize, kRelicGreenSize, height);
    cairo_t* cr = canvas.Cr();
    const double c = kRelicGreenSize / 2;
    GlowDisc(cr, c, c, 31, {0.7, 1.0, 0.7}, {0.2, 0.8, 0.3}, 0.6);
    cairo_arc(cr, c, c, 22, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.85, 0.66, 0.3);
    cairo_fill(cr);
    // A cut gem: an octagon with facets.
    cairo_new_path(cr);
    for (int k = 0; k < 8; ++k)
        cairo_line_to(cr, c + 18 * std::cos(k * kPi / 4 + kPi / 8), c + 18 * std::sin(k * kPi / 4 + kPi / 8));
    cairo_close_path(cr);
    cairo_pattern_t* gem = cairo_pattern_create_linear(c - 18, c - 18, c + 18, c + 18);
    cairo_pattern_add_color_stop_rgb(gem, 0, 0.7, 1.0, 0.7);
    cairo_pattern_add_color_stop_rgb(gem, 0.5, 0.1, 0.75, 0.3);
    cairo_pattern_add_color_stop_rgb(gem, 1, 0.02, 0.3, 0.1);
    cairo_set_source(cr, gem);
    cairo_fill(cr);
    cairo_pattern_destroy(gem);
    cairo_rectangle(cr, c - 8, c - 8, 16, 16);
    cairo_set_source_rgba(cr, 0.8, 1, 0.8, 0.5);
    cairo_fill(cr);
    cairo_arc(cr, c - 7, c - 8, 4, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderRelicGlint(int height)
{
    ArtCanvas canvas = DesignCanvas(kRelicGlintSize, kRelicGlintSize, height);
    Sparkle(canvas.Cr(), kRelicGlintSize / 2, kRelicGlintSize / 2, kRelicGlintSize / 2 - 2, 5, {1.0, 0.95, 0.75});
    return canvas;
}

// A light streamer's texture: white across the middle of u, fading to
// nothing at the far end (v = 0) and softly at the near end (v = 1).
ArtCanvas RenderStreak(int height, double softness, double bands)
{
    ArtCanvas canvas = DesignCanvas(64, 256, height);
    cairo_t* cr = canvas.Cr();
    for (int col = 0; col < 64; ++col) {
        const double u = (col + 0.5) / 64.0 - 0.5;
        double across = std::exp(-u * u / (2 * softness * softness));
        if (bands > 0)
            across *= 0.75 + 0.25 * std::cos(u * bands * 2 * kPi);
        cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, 0, 256);
        cairo_pattern_add_color_stop_rgba(along, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(along, 0.45, 1, 1, 1, across * 0.7);
        cairo_pattern_add_color_stop_rgba(along, 0.9, 1, 1, 1, across);
        cairo_pattern_add_color_stop_rgba(along, 1, 1, 1, 1, across * 0.4);
        cairo_rectangle(cr, col, 0, 1, 256);
        cairo_set_source(cr, along);
        cairo_fill(cr);
        cairo_pattern_destroy(along);
    }
    return canvas;
}

ArtCanvas RenderStreak1(int height) { return RenderStreak(height, 0.16, 0); }
ArtCanvas RenderStreak2(int height) { return RenderStreak(height, 0.26, 3); }
ArtCanvas RenderStreak3(int height) { return RenderStreak(height, 0.1, 0); }

// A glowing band's texture, u along the outline and v across it: v = 1
// (the bottom row) lies on the relic's edge, v = 0 on the pushed-out line.
// The glow is brightest at the edge and fades outwards; pulses along u make
// the light visibly travel as the texture scrolls.
struct BandStyle {
    Rgb color;
    Rgb core;
    double strength;
    int pulses;
    double pulseDepth;
};

ArtCanvas RenderBand(int height, const BandStyle& style)
{
    constexpr double kWidth = 512;
    constexpr double kHeight = 64;
    ArtCanvas canvas = DesignCanvas(kWidth, kHeight, height);
    cairo_t* cr = canvas.Cr();
    constexpr int kColumns = 128;
    for (int col = 0; col < kColumns; ++col) {
        const double u = (col + 0.5) / kColumns;
        double along = 1.0;
        if (style.pulses > 0)
            along = 1.0 - style.pulseDepth + style.pulseDepth * std::pow(0.5 + 0.5 * std::cos(u * style.pulses * 2 * kPi), 3);
        const double a = style.strength * along;
        cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 0, kHeight);
        cairo_pattern_add_color_stop_rgba(across, 0, style.color.r, style.color.g, style.color.b, 0);
        cairo_pattern_add_color_stop_rgba(across, 0.5, style.color.r, style.color.g, style.color.b, a * 0.3);
        cairo_pattern_add_color_stop_rgba(across, 0.85, style.core.r, style.core.g, style.core.b, a * 0.85);
        cairo_pattern_add_color_stop_rgba(across, 1, style.core.r, style.core.g, style.core.b, a);
        cairo_rectangle(cr, col * kWidth / kColumns, 0, kWidth / kColumns + 0.5, kHeight);
        cairo_set_source(cr, across);
        cairo_fill(cr);
        cairo_pattern_destroy(across);
    }
    return canvas;
}

// The ghost's travelling light and its steady halo.
ArtCanvas RenderGlow(int height) { return RenderBand(height, {{0.6, 0.2, 1.0}, {1.0, 0.75, 1.0}, 1.0, 2, 0.85}); }
ArtCanvas RenderGlow2(int height) { return RenderBand(height, {{0.45, 0.15, 0.8}, {0.8, 0.55, 1.0}, 0.55, 0, 0}); }
// The three reveal sweeps closing in on the relic.
ArtCanvas RenderGlowFx(int height) { return RenderBand(height, {{0.7, 0.5, 1.0}, {1.0, 1.0, 1.0}, 1.0, 0, 0}); }
// The completion's golden flares and the completed relic's lasting halo.
ArtCanvas RenderFinalGlowTrans(int height)
{
    return RenderBand(height, {{1.0, 0.6, 0.1}, {1.0, 0.95, 0.7}, 1.0, 3, 0.5});
}
ArtCanvas RenderFinalGlowTrans2(int height)
{
    return RenderBand(height, {{1.0, 0.85, 0.3}, {1.0, 1.0, 0.9}, 1.0, 0, 0});
}
ArtCanvas RenderGlowFinal(int height) { return RenderBand(height, {{1.0, 0.7, 0.2}, {1.0, 0.92, 0.6}, 0.8, 4, 0.35}); }

// The small relic pictures of the progress strip: locked (a dark shape with
// a padlock), available (a violet ghost), revealed (pale and glowing) and
// completed (in its colours), each on a round plaque.
constexpr double kProgressSize = 112;

ArtCanvas RenderProgressIcon(int relic, int availability, int height)
{
    ArtCanvas canvas = DesignCanvas(kProgressSize, kProgressSize, height);
    cairo_t* cr = canvas.Cr();
    const double c = kProgressSize / 2;
    // The plaque.
    cairo_arc(cr, c, c, 50, 0, 2 * kPi);
    cairo_pattern_t* plaque = cairo_pattern_create_radial(c, c - 20, 5, c, c, 50);
    const double lift = availability == 0 ? 0.5 : 1.0;
    cairo_pattern_add_color_stop_rgb(plaque, 0, 0.3 * lift, 0.18 * lift, 0.38 * lift);
    cairo_pattern_add_color_stop_rgb(plaque, 1, 0.08 * lift, 0.03 * lift, 0.12 * lift);
    cairo_set_source(cr, plaque);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(plaque);
    cairo_set_line_width(cr, 4);
    if (availability == 3)
        cairo_set_source_rgb(cr, 1, 0.82, 0.38);
    else
        cairo_set_source_rgb(cr, 0.55 * lift, 0.42 * lift, 0.3 * lift);
    cairo_stroke(cr);

    // The relic, scaled into the plaque.
    const RelicLayout& layout = QuestRelicLayout(relic);
    const double scale = 78.0 / std::max(layout.width, layout.height);
    const int pixels = ArtPixels(kProgressSize, height);
    ArtCanvas shape(pixels, pixels);
    cairo_t* sc = shape.Cr();
    cairo_scale(sc, pixels / kProgressSize, pixels / kProgressSize);
    cairo_translate(sc, c, c);
    cairo_scale(sc, scale, scale);
    if (availability == 3) {
        DrawRelic(sc, relic);
    } else {
        OutlinePath(sc, relic);
        if (availability == 0)
            cairo_set_source_rgb(sc, 0.12, 0.09, 0.14);
        else if (availability == 1)
            cairo_set_source_rgb(sc, 0.42, 0.18, 0.7);
        else
            cairo_set_source_rgb(sc, 0.82, 0.74, 0.95);
        cairo_fill_preserve(sc);
        cairo_set_line_width(sc, 14);
        cairo_set_source_rgba(sc, availability == 0 ? 0.3 : 0.95, availability == 0 ? 0.25 : 0.8, availability == 0 ? 0.3 : 1.0, 0.9);
        cairo_stroke(sc);
    }
    if (availability == 1 || availability == 2) {
        ArtCanvas halo(pixels, pixels);
        halo.Paint(shape, 0, 0);
        halo.Blur(std::max(1.0, 5.0 * height / 1200.0));
        halo.Colorize(availability == 1 ? 0.7 : 0.9, availability == 1 ? 0.4 : 0.85, 1.0, 1.0);
        canvas.Paint(halo, 0, 0, 0.9, CAIRO_OPERATOR_ADD);
    }
    canvas.Paint(shape, 0, 0);
    if (availability == 0) {
        // A padlock over the shape.
        RoundedRectPath(cr, c - 14, c + 2, 28, 22, 4);
        cairo_set_source_rgb(cr, 0.62, 0.55, 0.45);
        cairo_fill(cr);
        cairo_arc(cr, c, c + 2, 9, kPi, 2 * kPi);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_arc(cr, c, c + 12, 3, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.15, 0.1, 0.1);
        cairo_fill(cr);
    }
    return canvas;
}

// Function pointers for the table: one instantiation per relic and layer.
template <int R> ArtCanvas RelicObject(int height) { return RenderQuestRelicObject(R, height); }
template <int R> ArtCanvas RelicMask(int height) { return RenderRelicMask(R, height); }
template <int R, int P> ArtCanvas RelicGlass(int height) { return RenderRelicGlass(R, P, height); }
template <int R, int A> ArtCanvas ProgressIcon(int height) { return RenderProgressIcon(R, A, height); }

// Paths live as long as the table that points at them.
const char* KeepPath(std::string path)
{
    static std::deque<std::string> paths;
    paths.push_back(std::move(path));
    return paths.back().c_str();
}

template <int R> void AppendRelic(std::vector<ArtImage>& images)
{
    const std::string base = "questobject/questobject" + std::to_string(R + 1);
    images.push_back({KeepPath(base + "_object.png"), RelicObject<R>});
    images.push_back({KeepPath("questobject/mask" + std::to_string(R + 1) + ".png"), RelicMask<R>});
    images.push_back({KeepPath(base + "_green_glass_1.png"), RelicGlass<R, 0>});
    images.push_back({KeepPath(base + "_green_glass_2.png"), RelicGlass<R, 1>});
    images.push_back({KeepPath(base + "_green_glass_3.png"), RelicGlass<R, 2>});
    images.push_back({KeepPath(base + "_green_glass_4.png"), RelicGlass<R, 3>});
    const std::string progress = "questmenu/progress_" + std::to_string(R + 1) + "_";
    images.push_back({KeepPath(progress + "0.png"), ProgressIcon<R, 0>});
    images.push_back({KeepPath(progress + "1.png"), ProgressIcon<R, 1>});
    images.push_back({KeepPath(progress + "2.png"), ProgressIcon<R, 2>});
    images.push_back({KeepPath(progress + "3.png"), ProgressIcon<R, 3>});
}

} // namespace

const RelicLayout& QuestRelicLayout(int relic)
{
    static const std::vector<RelicLayout> layouts = MakeLayouts();
    return layouts[static_cast<std::size_t>(std::clamp(relic, 0, kRelicCount - 1))];
}

const char* QuestRelicName(int relic)
{
    static const char* const kNames[kRelicCount] = {"QUESTOBJECT1", "QUESTOBJECT2", "QUESTOBJECT3", "QUESTOBJECT4",
                                                    "QUESTOBJECT5"};
    return kNames[std::clamp(relic, 0, kRelicCount - 1)];
}

ArtCanvas RenderQuestRelicObject(int relic, int height)
{
    ArtCanvas canvas = RelicCanvas(relic, height);
    DrawRelic(canvas.Cr(), relic);
    return canvas;
}

void AppendQuestRelicArt(std::vector<ArtImage>& images)
{
    AppendRelic<0>(images);
    AppendRelic<1>(images);
    AppendRelic<2>(images);
    AppendRelic<3>(images);
    AppendRelic<4>(images);
    images.push_back({"questobject/socket_ghost.png", RenderOrbGhost});
    images.push_back({"questobject/socket_filled.png", RenderOrbFilled});
    images.push_back({"questobject/socket_green.png", RenderGreenGem});
    images.push_back({"questobject/glint.png", RenderRelicGlint});
    images.push_back({"questobject/streak.png", RenderStreak1});
    images.push_back({"questobject/streak2.png", RenderStreak2});
    images.push_back({"questobject/streak3.png", RenderStreak3});
    images.push_back({"questobject/glow.png", RenderGlow});
    images.push_back({"questobject/glow2.png", RenderGlow2});
    images.push_back({"questobject/glow_fx.png", RenderGlowFx});
    images.push_back({"questobject/final_glow_trans.png", RenderFinalGlowTrans});
    images.push_back({"questobject/final_glow_trans2.png", RenderFinalGlowTrans2});
    images.push_back({"questobject/glow_final.png", RenderGlowFinal});
}

} // namespace Gliv::Tools
