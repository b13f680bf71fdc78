// The cell plates of the gold goals (lead, gold, and the black of a board
// that starts dark), the stone wall laid over the board, the broken-stone
// shape cut out of it where a cell has gone and the rock debris it throws.
// Every plate has one square size, a cell less the 2-unit gap on each side,
// so the gilding effect can repaint one picture into another pixel by pixel.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>
#include <cstdint>

namespace Gliv::Tools {

namespace {

constexpr double kPlate = 124;
constexpr double kWall = 520;
constexpr double kHole = 168;
constexpr int kRockCels = 4;

struct PlateLook {
    double light[3];
    double dark[3];
    double rim[3];
    double grain;     // strength of the scratches
    double shine;     // opacity of the diagonal highlight
    std::uint32_t seed;
};

// A bevelled square plate filling the canvas: a diagonal gradient, fine
// scratches, a lit top-left rim and a shaded bottom-right one.
ArtCanvas RenderPlate(int height, const PlateLook& look)
{
    ArtCanvas canvas = DesignCanvas(kPlate, kPlate, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, kPlate, kPlate);
    cairo_pattern_add_color_stop_rgb(fill, 0, look.light[0], look.light[1], look.light[2]);
    cairo_pattern_add_color_stop_rgb(fill, 0.55, (look.light[0] + look.dark[0]) / 2,
                                     (look.light[1] + look.dark[1]) / 2, (look.light[2] + look.dark[2]) / 2);
    cairo_pattern_add_color_stop_rgb(fill, 1, look.dark[0], look.dark[1], look.dark[2]);
    cairo_rectangle(cr, 0, 0, kPlate, kPlate);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);

    ArtGrain grain(look.seed);
    cairo_set_line_width(cr, 0.8);
    for (int i = 0; i < 70; ++i) {
        const double x = grain.Next() * kPlate;
        const double y = grain.Next() * kPlate;
        const double length = 6 + grain.Next() * 22;
        const double angle = -0.35 + grain.Next() * 0.2;
        const bool light = grain.Next() < 0.5;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(angle) * length, y + std::sin(angle) * length);
        cairo_set_source_rgba(cr, light ? 1 : 0, light ? 1 : 0, light ? 1 : 0, look.grain * (0.4 + grain.Next()));
        cairo_stroke(cr);
    }

    if (look.shine > 0) {
        cairo_pattern_t* shine = cairo_pattern_create_linear(0, kPlate, kPlate, 0);
        cairo_pattern_add_color_stop_rgba(shine, 0.30, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(shine, 0.42, 1, 1, 0.9, look.shine);
        cairo_pattern_add_color_stop_rgba(shine, 0.50, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(shine, 0.60, 1, 1, 0.9, look.shine * 0.5);
        cairo_pattern_add_color_stop_rgba(shine, 0.66, 1, 1, 1, 0);
        cairo_rectangle(cr, 0, 0, kPlate, kPlate);
        cairo_set_source(cr, shine);
        cairo_fill(cr);
        cairo_pattern_destroy(shine);
    }

    // Bevel: light along the top and left, shade along the bottom and right.
    constexpr double bevel = 6;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, kPlate, 0);
    cairo_line_to(cr, kPlate - bevel, bevel);
    cairo_line_to(cr, bevel, bevel);
    cairo_line_to(cr, bevel, kPlate - bevel);
    cairo_line_to(cr, 0, kPlate);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
    cairo_move_to(cr, kPlate, kPlate);
    cairo_line_to(cr, 0, kPlate);
    cairo_line_to(cr, bevel, kPlate - bevel);
    cairo_line_to(cr, kPlate - bevel, kPlate - bevel);
    cairo_line_to(cr, kPlate - bevel, bevel);
    cairo_line_to(cr, kPlate, 0);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_rectangle(cr, 0.5, 0.5, kPlate - 1, kPlate - 1);
    cairo_set_source_rgb(cr, look.rim[0], look.rim[1], look.rim[2]);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    return canvas;
}

// An irregular stone outline around (cx, cy): points on a circle of the
// radius, each pushed in or out by up to the roughness.
void StonePath(cairo_t* cr, ArtGrain& grain, double cx, double cy, double radius, double roughness, int points)
{
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * kPi * (i + grain.Next() * 0.5) / points;
        const double r = radius * (1 - roughness + grain.Next() * roughness * 2);
        if (i == 0)
            cairo_move_to(cr, cx + std::cos(angle) * r, cy + std::sin(angle) * r);
        else
            cairo_line_to(cr, cx + std::cos(angle) * r, cy + std::sin(angle) * r);
    }
    cairo_close_path(cr);
}

// One stone shaded as lit from the top left.
void FillStone(cairo_t* cr, double cx, double cy, double radius, double base)
{
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.35, radius * 0.1, cx,
                                                        cy, radius * 1.2);
    cairo_pattern_add_color_stop_rgb(fill, 0, base * 1.35, base * 1.25, base * 1.1);
    cairo_pattern_add_color_stop_rgb(fill, 0.7, base, base * 0.92, base * 0.82);
    cairo_pattern_add_color_stop_rgb(fill, 1, base * 0.55, base * 0.5, base * 0.45);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.06, 0.8);
    cairo_set_line_width(cr, std::max(0.8, radius * 0.06));
    cairo_stroke(cr);
}

ArtCanvas RenderRocks(int height, double cel, std::uint32_t seed)
{
    return CelGrid(kRockCels, 1, cel, cel, height, [cel, seed](cairo_t* cr, int index) {
        ArtGrain grain(seed + static_cast<std::uint32_t>(index) * 7919u);
        const double radius = cel * 0.42;
        StonePath(cr, grain, cel / 2, cel / 2, radius, 0.3, 7 + index % 3);
        FillStone(cr, cel / 2, cel / 2, radius, 0.36 + 0.04 * index);
    });
}

} // namespace

ArtCanvas RenderQuestLead(int height)
{
    return RenderPlate(height, {{0.52, 0.55, 0.60}, {0.24, 0.26, 0.30}, {0.14, 0.15, 0.18}, 0.18, 0.08, 11u});
}

ArtCanvas RenderQuestGold(int height)
{
    return RenderPlate(height, {{1.0, 0.88, 0.42}, {0.70, 0.45, 0.08}, {0.42, 0.26, 0.04}, 0.14, 0.45, 23u});
}

ArtCanvas RenderQuestBlack(int height)
{
    return RenderPlate(height, {{0.10, 0.09, 0.11}, {0.02, 0.02, 0.03}, {0.0, 0.0, 0.0}, 0.08, 0.0, 37u});
}

// Courses of dressed stone with dark mortar between them, every other course
// shifted by half a block, opaque over the whole picture.
ArtCanvas RenderWallBlastWall(int height)
{
    ArtCanvas canvas = DesignCanvas(kWall, kWall, height);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 0, 0, kWall, kWall);
    cairo_set_source_rgb(cr, 0.13, 0.11, 0.09);
    cairo_fill(cr);

    constexpr double course = 65;
    constexpr double block = 104;
    constexpr double mortar = 5;
    ArtGrain grain(4242u);
    for (int row = 0; row * course < kWall; ++row) {
        const double y = row * course;
        for (double x = row % 2 != 0 ? -block / 2 : 0; x < kWall; x += block) {
            const double base = 0.42 + grain.Next() * 0.16;
            RoundedRectPath(cr, x + mortar / 2, y + mortar / 2, block - mortar, course - mortar, 7);
            cairo_pattern_t* fill = cairo_pattern_create_linear(x, y, x + block * 0.4, y + course);
            cairo_pattern_add_color_stop_rgb(fill, 0, base * 1.25, base * 1.15, base);
            cairo_pattern_add_color_stop_rgb(fill, 1, base * 0.78, base * 0.7, base * 0.6);
            cairo_set_source(cr, fill);
            cairo_fill(cr);
            cairo_pattern_destroy(fill);
            // Pits and chips in the face of the stone.
            for (int i = 0; i < 6; ++i) {
                const double px = x + 10 + grain.Next() * (block - 20);
                const double py = y + 8 + grain.Next() * (course - 16);
                cairo_arc(cr, px, py, 1.5 + grain.Next() * 3, 0, 2 * kPi);
                cairo_set_source_rgba(cr, 0.05, 0.04, 0.03, 0.35);
                cairo_fill(cr);
            }
            // A lit upper edge and a shaded lower one.
            cairo_set_line_width(cr, 2.5);
            cairo_move_to(cr, x + mortar + 4, y + mortar + 1);
            cairo_line_to(cr, x + block - mortar - 4, y + mortar + 1);
            cairo_set_source_rgba(cr, 1, 0.95, 0.85, 0.3);
            cairo_stroke(cr);
            cairo_move_to(cr, x + mortar + 4, y + course - mortar - 1);
            cairo_line_to(cr, x + block - mortar - 4, y + course - mortar - 1);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_stroke(cr);
        }
    }
    return canvas;
}

// White where the wall is knocked out: a jagged square a little larger than
// a cell, so that the holes of neighbouring cells run into each other and a
// block of broken cells leaves no stone at their corners.
ArtCanvas RenderWallBlastMask(int height)
{
    ArtCanvas canvas = DesignCanvas(kHole, kHole, height);
    cairo_t* cr = canvas.Cr();
    ArtGrain grain(777u);
    constexpr int perSide = 7;
    constexpr double half = 74;
    constexpr double jag = 9;
    const double c = kHole / 2;
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < perSide; ++i) {
            // Along the side from one corner towards the next, pushed in or
            // out across it.
            const double along = -half + 2 * half * i / perSide;
            const double across = half + (grain.Next() * 2 - 1) * jag;
            double x = 0;
            double y = 0;
            switch (side) {
            case 0: x = along; y = -across; break;
            case 1: x = across; y = along; break;
            case 2: x = -along; y = across; break;
            default: x = -across; y = -along; break;
            }
            if (side == 0 && i == 0)
                cairo_move_to(cr, c + x, c + y);
            else
                cairo_line_to(cr, c + x, c + y);
        }
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    return canvas;
}

ArtCanvas RenderWallRocksLarge(int height) { return RenderRocks(height, 56, 101u); }
ArtCanvas RenderWallRocksMedium(int height) { return RenderRocks(height, 36, 202u); }
ArtCanvas RenderWallRocksSmall(int height) { return RenderRocks(height, 22, 303u); }

} // namespace Gliv::Tools
