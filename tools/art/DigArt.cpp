// The digging goal's pictures: the earth of a dig tile with its walls,
// highlights, shadows and grass edge, dirt of five strengths, gold in the
// ground and flying nuggets, the diamonds with their dirt, facets and loose
// shards, the buried artifacts in three sizes, the sunburst streak, brown
// rock debris, and the mine shaft behind the board: its wall, the drill cover
// and the layout pieces set into the walls further down.
//
// Placements (resources.xml): tile pictures sit at (0, 0) of their cell; a
// diamond's facets at their offset inside the diamond; the two pile markers
// bound the treasure pile inside the chest.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GameArt.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Gliv::Tools {

namespace {

// The side of a dig tile in design units. Tile pictures are drawn in this space and handed to
// DesignCanvas together with the wanted height, so the coordinates below are design units, not
// pixels.
constexpr double kCell = 128;
// The nominal depth of the rock band along a tile's edge. The three kinds in WallEdge line up on
// it: the rock is ragged around 18, the lit rim runs at 19 and the shadow starts at 18, so a
// change here moves them together.
constexpr double kWallBand = 18;

// The scale touches the colour and leaves alpha alone. Taking the array by reference to exactly
// three doubles makes a colour of another length a compile error.
void SetDigRgb(cairo_t* cr, const double (&c)[3], double scale = 1, double alpha = 1)
{
    cairo_set_source_rgba(cr, c[0] * scale, c[1] * scale, c[2] * scale, alpha);
}

const double kEarth[3] = {0.47, 0.33, 0.20};
// Shared by the rock band of the walls, the strata of the shaft and the dirt around a diamond,
// which keeps those pictures matching.
const double kEarthDark[3] = {0.30, 0.20, 0.12};
const double kGold[3] = {1.0, 0.82, 0.25};

// A lumpy closed outline around (cx, cy).
void LumpPath(cairo_t* cr, ArtGrain& grain, double cx, double cy, double radius, double rough, int points)
{
    // One grain draw is spent per point, so a different number of points also shifts the draws
    // that later shapes take from the same grain. The path is left current for the caller to fill
    // or stroke.
    for (int i = 0; i < points; ++i) {
        const double a = 2 * kPi * i / points;
        // The radius varies evenly around its nominal value. With rough 0.35 and a draw between 0
        // and 1 it runs from 0.825 to 1.175 of the radius, the figure to use when checking that a
        // lump fits its cell.
        const double r = radius * (1 - rough / 2 + rough * grain.Next());
        const double x = cx + std::cos(a) * r;
        // Squashes the lump to 85 percent of its height, so that it reads as lying on the ground.
        const double y = cy + std::sin(a) * r * 0.85;
        // The first point opens a new subpath; a line there would join the lump to a point the
        // path may already hold.
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// A shaded stone: a radial gradient from a lit top-left to the rim.
void Stone(cairo_t* cr, ArtGrain& grain, double cx, double cy, double radius, const double (&base)[3])
{
    LumpPath(cr, grain, cx, cy, radius, 0.35, 9);
    // The small inner circle sits up and to the left of the centre, which puts the highlight
    // there. A lump can reach 1.175 of the radius while the gradient ends at 1.1; beyond that
    // cairo pads gradients with the last colour, so the tips keep the dark rim tone.
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.35, radius * 0.1, cx, cy,
                                                         radius * 1.1);
    cairo_pattern_add_color_stop_rgb(shade, 0, base[0] * 1.45, base[1] * 1.45, base[2] * 1.45);
    cairo_pattern_add_color_stop_rgb(shade, 1, base[0] * 0.55, base[1] * 0.55, base[2] * 0.55);
    cairo_set_source(cr, shade);
    // Keeps the outline in place because the stroke below draws the rim along the same path. That
    // stroke then clears it, so the next shape starts with an empty path.
    cairo_fill_preserve(cr);
    // The context took its own reference in cairo_set_source, so the creator's reference has to be
    // dropped here or the pattern would leak. The other gradients in these pictures follow the
    // same pattern.
    cairo_pattern_destroy(shade);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_stroke(cr);
}

// Speckled earth over the rectangle.
void Earth(cairo_t* cr, double x, double y, double width, double height, std::uint32_t seed)
{
    // The gradient is tied to the rectangle's own top and bottom, so a tile and the tall shaft
    // wall both run through the full change from light to dark.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgb(fill, 0, kEarth[0] * 1.1, kEarth[1] * 1.1, kEarth[2] * 1.1);
    cairo_pattern_add_color_stop_rgb(fill, 1, kEarth[0] * 0.85, kEarth[1] * 0.85, kEarth[2] * 0.85);
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    ArtGrain grain(seed);
    // The number of specks follows the area, which keeps the density equal at any size: a tile
    // gets 128 * 128 / 90 = 182 specks, the shaft wall 660 * 600 / 90 = 4400.
    for (int i = 0; i < static_cast<int>(width * height / 90); ++i) {
        const double px = x + grain.Next() * width;
        const double py = y + grain.Next() * height;
        // About half of the specks are darker than the earth and half lighter, so the average tone
        // stays close to the gradient below them.
        const double light = grain.Next() < 0.5 ? 0.7 : 1.3;
        // The fill before it emptied the path, so the arc starts alone, without a line from the
        // previous speck. Radii run from 0.8 to 2.4 units.
        cairo_arc(cr, px, py, 0.8 + grain.Next() * 1.6, 0, 2 * kPi);
        SetDigRgb(cr, kEarth, light, 0.6);
        cairo_fill(cr);
    }
}

// Takes nothing but the height, the form that the picture table in AppendDigArt expects of its
// functions. The fixed seed sets the speckle.
ArtCanvas CenterFull(int height)
{
    ArtCanvas canvas = DesignCanvas(kCell, kCell, height);
    Earth(canvas.Cr(), 0, 0, kCell, kCell, 17u);
    return canvas;
}

// The earth's edge facing an open neighbour: side 0 left, 1 right, 2 top,
// 3 bottom of the open cell. kind 0 the rock band, 1 its lit rim, 2 the
// shadow it throws into the open cell.
ArtCanvas WallEdge(int height, int side, int kind)
{
    ArtCanvas canvas = DesignCanvas(kCell, kCell, height);
    cairo_t* cr = canvas.Cr();
    // Work as if the band lay along the top, then turn.
    cairo_translate(cr, kCell / 2, kCell / 2);
    // Indexed by side, so the order must stay left, right, top, bottom, and a side outside 0 to 3
    // would read past the array. With y pointing down a positive angle turns clockwise: -90
    // degrees carries the top edge to the left, 180 degrees to the bottom.
    const double turn[] = {-kPi / 2, kPi / 2, 0, kPi};
    cairo_rotate(cr, turn[side]);
    // Together with the first translation this makes the turn go around the cell's centre. The
    // cell is square, so it lands on itself and the drawing below can use plain coordinates from 0
    // to 128.
    cairo_translate(cr, -kCell / 2, -kCell / 2);
    // The seed depends on the side, so the four bands do not look like turned copies of one
    // another. The rim and the shadow take no draws from it.
    ArtGrain grain(900u + static_cast<std::uint32_t>(side));
    if (kind == 0) {
        cairo_move_to(cr, 0, 0);
        // Seventeen points, 8 units apart, make the ragged inner edge. Its depth runs from 18 *
        // 0.6 = 10.8 to 18 * 1.2 = 21.6 units.
        for (int i = 0; i <= 16; ++i)
            cairo_line_to(cr, kCell * i / 16, kWallBand * (0.6 + 0.6 * grain.Next()));
        // Leads back to the cell's corner, so that closing the path runs along the outer edge and
        // the band has no gap there.
        cairo_line_to(cr, kCell, 0);
        cairo_close_path(cr);
        SetDigRgb(cr, kEarthDark);
        cairo_fill(cr);
        // The stones start 22 units apart, the last at 120, and sit 6 to 11 units deep, so they
        // lie on the dark band. Parts reaching over the cell's edge are cut off by the canvas.
        for (int i = 0; i < 6; ++i)
            Stone(cr, grain, 10 + i * 22 + grain.Next() * 6, 6 + grain.Next() * 5, 5 + grain.Next() * 3, kEarth);
    } else if (kind == 1) {
        // The rim lies one unit inside the nominal band and stops 2 units short of both ends of
        // the edge.
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, 2, kWallBand + 1);
        cairo_line_to(cr, kCell - 2, kWallBand + 1);
        cairo_set_source_rgba(cr, 1, 0.9, 0.7, 0.45);
        cairo_stroke(cr);
    } else {
        // The darkness falls from half opacity at a depth of 18 to nothing at 48.
        cairo_pattern_t* shadow = cairo_pattern_create_linear(0, kWallBand, 0, kWallBand + 30);
        cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.5);
        cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
        // Covers just the span of the gradient. Starting higher would darken the band itself,
        // because the first stop is padded upwards at half opacity.
        cairo_rectangle(cr, 0, kWallBand, kCell, 30);
        cairo_set_source(cr, shadow);
        cairo_fill(cr);
        cairo_pattern_destroy(shadow);
    }
    return canvas;
}

// Dirt strengths: 0..2 pebbles, 3 rocks, 4 stones, 5 boulder, 6 dark rock.
ArtCanvas Dirt(int height, int look)
{
    ArtCanvas canvas = DesignCanvas(kCell, kCell, height);
    cairo_t* cr = canvas.Cr();
    // Seeds lie 31 apart, so the looks get their own arrangement of stones.
    ArtGrain grain(300u + static_cast<std::uint32_t>(look) * 31u);
    const double stone[3] = {0.55, 0.50, 0.45};
    const double dark[3] = {0.20, 0.20, 0.24};
    if (look <= 2) {
        // The looks 0, 1 and 2 give 4, 5 and 6 pebbles. Centres stay between 20 and 108 and the
        // largest outline reaches 9 * 1.175 = 10.6 units, so no pebble is cut by the tile's edge.
        for (int i = 0; i < 4 + look; ++i)
            Stone(cr, grain, 20 + grain.Next() * 88, 20 + grain.Next() * 88, 5 + grain.Next() * 4, stone);
    } else if (look == 3) {
        // The same check for the bigger rocks: 15 * 1.175 = 17.6 units around centres from 18 to
        // 110 gives 0.4 to 127.6, just inside the cell. Larger rocks would need a narrower range
        // of centres.
        for (int i = 0; i < 7; ++i)
            Stone(cr, grain, 18 + grain.Next() * 92, 18 + grain.Next() * 92, 9 + grain.Next() * 6, stone);
    } else if (look == 4) {
        // Places and sizes are fixed here and the grain shapes just the outlines, which leaves the
        // three stones recognisable as one group.
        Stone(cr, grain, 44, 50, 30, stone);
        Stone(cr, grain, 86, 82, 30, stone);
        Stone(cr, grain, 40, 96, 18, stone);
    } else if (look == 5) {
        // The boulder nearly fills the tile: 54 * 1.175 = 63.5 units at most, against a half cell
        // of 64.
        Stone(cr, grain, 64, 64, 54, stone);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        // A crack with one bend, drawn after the boulder so that it lies on its face.
        cairo_move_to(cr, 40, 30);
        cairo_line_to(cr, 60, 62);
        cairo_line_to(cr, 52, 96);
        cairo_stroke(cr);
    } else {
        // Look 6 comes here, as would any higher number.
        Stone(cr, grain, 64, 64, 58, dark);
        cairo_set_line_width(cr, 1.5);
        // Five short glints on the dark rock, rising to the right by 4 to 12 units over a run of 8
        // to 18. Each is stroked by itself, which empties the path for the next.
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, 30 + grain.Next() * 60, 30 + grain.Next() * 60);
            cairo_rel_line_to(cr, 8 + grain.Next() * 10, -4 - grain.Next() * 8);
            cairo_set_source_rgba(cr, 0.6, 0.6, 0.75, 0.6);
            cairo_stroke(cr);
        }
    }
    return canvas;
}

// Built like Stone but rougher, with 8 points whose radius runs from 0.775 to 1.225 of the nominal
// one. It also has a third colour stop, so that a small pale glint sits in a body of plain gold.
void Nugget(cairo_t* cr, ArtGrain& grain, double cx, double cy, double radius)
{
    LumpPath(cr, grain, cx, cy, radius, 0.45, 8);
    cairo_pattern_t* shine =
        cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4, radius * 0.05, cx, cy, radius * 1.1);
    cairo_pattern_add_color_stop_rgb(shine, 0, 1.0, 0.98, 0.75);
    // The pure gold comes at 40 percent of the way out, which keeps the glint small and leaves the
    // rest of the width for the fall to brown.
    cairo_pattern_add_color_stop_rgb(shine, 0.4, kGold[0], kGold[1], kGold[2]);
    cairo_pattern_add_color_stop_rgb(shine, 1, 0.55, 0.35, 0.05);
    cairo_set_source(cr, shine);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shine);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 0.35, 0.2, 0.02, 0.8);
    cairo_stroke(cr);
}

// Gold in the ground: count nuggets of a size over pebbles.
ArtCanvas GoldGroup(int height, int count, double size, std::uint32_t seed)
{
    ArtCanvas canvas = DesignCanvas(kCell, kCell, height);
    cairo_t* cr = canvas.Cr();
    ArtGrain grain(seed);
    for (int i = 0; i < count; ++i) {
        // Spreads the nuggets around a ring and shifts them by up to one radian. With 5 nuggets
        // the step is 1.26 radians, more than the shift, so they keep their order around the ring.
        const double a = 2 * kPi * i / count + grain.Next();
        // A single nugget sits in the middle of the tile; a group lies on a ring of 26 units
        // around it.
        const double r = count == 1 ? 0 : 26;
        Nugget(cr, grain, 64 + std::cos(a) * r, 64 + std::sin(a) * r, size);
    }
    return canvas;
}

// The canvas is sized to the nugget, so these pictures differ in design size from seed to seed.
ArtCanvas FlyingNugget(int height, std::uint32_t seed)
{
    ArtGrain grain(seed);
    // Must be drawn before the canvas is made, since the canvas depends on it. A draw of 0.5 gives
    // a size of 28, a canvas of 60 units and the centre at 30; the draws after it shape the
    // outline.
    const double size = 22 + grain.Next() * 12;
    ArtCanvas canvas = DesignCanvas(size * 2 + 4, size * 2 + 4, height);
    Nugget(canvas.Cr(), grain, size + 2, size + 2, size);
    return canvas;
}

// One colour per diamond kind. Kinds count from 1 to 4, so the users index with kind - 1; kind 0
// would read before the table.
const double kDiamondColors[4][3] = {{0.30, 0.88, 0.92}, {0.36, 0.40, 1.0}, {0.98, 0.45, 0.98}, {1.0, 0.40, 0.35}};
// The square in which a whole diamond is drawn. The facet boxes below are given in the same units
// and would have to change along with it.
constexpr double kDiamondSize = 96;
// The facets of a diamond: their boxes inside its kDiamondSize square.
const double kFacets[3][4] = {{8, 14, 40, 30}, {48, 14, 40, 30}, {20, 44, 56, 48}};

// The gem's outline inside its square.
void DiamondPath(cairo_t* cr, double s)
{
    // Points are fractions of the side s, so one outline serves the 96-unit diamonds and the
    // 100-unit relic. The top edge lies at 0.15, the widest line at 0.38 and the lower tip at
    // 0.95.
    cairo_move_to(cr, s * 0.25, s * 0.15);
    cairo_line_to(cr, s * 0.75, s * 0.15);
    cairo_line_to(cr, s * 0.95, s * 0.38);
    cairo_line_to(cr, s * 0.5, s * 0.95);
    cairo_line_to(cr, s * 0.05, s * 0.38);
    cairo_close_path(cr);
}

// Fills the current path from a bright top to a dark bottom and leaves the path in place. The
// caller must follow with a stroke or cairo_new_path, otherwise the next shape would be added to
// this one. The range top to bottom is in the caller's own coordinates and may be longer than the
// shape.
void FillGem(cairo_t* cr, const double (&c)[3], double top, double bottom)
{
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, bottom);
    // Brightening by half can go past full, so the parts are capped at 1: the first diamond colour
    // (0.30, 0.88, 0.92) becomes (0.45, 1, 1) at the top.
    cairo_pattern_add_color_stop_rgb(fill, 0, std::min(1.0, c[0] * 1.5), std::min(1.0, c[1] * 1.5),
                                     std::min(1.0, c[2] * 1.5));
    cairo_pattern_add_color_stop_rgb(fill, 1, c[0] * 0.5, c[1] * 0.5, c[2] * 0.5);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
}

ArtCanvas Diamond(int height, int kind)
{
    ArtCanvas canvas = DesignCanvas(kDiamondSize, kDiamondSize, height);
    cairo_t* cr = canvas.Cr();
    // Kinds start at 1 and the table at 0.
    const double(&c)[3] = kDiamondColors[kind - 1];
    DiamondPath(cr, kDiamondSize);
    FillGem(cr, c, 10, 90);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_stroke(cr);
    // The table and the girdle lines.
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, kDiamondSize * 0.05, kDiamondSize * 0.38);
    cairo_line_to(cr, kDiamondSize * 0.95, kDiamondSize * 0.38);
    // The two outer lines start on the girdle, the middle one at the top edge, and they meet in
    // the lower tip. Comparing with 0.5 is exact here because x is a copy of that same literal.
    for (double x : {0.25, 0.5, 0.75}) {
        cairo_move_to(cr, kDiamondSize * x, kDiamondSize * (x == 0.5 ? 0.15 : 0.38));
        cairo_line_to(cr, kDiamondSize * 0.5, kDiamondSize * 0.95);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    // The four lines are stroked as one path, so the half-clear white does not add up where they
    // meet at the tip.
    cairo_stroke(cr);
    return canvas;
}

// A flat, slightly clear patch of dark earth. Its outline reaches 56 * 1.125 = 63 units, so it
// stays inside the 64-unit half cell; the 14 points and the low roughness make it rounder than a
// stone.
ArtCanvas DiamondDirt(int height, int kind)
{
    ArtCanvas canvas = DesignCanvas(kCell, kCell, height);
    cairo_t* cr = canvas.Cr();
    ArtGrain grain(700u + static_cast<std::uint32_t>(kind));
    LumpPath(cr, grain, 64, 66, 56, 0.25, 14);
    SetDigRgb(cr, kEarthDark, 1.0, 0.9);
    cairo_fill(cr);
    return canvas;
}

// One facet of a diamond, cut from the whole gem's colour.
ArtCanvas DiamondFacet(int height, int kind, int facet)
{
    // The box holds x, y, width and height inside the diamond's square. The facet must be 0, 1 or
    // 2.
    const double* box = kFacets[facet];
    ArtCanvas canvas = DesignCanvas(box[2], box[3], height);
    cairo_t* cr = canvas.Cr();
    // Moves the box's corner to the canvas's origin, so the gem can be drawn in its own
    // coordinates: for facet 1 the gem's point (48, 14) lands on (0, 0).
    cairo_translate(cr, -box[0], -box[1]);
    DiamondPath(cr, kDiamondSize);
    // Limits the drawing to the gem's outline and uses up the path, which leaves room for the box
    // below. What gets coloured is the part of the box inside the gem.
    cairo_clip(cr);
    cairo_rectangle(cr, box[0], box[1], box[2], box[3]);
    // The gradient is longer than the box, so the facet ends before the darkest tone. Facet 0
    // spans 14 to 44 while the gradient runs from 14 to 62, which stops it at 30 / 48, about 63
    // percent of the way.
    FillGem(cr, kDiamondColors[kind - 1], box[1], box[1] + box[3] * 1.6);
    // FillGem keeps its path and no stroke follows here, so the box is dropped by hand.
    cairo_new_path(cr);
    return canvas;
}

// A loose shard of a diamond, flying to the pile.
ArtCanvas DiamondShard(int height, int kind, int shard)
{
    ArtCanvas canvas = DesignCanvas(44, 44, height);
    cairo_t* cr = canvas.Cr();
    cairo_translate(cr, 22, 22);
    // The shards 0, 1 and 2 are one triangle turned by 0, 1.3 and 2.6 radians. Its farthest corner
    // lies 19.8 units from the centre, within the 22 units of the half canvas, so the corners fit
    // at any angle.
    cairo_rotate(cr, shard * 1.3);
    cairo_move_to(cr, -16, -8);
    cairo_line_to(cr, 14, -14);
    cairo_line_to(cr, 8, 16);
    cairo_close_path(cr);
    // The gradient is set in the turned coordinates, so the light turns with the shard.
    FillGem(cr, kDiamondColors[kind - 1], -14, 16);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_stroke(cr);
    return canvas;
}

// A white star with four points. The glow fades to nothing at a radius of 12, exactly where the
// tips lie, so the points thin out without a hard end.
ArtCanvas Sparkle(int height)
{
    ArtCanvas canvas = DesignCanvas(24, 24, height);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* glow = cairo_pattern_create_radial(12, 12, 0, 12, 12, 12);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_move_to(cr, 12, 0);
    cairo_line_to(cr, 14, 10);
    cairo_line_to(cr, 24, 12);
    cairo_line_to(cr, 14, 14);
    cairo_line_to(cr, 12, 24);
    cairo_line_to(cr, 10, 14);
    cairo_line_to(cr, 0, 12);
    cairo_line_to(cr, 10, 10);
    cairo_close_path(cr);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    return canvas;
}

// The buried artifacts, each a simple object in its own colours.
enum class Relic { Gem, Idol, Crown, Amulet, Chalice, Mask };

// Draws a relic in a space of 100 by 100 units, scaled to a square of side s at the current
// origin. The matrix and the source are restored at the end, so the caller chooses the place with
// a translation beforehand.
void DrawRelic(cairo_t* cr, Relic relic, double s)
{
    const double gold[3] = {0.95, 0.75, 0.25};
    // Fills and outlines the current path and, through the stroke, empties it. A relic is
    // therefore built part by part, with later parts lying over earlier ones.
    auto fill = [cr](const double (&c)[3]) {
        // The gradient spans the whole relic and not the single part, so a part near the foot
        // comes out darker than one near the top.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 100);
        cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, c[0] * 1.3), std::min(1.0, c[1] * 1.3),
                                         std::min(1.0, c[2] * 1.3));
        cairo_pattern_add_color_stop_rgb(p, 1, c[0] * 0.55, c[1] * 0.55, c[2] * 0.55);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        // The width is in relic units and grows with the scale: 2.3 units on a tile at s = 92, 5
        // on the big picture at s = 200.
        cairo_set_line_width(cr, 2.5);
        cairo_set_source_rgba(cr, 0.2, 0.1, 0.02, 0.9);
        cairo_stroke(cr);
    };
    cairo_save(cr);
    cairo_scale(cr, s / 100, s / 100);
    switch (relic) {
    // The braces give the colour its own scope; without them later case labels would jump past its
    // initialisation, which C++ does not allow.
    case Relic::Gem: {
        const double red[3] = {0.95, 0.2, 0.3};
        DiamondPath(cr, 100);
        fill(red);
        break;
    }
    // Head, body and foot meet edge to edge: the head ends at 26 + 16 = 42, where the body begins,
    // and the body ends at 86, where the foot begins.
    case Relic::Idol:
        cairo_arc(cr, 50, 26, 16, 0, 2 * kPi);
        fill(gold);
        cairo_rectangle(cr, 34, 42, 32, 44);
        fill(gold);
        cairo_rectangle(cr, 26, 86, 48, 10);
        fill(gold);
        break;
    case Relic::Crown: {
        cairo_move_to(cr, 10, 80);
        cairo_line_to(cr, 14, 30);
        cairo_line_to(cr, 32, 55);
        cairo_line_to(cr, 50, 20);
        cairo_line_to(cr, 68, 55);
        cairo_line_to(cr, 86, 30);
        cairo_line_to(cr, 90, 80);
        cairo_close_path(cr);
        fill(gold);
        const double blue[3] = {0.3, 0.5, 1.0};
        // The jewel comes after the crown's body is filled, otherwise the gold would cover it.
        cairo_arc(cr, 50, 66, 7, 0, 2 * kPi);
        fill(blue);
        break;
    }
    case Relic::Amulet: {
        // Angles grow downwards from the right, so this is the lower half of a ring, open at the
        // top. Its lowest point, at 30, goes under the disc that starts at 26, which is why the
        // ring is drawn first. It is stroked directly because it is a line and not an area.
        cairo_arc(cr, 50, 18, 12, 0.2, kPi - 0.2);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgb(cr, 0.8, 0.65, 0.2);
        cairo_stroke(cr);
        cairo_arc(cr, 50, 58, 32, 0, 2 * kPi);
        fill(gold);
        const double green[3] = {0.2, 0.85, 0.45};
        cairo_arc(cr, 50, 58, 16, 0, 2 * kPi);
        fill(green);
        break;
    }
    case Relic::Chalice:
        cairo_move_to(cr, 20, 10);
        cairo_line_to(cr, 80, 10);
        // The bowl narrows to a stem 8 units wide, from 46 to 54, and the second curve mirrors
        // this one around x = 50. Moving a point on one side needs the matching change on the
        // other.
        cairo_curve_to(cr, 80, 50, 60, 58, 54, 60);
        cairo_line_to(cr, 54, 80);
        cairo_line_to(cr, 74, 92);
        cairo_line_to(cr, 26, 92);
        cairo_line_to(cr, 46, 80);
        cairo_line_to(cr, 46, 60);
        cairo_curve_to(cr, 40, 58, 20, 50, 20, 10);
        cairo_close_path(cr);
        fill(gold);
        break;
    case Relic::Mask: {
        const double jade[3] = {0.3, 0.75, 0.6};
        cairo_move_to(cr, 14, 20);
        cairo_curve_to(cr, 40, 6, 60, 6, 86, 20);
        cairo_curve_to(cr, 90, 60, 70, 94, 50, 96);
        cairo_curve_to(cr, 30, 94, 10, 60, 14, 20);
        cairo_close_path(cr);
        fill(jade);
        // The eyes are plain dark holes without the shading and rim of the helper. One source
        // serves both, since filling does not reset it.
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
        cairo_arc(cr, 34, 42, 8, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, 66, 42, 8, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    }
    }
    cairo_restore(cr);
}

// size 0 the tile picture (in its earth), 1 the big picture, 2 its glow.
ArtCanvas RelicImage(int height, Relic relic, int size)
{
    // The glow is 80 units larger than the big picture, which leaves a margin of 40 on each side
    // for the blur to spread into.
    const double side = size == 0 ? kCell : size == 1 ? 200 : 280;
    ArtCanvas canvas = DesignCanvas(side, side, height);
    cairo_t* cr = canvas.Cr();
    if (size == 0) {
        // The seed is the same for every relic, so their tiles share one ground and differ in the
        // object alone.
        Earth(cr, 0, 0, kCell, kCell, 41u);
        // A margin of 18 on both sides and a relic of 92 add up to the cell's 128 units.
        cairo_translate(cr, 18, 18);
        DrawRelic(cr, relic, 92);
        // Half buried: earth over its lower part.
        cairo_identity_matrix(cr);
        return canvas;
    }
    if (size == 2) {
        // The silhouette gets a canvas of its own, which is tinted and blurred before it is
        // painted onto the result.
        ArtCanvas shape = DesignCanvas(side, side, height);
        // The shift is set on the silhouette's context, not on the result's. At the same scale of
        // 200, the relic lies exactly 40 units further in than in the big picture, so the two line
        // up when centred on each other.
        cairo_translate(shape.Cr(), 40, 40);
        DrawRelic(shape.Cr(), relic, 200);
        shape.Colorize(1, 0.95, 0.6, 1);
        // The blur is wanted in pixels, so the 18 design units are converted for the height being
        // rendered.
        shape.Blur(ArtPixels(18, height));
        canvas.Paint(shape, 0, 0);
        return canvas;
    }
    DrawRelic(cr, relic, 200);
    return canvas;
}

// A tapering streak of light, bright along its middle.
ArtCanvas Streak(int height)
{
    ArtCanvas canvas = DesignCanvas(64, 128, height);
    cairo_t* cr = canvas.Cr();
    // The fade runs across the width alone: opacity 0 at x = 0, full at 32 and 0 again at 64, the
    // same at every height.
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 64, 0);
    cairo_pattern_add_color_stop_rgba(across, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(across, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(across, 1, 1, 1, 1, 0);
    cairo_rectangle(cr, 0, 0, 64, 128);
    cairo_set_source(cr, across);
    cairo_fill(cr);
    cairo_pattern_destroy(across);
    return canvas;
}

// A marker of the pile's corners: no pixel shows.
ArtCanvas Marker(int height) { return DesignCanvas(2, 2, height); }

// Four small rocks side by side in one strip, a cel for each.
ArtCanvas BrownRocks(int height)
{
    constexpr double cel = 22;
    return CelGrid(4, 1, cel, cel, height, [](cairo_t* cr, int index) {
        // The seed comes from the cel's index, which gives the four rocks different outlines. With
        // a radius of 8.8 they reach at most 8.8 * 1.175 = 10.3 units, inside the 11 of a half
        // cel, so none spills into its neighbour.
        ArtGrain grain(555u + static_cast<std::uint32_t>(index) * 77u);
        Stone(cr, grain, cel / 2, cel / 2, cel * 0.4, kEarth);
    });
}

// The shaft's wall: rock strata, tileable top to bottom, lit towards the
// board on its right. The picture reaches on to the middle of the shaft with
// the shaft's back, so that the wall and its mirror image meet there: while
// the board is shown the board draws the walls alone, and nothing else covers
// the band above it.
constexpr double kWallWidth = 660;
// The wall takes the first 660 of these units and the shaft's back the remaining 500.
constexpr double kShaftHalfWidth = 1160;
// The height after which the wall repeats; the strata and stones below are placed to stay clear of
// its two ends.
constexpr double kWallHeight = 600;
const double kShaftBack[3] = {190 / 255.0, 150 / 255.0, 95 / 255.0};

ArtCanvas ShaftWall(int height)
{
    ArtCanvas canvas = DesignCanvas(kShaftHalfWidth, kWallHeight, height);
    cairo_t* cr = canvas.Cr();
    SetDigRgb(cr, kShaftBack, 1.0, 1.0);
    // Starts where the wall ends. It is painted before the wall's stones, so those near the border
    // lie over the back.
    cairo_rectangle(cr, kWallWidth, 0, kShaftHalfWidth - kWallWidth, kWallHeight);
    cairo_fill(cr);
    Earth(cr, 0, 0, kWallWidth, kWallHeight, 77u);
    ArtGrain grain(78u);
    for (int band = 0; band < 5; ++band) {
        // Puts the strata at 30, 150, 270, 390 and 510. With a wave of 10 units and half the line
        // width of 7 they stay between 13 and 527, so none is cut at the seam between two tiles.
        const double y = band * kWallHeight / 5 + 30;
        cairo_move_to(cr, 0, y);
        // Eleven steps of 60 units across the wall. Adding the band's number shifts the wave, so
        // the strata do not run parallel.
        for (int i = 1; i <= 11; ++i)
            cairo_line_to(cr, kWallWidth * i / 11, y + std::sin(i * 1.7 + band) * 10);
        cairo_set_line_width(cr, 14);
        SetDigRgb(cr, kEarthDark, 0.9, 0.5);
        cairo_stroke(cr);
    }
    // Stones in the wall, kept away from its top and bottom edges so that
    // the tiles meet without a seam.
    for (int i = 0; i < 40; ++i)
        Stone(cr, grain, grain.Next() * kWallWidth, 30 + grain.Next() * (kWallHeight - 60), 8 + grain.Next() * 14,
              kEarth);
    // A black veil over the last 160 units of the wall, from clear at x = 500 to 0.45 at 660. To
    // the left of 500 the first stop is padded, so the wall there stays as it is.
    cairo_pattern_t* light = cairo_pattern_create_linear(kWallWidth - 160, 0, kWallWidth, 0);
    cairo_pattern_add_color_stop_rgba(light, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.45);
    // Ends at the wall's border. A wider rectangle would lay the padded 0.45 over the shaft's back
    // as well.
    cairo_rectangle(cr, 0, 0, kWallWidth, kWallHeight);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    return canvas;
}

// A metal plate with two rivets. The plate begins at y = 20, so the top of the picture is left
// empty above it.
ArtCanvas DrillCover(int height)
{
    ArtCanvas canvas = DesignCanvas(240, 130, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 4, 20, 232, 106, 14);
    cairo_pattern_t* metal = cairo_pattern_create_linear(0, 20, 0, 126);
    cairo_pattern_add_color_stop_rgb(metal, 0, 0.62, 0.60, 0.55);
    cairo_pattern_add_color_stop_rgb(metal, 1, 0.25, 0.24, 0.22);
    cairo_set_source(cr, metal);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(metal);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 0.12, 0.11, 0.10);
    cairo_stroke(cr);
    // The rivets mirror each other around the middle of the 240 units, 24 from either side.
    for (double x : {24.0, 216.0}) {
        cairo_arc(cr, x, 44, 6, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.8, 0.78, 0.7);
        cairo_fill(cr);
    }
    return canvas;
}

// Pieces set into the shaft's walls on the way down: roots, fossils, veins
// of ore and crystals, one kind after another.
ArtCanvas LayoutPiece(int height, int index)
{
    // The kinds take turns: the indices 0, 4 and 8 are roots, 1, 5 and 9 fossils, and so on, which
    // makes three pieces of each among the twelve listed below.
    const int kind = index % 4;
    ArtCanvas canvas = DesignCanvas(300, 260, height);
    cairo_t* cr = canvas.Cr();
    // Pieces of one kind differ through this seed. The fossil takes no draws, so its shape does
    // not depend on the index.
    ArtGrain grain(1000u + static_cast<std::uint32_t>(index));
    if (kind == 0) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The four roots leave the same point at the top and wander by up to 40 units sideways per
        // step. Six steps of 40 end at a depth of 240, short of the canvas's 260.
        for (int root = 0; root < 4; ++root) {
            cairo_move_to(cr, 150, 0);
            double x = 150;
            double y = 0;
            for (int i = 0; i < 6; ++i) {
                x += (grain.Next() - 0.5) * 80;
                y += 40;
                cairo_line_to(cr, x, y);
            }
            // Later roots are thinner: 9, 7.5, 6 and 4.5 units.
            cairo_set_line_width(cr, 9 - root * 1.5);
            cairo_set_source_rgba(cr, 0.33, 0.22, 0.12, 0.9);
            cairo_stroke(cr);
        }
    } else if (kind == 1) {
        cairo_translate(cr, 150, 130);
        for (int turn = 0; turn < 40; ++turn) {
            const double a = turn * 0.45;
            const double r = 6 + turn * 2.4;
            // With no current point yet, the first line acts as a move, so no line leads in from
            // the centre. The spiral grows by about 33 units per full turn, which leaves clear
            // gaps beside its 8-unit line, and ends at a radius of 99.6, inside the canvas.
            cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
        }
        cairo_set_line_width(cr, 8);
        cairo_set_source_rgba(cr, 0.85, 0.78, 0.62, 0.85);
        cairo_stroke(cr);
    } else if (kind == 2) {
        // The vein runs from the left edge to the right edge of the piece, so both of its ends are
        // cut by the canvas.
        cairo_move_to(cr, 0, 200);
        cairo_curve_to(cr, 80, 120, 200, 180, 300, 60);
        cairo_set_line_width(cr, 16);
        cairo_set_source_rgba(cr, 0.80, 0.62, 0.20, 0.85);
        cairo_stroke(cr);
        for (int i = 0; i < 8; ++i) {
            // The specks climb 17 units for every 34 to the right, roughly following the vein, and
            // the draw scatters them by up to 10 units.
            cairo_arc(cr, 30 + i * 34, 190 - i * 17 + grain.Next() * 10, 5, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 1.0, 0.85, 0.3);
            cairo_fill(cr);
        }
    } else {
        for (int i = 0; i < 5; ++i) {
            // Crystals stand 45 units apart and are 36 wide at the base, which leaves 9 between
            // them.
            const double x = 60 + i * 45;
            const double h = 60 + grain.Next() * 110;
            cairo_move_to(cr, x - 18, 250);
            cairo_line_to(cr, x, 250 - h);
            cairo_line_to(cr, x + 18, 250);
            cairo_close_path(cr);
            // The green part rises from 0.75 to 0.95 over the five crystals, shifting them from
            // blue towards cyan.
            const double c[3] = {0.55, 0.75 + 0.05 * i, 0.95};
            FillGem(cr, c, 250 - h, 250);
            // FillGem leaves its path in place; without this the next crystal would also fill this
            // one again with its own gradient.
            cairo_new_path(cr);
        }
    }
    return canvas;
}

// The picture table holds functions that take just a height, so these templates bake the other
// arguments in at compile time, one function per picture.
template <int Look> ArtCanvas DirtOf(int height) { return Dirt(height, Look); }
template <int Side, int Kind> ArtCanvas WallOf(int height) { return WallEdge(height, Side, Kind); }
// More nuggets means smaller ones: counts of 1, 3 and 5 give radii of 26, 18 and 10.
template <int Count> ArtCanvas GoldOf(int height) { return GoldGroup(height, Count, 30 - Count * 4, 40u + Count); }
template <int Grade, int Look> ArtCanvas QuestNuggetOf(int height)
{
    // Grades 1 to 5 give 1, 2, 3, 4 and again 4 nuggets with radii of 31, 28, 25, 22 and 19. The
    // look changes nothing but the seed; since grades lie 7 seeds apart and looks run from 1 to 3,
    // no two pictures share one.
    return GoldGroup(height, std::min(Grade, 4), 34 - Grade * 3, 60u + Grade * 7u + Look);
}
template <int N> ArtCanvas FlyingNuggetOf(int height) { return FlyingNugget(height, 500u + N * 13u); }
template <int Kind> ArtCanvas DiamondOf(int height) { return Diamond(height, Kind); }
template <int Kind> ArtCanvas DiamondDirtOf(int height) { return DiamondDirt(height, Kind); }
// Facets and shards count from 0 here, while their file names count from 1.
template <int Kind, int Facet> ArtCanvas FacetOf(int height) { return DiamondFacet(height, Kind, Facet); }
template <int Kind, int Shard> ArtCanvas ShardOf(int height) { return DiamondShard(height, Kind, Shard); }
template <Relic R, int Size> ArtCanvas RelicOf(int height) { return RelicImage(height, R, Size); }
template <int N> ArtCanvas LayoutOf(int height) { return LayoutPiece(height, N); }

// The grass on the first tile of a column: a strip along its top, and its
// ends where the ground stops beside it.
ArtCanvas Grass(int height, int part)
{
    ArtCanvas canvas = DesignCanvas(kCell, kCell, height);
    cairo_t* cr = canvas.Cr();
    ArtGrain grain(88u + static_cast<std::uint32_t>(part));
    // Part 0 covers the full width, part 1 the left 20 units and part 2 the right 20, from 108 to
    // 128.
    const double from = part == 2 ? kCell - 20 : 0;
    const double to = part == 1 ? 20 : kCell;
    // One blade every 3 units, 43 over the full width and 7 on an end piece. Blades stand on y =
    // 14, rise to between 2 and 8 and lean by up to 3 units.
    for (double x = from; x < to; x += 3) {
        cairo_move_to(cr, x, 14);
        cairo_line_to(cr, x + (grain.Next() - 0.5) * 6, 2 + grain.Next() * 6);
    }
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.35, 0.62, 0.2);
    // The blades are separate subpaths of one path, so a single stroke draws them together.
    cairo_stroke(cr);
    return canvas;
}

template <int Part> ArtCanvas GrassOf(int height) { return Grass(height, Part); }

// A clear, pale square standing on its corner. Half its diagonal is 30 * 1.41 = 42 units, so it
// fits in the half cell of 64.
ArtCanvas BuriedHypercube(int height)
{
    ArtCanvas canvas = DesignCanvas(kCell, kCell, height);
    cairo_t* cr = canvas.Cr();
    cairo_translate(cr, 64, 64);
    cairo_rotate(cr, kPi / 4);
    cairo_rectangle(cr, -30, -30, 60, 60);
    // The gradient runs between two opposite corners in turned coordinates; after the 45-degree
    // turn these are the top and the bottom, so the light comes from above.
    cairo_pattern_t* shine = cairo_pattern_create_linear(-30, -30, 30, 30);
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(shine, 1, 0.5, 0.55, 0.7, 0.6);
    cairo_set_source(cr, shine);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shine);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.2, 0.2, 0.3, 0.8);
    cairo_stroke(cr);
    return canvas;
}

} // namespace

// Adds the pictures to the end of the list and leaves the entries already there untouched. Nothing
// is rendered here; the list receives names paired with the functions that draw them.
void AppendDigArt(std::vector<ArtImage>& images)
{
    // A new picture needs a row here, with its drawing choices given as template arguments. The
    // walls have a shadow for the left, right and bottom sides; the top has none.
    const std::vector<ArtImage> dig = {
        {"quest/dig/center_full.png", CenterFull},
        {"quest/dig/center_left.png", WallOf<0, 0>},
        {"quest/dig/center_right.png", WallOf<1, 0>},
        {"quest/dig/center_top.png", WallOf<2, 0>},
        {"quest/dig/center_bottom.png", WallOf<3, 0>},
        {"quest/dig/center_left_highlight.png", WallOf<0, 1>},
        {"quest/dig/center_right_highlight.png", WallOf<1, 1>},
        {"quest/dig/center_top_highlight.png", WallOf<2, 1>},
        {"quest/dig/center_bottom_highlight.png", WallOf<3, 1>},
        {"quest/dig/center_left_shadow.png", WallOf<0, 2>},
        {"quest/dig/center_right_shadow.png", WallOf<1, 2>},
        {"quest/dig/center_bottom_shadow.png", WallOf<3, 2>},
        {"quest/dig/pebbles1.png", DirtOf<0>},
        {"quest/dig/pebbles2.png", DirtOf<1>},
        {"quest/dig/pebbles3.png", DirtOf<2>},
        {"quest/dig/str1.png", DirtOf<3>},
        {"quest/dig/str2.png", DirtOf<4>},
        {"quest/dig/str3.png", DirtOf<5>},
        {"quest/dig/str4.png", DirtOf<6>},
        {"quest/dig/goldgroup1.png", GoldOf<1>},
        {"quest/dig/goldgroup2.png", GoldOf<3>},
        {"quest/dig/goldgroup3.png", GoldOf<5>},
        {"quest/dig/nugget1_1.png", QuestNuggetOf<1, 1>},
        {"quest/dig/nugget1_2.png", QuestNuggetOf<1, 2>},
        {"quest/dig/nugget1_3.png", QuestNuggetOf<1, 3>},
        {"quest/dig/nugget2_1.png", QuestNuggetOf<2, 1>},
        {"quest/dig/nugget2_2.png", QuestNuggetOf<2, 2>},
        {"quest/dig/nugget2_3.png", QuestNuggetOf<2, 3>},
        {"quest/dig/nugget3_1.png", QuestNuggetOf<3, 1>},
        {"quest/dig/nugget3_2.png", QuestNuggetOf<3, 2>},
        {"quest/dig/nugget3_3.png", QuestNuggetOf<3, 3>},
        {"quest/dig/nugget4_1.png", QuestNuggetOf<4, 1>},
        {"quest/dig/nugget4_2.png", QuestNuggetOf<4, 2>},
        {"quest/dig/nugget4_3.png", QuestNuggetOf<4, 3>},
        {"quest/dig/nugget5_1.png", QuestNuggetOf<5, 1>},
        {"quest/dig/nugget5_2.png", QuestNuggetOf<5, 2>},
        {"quest/dig/nugget5_3.png", QuestNuggetOf<5, 3>},
        {"quest/dig/nugget1part.png", FlyingNuggetOf<1>},
        {"quest/dig/nugget2part.png", FlyingNuggetOf<2>},
        {"quest/dig/nugget3part.png", FlyingNuggetOf<3>},
        {"quest/dig/nugget4part.png", FlyingNuggetOf<4>},
        {"quest/dig/nugget5part.png", FlyingNuggetOf<5>},
        {"quest/dig/nugget6part.png", FlyingNuggetOf<6>},
        {"quest/dig/nugget7part.png", FlyingNuggetOf<7>},
        {"quest/dig/nugget8part.png", FlyingNuggetOf<8>},
        {"quest/dig/nugget9part.png", FlyingNuggetOf<9>},
        {"quest/dig/grass.png", GrassOf<0>},
        {"quest/dig/grass_left.png", GrassOf<1>},
        {"quest/dig/grass_right.png", GrassOf<2>},
        {"quest/dig/hypercube.png", BuriedHypercube},
        {"quest/dig/diamondpart.png", Sparkle},
        {"quest/dig/streak.png", Streak},
        {"quest/dig/pile_marker.png", Marker},
        {"quest/wallrocks_small_brown.png", BrownRocks},
        {"quest/dig/back_wall.png", ShaftWall},
        {"quest/dig/drill_cover.png", DrillCover},
        {"quest/dig/item_dmgem.png", RelicOf<Relic::Gem, 0>},
        {"quest/dig/item_dmgem_big.png", RelicOf<Relic::Gem, 1>},
        {"quest/dig/item_dmgem_big_glow.png", RelicOf<Relic::Gem, 2>},
        {"quest/dig/item_idol.png", RelicOf<Relic::Idol, 0>},
        {"quest/dig/item_idol_big.png", RelicOf<Relic::Idol, 1>},
        {"quest/dig/item_idol_big_glow.png", RelicOf<Relic::Idol, 2>},
        {"quest/dig/item_crown.png", RelicOf<Relic::Crown, 0>},
        {"quest/dig/item_crown_big.png", RelicOf<Relic::Crown, 1>},
        {"quest/dig/item_crown_big_glow.png", RelicOf<Relic::Crown, 2>},
        {"quest/dig/item_amulet.png", RelicOf<Relic::Amulet, 0>},
        {"quest/dig/item_amulet_big.png", RelicOf<Relic::Amulet, 1>},
        {"quest/dig/item_amulet_big_glow.png", RelicOf<Relic::Amulet, 2>},
        {"quest/dig/item_chalice.png", RelicOf<Relic::Chalice, 0>},
        {"quest/dig/item_chalice_big.png", RelicOf<Relic::Chalice, 1>},
        {"quest/dig/item_chalice_big_glow.png", RelicOf<Relic::Chalice, 2>},
        {"quest/dig/item_mask.png", RelicOf<Relic::Mask, 0>},
        {"quest/dig/item_mask_big.png", RelicOf<Relic::Mask, 1>},
        {"quest/dig/item_mask_big_glow.png", RelicOf<Relic::Mask, 2>},
        {"quest/dig/layout_1.png", LayoutOf<0>},
        {"quest/dig/layout_2.png", LayoutOf<1>},
        {"quest/dig/layout_3.png", LayoutOf<2>},
        {"quest/dig/layout_4.png", LayoutOf<3>},
        {"quest/dig/layout_5.png", LayoutOf<4>},
        {"quest/dig/layout_6.png", LayoutOf<5>},
        {"quest/dig/layout_7.png", LayoutOf<6>},
        {"quest/dig/layout_8.png", LayoutOf<7>},
        {"quest/dig/layout_9.png", LayoutOf<8>},
        {"quest/dig/layout_10.png", LayoutOf<9>},
        {"quest/dig/layout_11.png", LayoutOf<10>},
        {"quest/dig/layout_12.png", LayoutOf<11>},
    };
    images.insert(images.end(), dig.begin(), dig.end());
    // The table is static, so it is built on the first pass and reused after that. Its rows follow
    // the kinds in order, holding the whole gem, its dirt, three facets and three shards.
    for (int kind = 1; kind <= 4; ++kind) {
        // Templates need constants: one row per kind, picked here.
        static const ArtImage kKinds[4][8] = {
            {{"quest/dig/diamond1.png", DiamondOf<1>}, {"quest/dig/diamond1_dirt.png", DiamondDirtOf<1>},
             {"quest/dig/diamond1_1.png", FacetOf<1, 0>}, {"quest/dig/diamond1_2.png", FacetOf<1, 1>},
             {"quest/dig/diamond1_3.png", FacetOf<1, 2>}, {"quest/dig/diamond1_part1.png", ShardOf<1, 0>},
             {"quest/dig/diamond1_part2.png", ShardOf<1, 1>}, {"quest/dig/diamond1_part3.png", ShardOf<1, 2>}},
            {{"quest/dig/diamond2.png", DiamondOf<2>}, {"quest/dig/diamond2_dirt.png", DiamondDirtOf<2>},
             {"quest/dig/diamond2_1.png", FacetOf<2, 0>}, {"quest/dig/diamond2_2.png", FacetOf<2, 1>},
             {"quest/dig/diamond2_3.png", FacetOf<2, 2>}, {"quest/dig/diamond2_part1.png", ShardOf<2, 0>},
             {"quest/dig/diamond2_part2.png", ShardOf<2, 1>}, {"quest/dig/diamond2_part3.png", ShardOf<2, 2>}},
            {{"quest/dig/diamond3.png", DiamondOf<3>}, {"quest/dig/diamond3_dirt.png", DiamondDirtOf<3>},
             {"quest/dig/diamond3_1.png", FacetOf<3, 0>}, {"quest/dig/diamond3_2.png", FacetOf<3, 1>},
             {"quest/dig/diamond3_3.png", FacetOf<3, 2>}, {"quest/dig/diamond3_part1.png", ShardOf<3, 0>},
             {"quest/dig/diamond3_part2.png", ShardOf<3, 1>}, {"quest/dig/diamond3_part3.png", ShardOf<3, 2>}},
            {{"quest/dig/diamond4.png", DiamondOf<4>}, {"quest/dig/diamond4_dirt.png", DiamondDirtOf<4>},
             {"quest/dig/diamond4_1.png", FacetOf<4, 0>}, {"quest/dig/diamond4_2.png", FacetOf<4, 1>},
             {"quest/dig/diamond4_3.png", FacetOf<4, 2>}, {"quest/dig/diamond4_part1.png", ShardOf<4, 0>},
             {"quest/dig/diamond4_part2.png", ShardOf<4, 1>}, {"quest/dig/diamond4_part3.png", ShardOf<4, 2>}},
        };
        // Kind 1 is row 0. Iterating over the row itself keeps the count right if its length
        // changes.
        images.insert(images.end(), std::begin(kKinds[kind - 1]), std::end(kKinds[kind - 1]));
    }
}

} // namespace Gliv::Tools
