/*
 * Paints the parts of the lightning board's panel with cairo and assembles them into four
 * animations that share one set of states. Each part is a function returning a texture. The
 * exported functions place the textures as layers, give each layer a look for every state through
 * Steady or Charged, and hand the list to StateAnim, which writes one run of frames per state,
 * blending from the look of the state before. Positions are kept as screen coordinates; a
 * picture's own margin is subtracted when it is placed. The State values index both the segment
 * table and the looks, so their order is shared by everything here.
 */
#include "tools/media/MediaLightningPanel.h"

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/media/MediaSegmentedAnim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace Gliv::Media {

namespace {

// The board's states, in the order of the segments.
enum State { kUnpowered, kPulse1, kPulse2, kPulse3, kPulse4, kPulse5, kEnergize, kDeath, kStateCount };

// Label and length of one state's run of frames. At the 30 frames a second set in StateAnim, 16
// frames last a little over half a second and 30 last one second.
struct Segment {
    const char* mLabel;
    int mFrames;
};

// Indexed by State, so the rows must keep the order of the enum. A new state needs a row here and
// a look in Steady or Charged; without a look it shows plain white at normal size.
constexpr Segment kSegments[kStateCount] = {
    {"unpowered", 8}, {"pulse1", 16}, {"pulse2", 16}, {"pulse3", 16},
    {"pulse4", 16},   {"pulse5", 16}, {"energize", 24}, {"death", 30},
};

// How a layer looks at the end of a state, and, for the states that flash,
// a third of the way through it.
struct Look {
    Color mEnd = Color::White;
    // When false, mFlash is ignored and the colour goes straight to mEnd.
    bool mFlashes = false;
    Color mFlash = Color::White;
    // Scale about the layer's centre, reached half-way through the state.
    float mSwell = 1.0f;
};

// One picture of an animation, placed and lit. The exported functions fill it by position, so a
// member added in the middle shifts their values. Its index in the layer list becomes its object
// number.
struct Layer {
    std::string mName;
    Texture mImage;
    // Top-left in the animation's space (design units).
    float mX = 0.0f;
    float mY = 0.0f;
    bool mAdditive = false;
    bool mFlipX = false;
    bool mFlipY = false;
    std::array<Look, kStateCount> mLooks;
};

// A picture painted in design units at the 1200-line art height.
Texture Picture(const std::string& fileName, int width, int height, const std::function<void(Tools::ArtCanvas&)>& paint)
{
    // StateAnim later takes the texture's width and height as design units when it scales and
    // mirrors, so this relies on one pixel standing for one unit.
    Tools::ArtCanvas canvas = Tools::DesignCanvas(width, height, 1200);
    paint(canvas);
    return FromCanvas(fileName, canvas);
}

void SetRgba(cairo_t* cr, double r, double g, double b, double a) { cairo_set_source_rgba(cr, r, g, b, a); }

// Brushed dark metal, lit from above, for the plate, the frame and collars.
cairo_pattern_t* MetalGradient(double y0, double y1)
{
    // The caller owns the returned pattern and must destroy it. It may do so right after
    // cairo_set_source, because the context holds its own reference. The two y values are in the
    // coordinates of the picture being painted.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.42, 0.40, 0.52);
    cairo_pattern_add_color_stop_rgb(p, 0.18, 0.24, 0.22, 0.32);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.15, 0.14, 0.22);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.28, 0.26, 0.36);
    return p;
}

void Rivet(cairo_t* cr, double x, double y, double r)
{
    // The inner circle lies up and to the left of the centre by 0.4 of the radius, so the
    // highlight matches light from that side.
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.4, y - r * 0.4, r * 0.1, x, y, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.9, 0.88, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.45, 0.42, 0.55);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.12, 0.1, 0.16);
    // cairo_arc would join a line to a path still open, so callers must have filled or stroked
    // theirs first. The fill below clears this one again, which lets rivets be drawn in a row.
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// --- Screen layout (design units, before the panel's shift) ---------------

// The board, under the frame.
constexpr double kBoardLeft = 523;
constexpr double kBoardTop = 130;
constexpr double kBoardSize = 1024;
// The board covers x 523 to 1547 and y 130 to 1154. With a rim of 24 the frame reaches 499 to 1571
// and 106 to 1178, still within the 1600 by 1200 screen.
constexpr double kFrameRim = 24;
// The tube: the gem sinks into it and its time is written on it.
constexpr double kTubeLeft = 131;
// With its left side at 131 and a width of 110 the tube is centred on x = 186, the number used
// directly for the collars and the gem. Moving the tube means changing those as well.
constexpr double kTubeTop = 290;
constexpr double kTubeWidth = 110;
constexpr double kTubeHeight = 322;
// The plate behind the score and the tube.
constexpr double kPlateLeft = 30;
constexpr double kPlateTop = 128;
constexpr int kPlateWidth = 424;
// The plate ends at x = 454 and y = 628, which leaves a gap to the frame at 499 and encloses the
// tube, whose foot is at 612.
constexpr int kPlateHeight = 500;

// The plate: dark metal with a recessed window for the score, the tube's
// well of dark glass, and the socket where collected time arrives.
Texture Plate()
{
    return Picture("panel_plate.png", kPlateWidth, kPlateHeight, [](Tools::ArtCanvas& canvas) {
        cairo_t* cr = canvas.Cr();
        Tools::RoundedRectPath(cr, 4, 4, kPlateWidth - 8, kPlateHeight - 8, 36);
        cairo_pattern_t* metal = MetalGradient(0, kPlateHeight);
        cairo_set_source(cr, metal);
        // Keeps the path, so the stroke below can outline the same shape. A plain fill would clear
        // it and the stroke would draw nothing.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(metal);
        SetRgba(cr, 0.62, 0.58, 0.78, 1);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        Tools::RoundedRectPath(cr, 12, 12, kPlateWidth - 24, kPlateHeight - 24, 30);
        SetRgba(cr, 0.05, 0.04, 0.08, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The score window, centred on the score (242, 210).
        const double sx = 92 - kPlateLeft;
        // Subtracting the plate's corner turns screen coordinates into the picture's own: 92 - 30
        // = 62 and 165 - 128 = 37. The well and the socket are placed the same way.
        const double sy = 165 - kPlateTop;
        Tools::RoundedRectPath(cr, sx, sy, 300, 90, 22);
        cairo_pattern_t* window = cairo_pattern_create_linear(0, sy, 0, sy + 90);
        cairo_pattern_add_color_stop_rgb(window, 0, 0.01, 0.01, 0.03);
        cairo_pattern_add_color_stop_rgb(window, 1, 0.07, 0.05, 0.12);
        cairo_set_source(cr, window);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(window);
        SetRgba(cr, 0.5, 0.46, 0.66, 1);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The tube's well: dark glass, a little blue towards its walls.
        const double tx = kTubeLeft - kPlateLeft;
        const double ty = kTubeTop - kPlateTop;
        // A dark surround, 8 units wider on each side, goes down first and the glass is painted
        // over its middle, which leaves a rim around the well.
        Tools::RoundedRectPath(cr, tx - 8, ty - 8, kTubeWidth + 16, kTubeHeight + 16, 34);
        SetRgba(cr, 0.03, 0.02, 0.05, 1);
        cairo_fill(cr);
        Tools::RoundedRectPath(cr, tx, ty, kTubeWidth, kTubeHeight, 28);
        cairo_pattern_t* glass = cairo_pattern_create_linear(tx, 0, tx + kTubeWidth, 0);
        cairo_pattern_add_color_stop_rgb(glass, 0, 0.1, 0.14, 0.3);
        cairo_pattern_add_color_stop_rgb(glass, 0.3, 0.02, 0.03, 0.08);
        cairo_pattern_add_color_stop_rgb(glass, 0.7, 0.02, 0.03, 0.08);
        cairo_pattern_add_color_stop_rgb(glass, 1, 0.08, 0.1, 0.24);
        cairo_set_source(cr, glass);
        cairo_fill(cr);
        cairo_pattern_destroy(glass);
        // Faint marks up the well.
        SetRgba(cr, 0.45, 0.55, 0.9, 0.25);
        cairo_set_line_width(cr, 2);
        // Seven marks split the height into eight parts of 40.25 units. Even ones are 24 long and
        // odd ones 12. They are gathered in one path and drawn by the single stroke after the
        // loop.
        for (int i = 1; i < 8; ++i) {
            const double y = ty + kTubeHeight * i / 8.0;
            cairo_move_to(cr, tx + 10, y);
            cairo_line_to(cr, tx + (i % 2 == 0 ? 34 : 22), y);
        }
        cairo_stroke(cr);
        // The socket on the tube's right, where collected time flies in.
        const double cx = 262 - kPlateLeft;
        const double cy = 430 - kPlateTop;
        // Its left side is at 206 in the picture while the tube's right wall is at 211, so the
        // socket overlaps the wall and looks attached. It has to be painted after the glass for
        // that.
        Tools::RoundedRectPath(cr, cx - 26, cy - 22, 52, 44, 12);
        cairo_pattern_t* socket = MetalGradient(cy - 22, cy + 22);
        cairo_set_source(cr, socket);
        cairo_fill(cr);
        cairo_pattern_destroy(socket);
        cairo_arc(cr, cx, cy, 12, 0, 2 * kPi);
        SetRgba(cr, 0.02, 0.02, 0.05, 1);
        cairo_fill(cr);
        // The two loops put one rivet in each corner, 22 units in from both edges.
        for (double x : {22.0, kPlateWidth - 22.0})
            for (double y : {22.0, kPlateHeight - 22.0})
                Rivet(cr, x, y, 7);
    });
}

// The board's frame: a rim of metal just outside its edge.
Texture BoardFrame()
{
    constexpr int size = static_cast<int>(kBoardSize + 2 * kFrameRim);
    return Picture("board_frame.png", size, size, [](Tools::ArtCanvas& canvas) {
        cairo_t* cr = canvas.Cr();
        // Under this rule the area inside both shapes counts as outside, so the inner rectangle
        // becomes a hole and the board below shows through. With the winding rule it could be
        // filled over.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        Tools::RoundedRectPath(cr, 0, 0, size, size, 18);
        cairo_rectangle(cr, kFrameRim, kFrameRim, kBoardSize, kBoardSize);
        cairo_pattern_t* metal = MetalGradient(0, size);
        cairo_set_source(cr, metal);
        cairo_fill(cr);
        cairo_pattern_destroy(metal);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // Inset by half the line width of 3, so the stroke reaches exactly to the picture's border
        // and isn't cut.
        Tools::RoundedRectPath(cr, 1.5, 1.5, size - 3, size - 3, 17);
        SetRgba(cr, 0.62, 0.58, 0.78, 1);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The line is still 3 wide, so a path 1.5 outside the board covers the 3 units next to its
        // edge and doesn't reach into the hole.
        cairo_rectangle(cr, kFrameRim - 1.5, kFrameRim - 1.5, kBoardSize + 3, kBoardSize + 3);
        SetRgba(cr, 0.04, 0.03, 0.07, 1);
        cairo_stroke(cr);
    });
}

// Light along the board's edge; white, so each state tints it.
constexpr double kGlowMargin = 40;
Texture FrameGlow()
{
    // The picture is the board plus 40 units on each side, 1104 in all. Whoever places it must
    // subtract the same margin for the light to line up with the board.
    constexpr int size = static_cast<int>(kBoardSize + 2 * kGlowMargin);
    return Picture("frame_glow.png", size, size, [](Tools::ArtCanvas& canvas) {
        cairo_t* cr = canvas.Cr();
        // Runs 8 units outside the board. With a width of 10 the band covers 3 to 13 units from
        // the edge, which leaves 27 units of margin for the blur to spread into.
        cairo_rectangle(cr, kGlowMargin - 8, kGlowMargin - 8, kBoardSize + 16, kBoardSize + 16);
        SetRgba(cr, 1, 1, 1, 1);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
        // Softens what is on the canvas so far. The thin line drawn afterwards stays sharp and
        // gives the glow a bright core.
        canvas.Blur(12);
        cairo_rectangle(cr, kGlowMargin - 8, kGlowMargin - 8, kBoardSize + 16, kBoardSize + 16);
        SetRgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
}

// A soft column of light filling the tube; white, tinted by the states.
Texture TubeLight(const std::string& fileName, double strength)
{
    // The 40 extra units are a margin of 20 on each side for the blur, giving 150 by 362. The
    // layers that use this picture are placed 20 up and left of the tube to make up for it.
    constexpr int width = static_cast<int>(kTubeWidth + 40);
    constexpr int height = static_cast<int>(kTubeHeight + 40);
    return Picture(fileName, width, height, [strength](Tools::ArtCanvas& canvas) {
        cairo_t* cr = canvas.Cr();
        Tools::RoundedRectPath(cr, 20, 20, kTubeWidth, kTubeHeight, 28);
        cairo_pattern_t* column = cairo_pattern_create_linear(20, 0, 20 + kTubeWidth, 0);
        // The light is strongest at the walls and weak in the middle, like a lit glass cylinder.
        // For a strength of 0.6 the alphas are 0.54 and 0.18.
        cairo_pattern_add_color_stop_rgba(column, 0, 1, 1, 1, 0.9 * strength);
        cairo_pattern_add_color_stop_rgba(column, 0.35, 1, 1, 1, 0.3 * strength);
        cairo_pattern_add_color_stop_rgba(column, 0.65, 1, 1, 1, 0.3 * strength);
        cairo_pattern_add_color_stop_rgba(column, 1, 1, 1, 1, 0.9 * strength);
        cairo_set_source(cr, column);
        cairo_fill(cr);
        cairo_pattern_destroy(column);
        canvas.Blur(8);
    });
}

// The tube's glass in front of its contents: edges and two streaks of
// reflected light, clear in the middle so the stored time reads through.
Texture TubeGlass()
{
    return Picture("tube_glass.png", static_cast<int>(kTubeWidth), static_cast<int>(kTubeHeight),
                   [](Tools::ArtCanvas& canvas) {
                       cairo_t* cr = canvas.Cr();
                       Tools::RoundedRectPath(cr, 2, 2, kTubeWidth - 4, kTubeHeight - 4, 26);
                       SetRgba(cr, 0.7, 0.75, 0.95, 0.9);
                       cairo_set_line_width(cr, 4);
                       cairo_stroke(cr);
                       cairo_pattern_t* streak = cairo_pattern_create_linear(0, 20, 0, kTubeHeight - 20);
                       cairo_pattern_add_color_stop_rgba(streak, 0, 1, 1, 1, 0.05);
                       cairo_pattern_add_color_stop_rgba(streak, 0.3, 1, 1, 1, 0.45);
                       cairo_pattern_add_color_stop_rgba(streak, 1, 1, 1, 1, 0.08);
                       Tools::RoundedRectPath(cr, 14, 24, 10, kTubeHeight - 48, 5);
                       cairo_set_source(cr, streak);
                       cairo_fill(cr);
                       cairo_pattern_destroy(streak);
                       // The right-hand reflection is narrower and fainter than the left one, in
                       // keeping with light that comes from the left.
                       Tools::RoundedRectPath(cr, kTubeWidth - 20, 40, 4, kTubeHeight - 80, 2);
                       SetRgba(cr, 1, 1, 1, 0.18);
                       cairo_fill(cr);
                   });
}

// Metal collars over the ends of the tube.
constexpr int kCollarWidth = 160;
constexpr double kCollarTop = 264;
// This is the upper side of the lower collar, so the pair spans 596 + 40 - 264 = 372 units. The
// upper collar covers 264 to 304 and the lower 596 to 636, which hides the tube's ends at 290 and
// 612.
constexpr double kCollarBottom = 596;
constexpr double kCollarHeight = 40;
Texture TubeCollars()
{
    constexpr int height = static_cast<int>(kCollarBottom + kCollarHeight - kCollarTop);
    return Picture("tube_collars.png", kCollarWidth, height, [](Tools::ArtCanvas& canvas) {
        cairo_t* cr = canvas.Cr();
        // Paints both collars into one picture, at y 0 and 332, so a single layer moves and tints
        // them together.
        for (double y : {0.0, height - kCollarHeight}) {
            Tools::RoundedRectPath(cr, 2, y + 2, kCollarWidth - 4, kCollarHeight - 4, 12);
            cairo_pattern_t* metal = cairo_pattern_create_linear(0, y, 0, y + kCollarHeight);
            cairo_pattern_add_color_stop_rgb(metal, 0, 0.7, 0.68, 0.82);
            cairo_pattern_add_color_stop_rgb(metal, 0.35, 0.36, 0.34, 0.46);
            cairo_pattern_add_color_stop_rgb(metal, 1, 0.16, 0.15, 0.22);
            cairo_set_source(cr, metal);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(metal);
            SetRgba(cr, 0.05, 0.04, 0.08, 1);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            for (double x : {16.0, kCollarWidth - 16.0})
                Rivet(cr, x, y + kCollarHeight / 2, 6);
        }
    });
}

// The electrode the bar over the board starts from.
constexpr double kBarCapLeft = 430;
// The cap is 72 by 82, and its core is centred at (36, 41). LightningPanelTube repeats these two
// numbers to place the glow, so both places must change together.
constexpr double kBarCapTop = 34;
Texture BarCap()
{
    return Picture("bar_cap.png", 72, 82, [](Tools::ArtCanvas& canvas) {
        cairo_t* cr = canvas.Cr();
        Tools::RoundedRectPath(cr, 3, 3, 66, 76, 20);
        cairo_pattern_t* metal = MetalGradient(0, 82);
        cairo_set_source(cr, metal);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(metal);
        SetRgba(cr, 0.62, 0.58, 0.78, 1);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_pattern_t* core = cairo_pattern_create_radial(36, 41, 2, 36, 41, 20);
        cairo_pattern_add_color_stop_rgb(core, 0, 0.9, 0.95, 1);
        cairo_pattern_add_color_stop_rgb(core, 0.5, 0.35, 0.5, 0.9);
        cairo_pattern_add_color_stop_rgb(core, 1, 0.05, 0.06, 0.15);
        cairo_arc(cr, 36, 41, 18, 0, 2 * kPi);
        cairo_set_source(cr, core);
        cairo_fill(cr);
        cairo_pattern_destroy(core);
    });
}

// A soft ball of light for the electrode's core; white, tinted by the states.
Texture CoreGlow()
{
    return Picture("core_glow.png", 96, 96, [](Tools::ArtCanvas& canvas) {
        cairo_t* cr = canvas.Cr();
        // The light fades out at radius 46, just inside the half size of 48. Beyond the last stop
        // a radial pattern goes on with that stop's colour, here fully clear, so painting the
        // whole canvas leaves no visible square.
        cairo_pattern_t* glow = cairo_pattern_create_radial(48, 48, 0, 48, 48, 46);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(glow, 0.3, 1, 1, 1, 0.5);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    });
}

// An L-shaped clamp over a corner of the board's frame, drawn for the top
// left corner; the others are its mirror images.
constexpr int kClampSize = 84;
Texture Clamp()
{
    return Picture("frame_clamp.png", kClampSize, kClampSize, [](Tools::ArtCanvas& canvas) {
        cairo_t* cr = canvas.Cr();
        // Follows the outline clockwise from the left side: round the outer corner, along the top
        // arm, back through the inner corner at (30, 30) and down the left arm. Both arms are 26
        // thick with slanted ends. The mirrored copies also mirror the shading, so each is
        // brightest at its outer corner.
        cairo_move_to(cr, 4, 14);
        cairo_arc(cr, 14, 14, 10, kPi, 1.5 * kPi);
        cairo_line_to(cr, kClampSize - 6, 4);
        cairo_line_to(cr, kClampSize - 16, 30);
        cairo_line_to(cr, 30, 30);
        cairo_line_to(cr, 30, kClampSize - 16);
        cairo_line_to(cr, 4, kClampSize - 6);
        cairo_close_path(cr);
        cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, kClampSize, kClampSize);
        cairo_pattern_add_color_stop_rgb(metal, 0, 0.85, 0.82, 0.95);
        cairo_pattern_add_color_stop_rgb(metal, 0.5, 0.42, 0.4, 0.55);
        cairo_pattern_add_color_stop_rgb(metal, 1, 0.2, 0.18, 0.28);
        cairo_set_source(cr, metal);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(metal);
        SetRgba(cr, 0.06, 0.05, 0.1, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        Rivet(cr, 17, 17, 6);
    });
}

// The big cut crystal: a tall hexagonal stone with a pointed foot, pale so
// that the states colour it.
constexpr int kGemWidth = 96;
constexpr int kGemHeight = 128;
Texture MegaGem()
{
    return Picture("gem_mega.png", kGemWidth, kGemHeight, [](Tools::ArtCanvas& canvas) {
        cairo_t* cr = canvas.Cr();
        const double w = kGemWidth;
        const double h = kGemHeight;
        // Facets: left, middle and right faces of the body, then the foot.
        struct Facet {
            // Up to four corners as x, y pairs. count says how many are used, so the triangles of
            // the foot fill their last pair with zeros that are never read.
            double points[8];
            int count;
            double light;
        };
        // For a size of 96 by 128 the body runs from y 8 to 84 in the middle and 22 to 76 at the
        // sides, and the three foot faces meet at (48, 124). Neighbours share their corner points,
        // so no gaps show. The light falls from left to right, 0.95 to 0.55 on the body and 0.7 to
        // 0.4 on the foot.
        const Facet facets[] = {
            {{8, 22, 30, 8, 30, h - 44, 8, h - 52}, 4, 0.95},
            {{30, 8, w - 30, 8, w - 30, h - 44, 30, h - 44}, 4, 0.8},
            {{w - 30, 8, w - 8, 22, w - 8, h - 52, w - 30, h - 44}, 4, 0.55},
            {{8, h - 52, 30, h - 44, w / 2, h - 4, 0, 0}, 3, 0.7},
            {{30, h - 44, w - 30, h - 44, w / 2, h - 4, 0, 0}, 3, 0.6},
            {{w - 30, h - 44, w - 8, h - 52, w / 2, h - 4, 0, 0}, 3, 0.4},
        };
        for (const Facet& facet : facets) {
            cairo_move_to(cr, facet.points[0], facet.points[1]);
            for (int i = 1; i < facet.count; ++i)
                cairo_line_to(cr, facet.points[2 * i], facet.points[2 * i + 1]);
            cairo_close_path(cr);
            // Blue is raised by 8 percent for a cool tint and capped, since 0.95 would otherwise
            // become 1.026.
            SetRgba(cr, facet.light, facet.light, std::min(1.0, facet.light * 1.08), 0.95);
            cairo_fill_preserve(cr);
            SetRgba(cr, 1, 1, 1, 0.5);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        // A glint on the upper left face.
        cairo_move_to(cr, 14, 30);
        cairo_line_to(cr, 22, 24);
        cairo_line_to(cr, 22, 60);
        cairo_line_to(cr, 14, 64);
        cairo_close_path(cr);
        SetRgba(cr, 1, 1, 1, 0.8);
        cairo_fill(cr);
    });
}

// --- States ------------------------------------------------------------------

// The same look in every state but death, which darkens it to a red-brown.
std::array<Look, kStateCount> Steady(int deathShade = 150)
{
    // The other states keep the default look: white, no flash and no swell, which leaves the
    // picture's own colours as painted.
    std::array<Look, kStateCount> looks{};
    // Integer arithmetic: the default of 150 gives (150, 112, 112). A lower shade makes the part
    // darker at time up, as for the clamps with 120, and a higher one keeps it lighter, as for the
    // glass with 200.
    looks[kDeath].mEnd = Color(deathShade, deathShade * 3 / 4, deathShade * 3 / 4);
    looks[kDeath].mFlashes = true;
    looks[kDeath].mFlash = Color(255, 150, 130);
    return looks;
}

// A light whose colour and strength climb with the stored time, flashes
// gold as a round begins and burns out red at time up.
std::array<Look, kStateCount> Charged(int unpoweredAlpha, float swell)
{
    std::array<Look, kStateCount> looks{};
    looks[kUnpowered].mEnd = Color(70, 100, 200, unpoweredAlpha);
    // One entry for each of the five pulse states, from deep blue to almost white. The loop below
    // relies on that count and on the pulse states being consecutive in the enum.
    const Color pulses[] = {Color(90, 150, 255), Color(100, 175, 255), Color(120, 195, 255), Color(160, 215, 255),
                            Color(200, 235, 255)};
    for (int level = 0; level < 5; ++level) {
        Look& look = looks[kPulse1 + level];
        look.mEnd = pulses[level];
        // Climbs in sixths from the unpowered alpha towards 255. Starting from 90, the first pulse
        // ends at 90 + 27 = 117 and the fifth at 90 + 137 = 227, so full strength is left to the
        // flashes.
        look.mEnd.mAlpha = unpoweredAlpha + (255 - unpoweredAlpha) * (level + 1) / 6;
        look.mFlashes = true;
        look.mFlash = Color(230, 245, 255, 255);
        look.mSwell = swell;
    }
    // Passes through white and settles on gold. The alpha is at least 170, so a light that is
    // faint when unpowered is still clearly lit here; for the gem, which starts from 200, it stays
    // 200.
    looks[kEnergize].mEnd = Color(255, 220, 150, std::max(unpoweredAlpha, 170));
    looks[kEnergize].mFlashes = true;
    looks[kEnergize].mFlash = Color(255, 255, 255, 255);
    // Squared, so this state swells more than a pulse does: 1.25 becomes about 1.56. A swell of 1
    // stays 1 and the part keeps its size.
    looks[kEnergize].mSwell = swell * swell;
    looks[kDeath].mEnd = Color(140, 20, 10, unpoweredAlpha / 2);
    looks[kDeath].mFlashes = true;
    looks[kDeath].mFlash = Color(255, 60, 40, 255);
    return looks;
}

Color Mix(const Color& a, const Color& b, float t)
{
    // Blends each channel, alpha included, and rounds to the nearest whole number. t has to lie in
    // 0..1, as nothing is clamped here.
    auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return Color(mix(a.mRed, b.mRed), mix(a.mGreen, b.mGreen), mix(a.mBlue, b.mBlue), mix(a.mAlpha, b.mAlpha));
}

// Every layer is one named object added on the first frame, so blending
// between states finds it; each state's segment moves every layer from the
// previous state's look to its own and stops on its last frame.
NamedAnim StateAnim(const std::string& id, const std::string& fileName, const std::vector<Layer>& layers,
                    const std::vector<State>& states, int width, int height)
{
    NamedAnim anim;
    anim.mId = id;
    anim.mFileName = fileName;
    QamFile& file = anim.mFile;
    file.mVersion = 5;
    file.mFrameRate = 30;
    file.mBounds = TRect<int>(0, 0, width, height);
    file.mMainSprite.mName = "main";
    file.mMainSprite.mFps = 30.0f;
    file.mMainSprite.mLoopStart = 0;
    file.mMainSprite.mLoopSpan = -1;
    for (const Layer& layer : layers) {
        QamImageEntry image;
        image.mName = layer.mImage.mFileName.substr(0, layer.mImage.mFileName.find('.'));
        // No authored size: the board draws these pictures at the 1200-line
        // size scaled with the placements, so the player moves none of them.
        const bool shared = std::any_of(file.mImages.begin(), file.mImages.end(),
                                        [&](const QamImageEntry& e) { return e.mName == image.mName; });
        // Layers may share a picture, as the four clamps do. It is stored once, recognised by its
        // name, so two different pictures must not have the same name before the dot.
        if (!shared) {
            file.mImages.push_back(image);
            anim.mImages.push_back(layer.mImage);
        }
    }
    auto imageIndex = [&](const Layer& layer) {
        const std::string name = layer.mImage.mFileName.substr(0, layer.mImage.mFileName.find('.'));
        // Looks the picture up by the same shortened name. Each layer's picture was entered in the
        // loop above, so the search succeeds and the 0 at the end serves only to complete the
        // function.
        for (size_t i = 0; i < file.mImages.size(); ++i)
            if (file.mImages[i].mName == name)
                return static_cast<int>(i);
        return 0;
    };

    // Holds the colour each layer has when a state begins. Starting from the first state's own end
    // look means that a first state without a flash stands still in its colour. The list of states
    // must not be empty.
    std::vector<Color> from(layers.size());
    for (size_t l = 0; l < layers.size(); ++l)
        from[l] = layers[l].mLooks[states.front()].mEnd;
    for (const State state : states) {
        const Segment& segment = kSegments[state];
        anim.mLabels.push_back(segment.mLabel);
        for (int f = 0; f < segment.mFrames; ++f) {
            QamFrame frame;
            // True just once, on the very first frame of the animation. The layers are not removed
            // later, so object l stays layer l in every state.
            if (file.mMainSprite.mFrames.empty()) {
                for (size_t l = 0; l < layers.size(); ++l) {
                    QamAdd add;
                    add.mObject = static_cast<int>(l);
                    add.mSource = imageIndex(layers[l]);
                    add.mAdditive = layers[l].mAdditive;
                    add.mHasName = true;
                    add.mName = layers[l].mName;
                    frame.mAdds.push_back(add);
                }
            }
            if (f == 0) {
                frame.mHasLabel = true;
                frame.mLabel = segment.mLabel;
            }
            // Runs from 0 to 1 with both ends included, so the last frame, on which the segment
            // stops, shows exactly the state's end look.
            const float t = segment.mFrames > 1 ? static_cast<float>(f) / static_cast<float>(segment.mFrames - 1) : 1.0f;
            for (size_t l = 0; l < layers.size(); ++l) {
                const Layer& layer = layers[l];
                const Look& look = layer.mLooks[state];
                Color color;
                // The first third goes from the old colour to the flash and the rest from the
                // flash to the end colour. At t = 1/6 it is half-way to the flash, and the factor
                // 1.5 stretches the remaining two thirds to 0..1. Both parts meet at the flash
                // colour, so there is no jump.
                if (look.mFlashes && t < 1.0f / 3.0f)
                    color = Mix(from[l], look.mFlash, t * 3.0f);
                else if (look.mFlashes)
                    color = Mix(look.mFlash, look.mEnd, (t - 1.0f / 3.0f) * 1.5f);
                else
                    color = Mix(from[l], look.mEnd, t);
                // Half a sine wave: the scale is 1 at both ends and reaches mSwell at t = 0.5.
                // Since each state starts and ends at normal size, size needs no carrying over as
                // colour does.
                const float scale = 1.0f + (look.mSwell - 1.0f) * std::sin(t * static_cast<float>(kPi));
                const float sx = layer.mFlipX ? -scale : scale;
                const float sy = layer.mFlipY ? -scale : scale;
                const float w = static_cast<float>(layer.mImage.mWidth);
                const float h = static_cast<float>(layer.mImage.mHeight);
                QamMove move;
                move.mObject = static_cast<int>(l);
                move.mHasMatrix = true;
                move.mMatrix[0][0] = sx;
                move.mMatrix[1][1] = sy;
                // Scaled and mirrored about the picture's centre.
                move.mX = layer.mX + w * 0.5f - sx * w * 0.5f;
                // Without this shift a scaled picture would grow from its top left corner, and a
                // mirrored one would land beside its place. At a scale of 1 the position is the
                // layer's own; mirrored, an 84 unit clamp moves by 84 and is drawn back from
                // there; at 1.25 a 96 unit picture moves by -12.
                move.mY = layer.mY + h * 0.5f - sy * h * 0.5f;
                move.mHasColor = true;
                move.mColor = color;
                frame.mMoves.push_back(move);
            }
            frame.mStop = f == segment.mFrames - 1;
            file.mMainSprite.mFrames.push_back(frame);
        }
        // Done after the state's last frame, so the next state in the list starts from where this
        // one ended.
        for (size_t l = 0; l < layers.size(); ++l)
            from[l] = layers[l].mLooks[state].mEnd;
    }
    return anim;
}

std::vector<State> AllStates()
{
    // Relies on the enum running without gaps from 0 to kStateCount - 1.
    std::vector<State> states;
    for (int s = 0; s < kStateCount; ++s)
        states.push_back(static_cast<State>(s));
    return states;
}

// Turns a screen x into the panel animation's x. The panel is wider than the screen by the same
// shift, so every x of a panel layer has to pass through here; y values are used as they are.
float Shifted(double screenX) { return static_cast<float>(screenX + kLightningPanelShift); }

// The panel's animations span the screen's 1600 design units plus the shift.
constexpr int kPanelWidth = 1600 + static_cast<int>(kLightningPanelShift);
constexpr int kPanelHeight = 1200;

} // namespace

// Returns the labels of all the states in enum order. An animation built from fewer states, such
// as the clamps, has just some of them.
std::vector<std::string> AnimStateLabels()
{
    std::vector<std::string> labels;
    for (const Segment& segment : kSegments)
        labels.push_back(segment.mLabel);
    return labels;
}

NamedAnim LightningPanelBottom()
{
    std::vector<Layer> layers;
    layers.push_back({"plate", Plate(), Shifted(kPlateLeft), static_cast<float>(kPlateTop), false, false, false,
                      Steady()});
    layers.push_back({"frame", BoardFrame(), Shifted(kBoardLeft - kFrameRim), static_cast<float>(kBoardTop - kFrameRim),
                      false, false, false, Steady()});
    // The two lights are additive and come after the plate and frame. Their swell is 1, so they
    // change in colour and strength but keep their outline on the board's edge and the tube.
    layers.push_back({"edge light", FrameGlow(), Shifted(kBoardLeft - kGlowMargin),
                      static_cast<float>(kBoardTop - kGlowMargin), true, false, false, Charged(90, 1.0f)});
    layers.push_back({"well light", TubeLight("well_light.png", 0.6), Shifted(kTubeLeft - 20),
                      static_cast<float>(kTubeTop - 20), true, false, false, Charged(60, 1.0f)});
    return StateAnim("QUILANIM_ANIMS_LIGHTNINGUIBOTTOM", "images/1200/anims/lightninguibottom.qam", layers,
                     AllStates(), kPanelWidth, kPanelHeight);
}

NamedAnim LightningPanelTube()
{
    std::vector<Layer> layers;
    // The same shape as the well light but weaker and under its own file name. The name is needed
    // because the two are painted with different strengths.
    layers.push_back({"glow", TubeLight("tube_light.png", 0.35), Shifted(kTubeLeft - 20),
                      static_cast<float>(kTubeTop - 20), true, false, false, Charged(40, 1.03f)});
    layers.push_back({"glass", TubeGlass(), Shifted(kTubeLeft), static_cast<float>(kTubeTop), false, false, false,
                      Steady(200)});
    layers.push_back({"collars", TubeCollars(), Shifted(186 - kCollarWidth / 2.0), static_cast<float>(kCollarTop),
                      false, false, false, Steady()});
    layers.push_back({"bar cap", BarCap(), Shifted(kBarCapLeft), static_cast<float>(kBarCapTop), false, false, false,
                      Steady()});
    // Centres the 96 unit glow on the cap's core: 430 + 36 - 48 = 418 and 34 + 41 - 48 = 27. Its
    // swell is the largest used here, which makes the electrode beat visibly with each pulse.
    layers.push_back({"bar core", CoreGlow(), Shifted(kBarCapLeft + 36 - 48), static_cast<float>(kBarCapTop + 41 - 48),
                      true, false, false, Charged(80, 1.25f)});
    return StateAnim("QUILANIM_ANIMS_LIGHTNINGUI", "images/1200/anims/lightningui.qam", layers, AllStates(),
                     kPanelWidth, kPanelHeight);
}

NamedAnim LightningPanelTop()
{
    std::vector<Layer> layers;
    // Painted once and copied into the four layers; StateAnim then keeps a single image for them.
    const Texture clamp = Clamp();
    const double left = kBoardLeft - kFrameRim - 10;
    const double top = kBoardTop - kFrameRim - 10;
    // The clamps stand 10 units outside the frame. On the right and bottom their own size is
    // subtracted as well, because a layer is placed by its top left corner even when mirrored: the
    // corners are x 489 and 1497, y 96 and 1104.
    const double right = kBoardLeft + kBoardSize + kFrameRim + 10 - kClampSize;
    const double bottom = kBoardTop + kBoardSize + kFrameRim + 10 - kClampSize;
    const char* names[] = {"clamp top left", "clamp top right", "clamp bottom left", "clamp bottom right"};
    for (int corner = 0; corner < 4; ++corner) {
        // The lowest bit of the number means right and the next one bottom, so 0 to 3 are top
        // left, top right, bottom left and bottom right. The names above must keep that order.
        const bool flipX = corner % 2 == 1;
        const bool flipY = corner >= 2;
        layers.push_back({names[corner], clamp, Shifted(flipX ? right : left), static_cast<float>(flipY ? bottom : top),
                          false, flipX, flipY, Steady(120)});
    }
    // The clamps look the same throughout the game until time runs out, so two states suffice and
    // the animation has 8 + 30 = 38 frames. It has no pulse or energize label to jump to.
    return StateAnim("QUILANIM_ANIMS_LIGHTNINGUITOP", "images/1200/anims/lightninguitop.qam", layers,
                     {kUnpowered, kDeath}, kPanelWidth, kPanelHeight);
}

NamedAnim LightningMegaGem()
{
    // Drawn 56 units right of the screen's edge and lowered as the energy
    // rises: it hangs just above the tube's top collar while the tube is
    // empty and sinks to near its foot when a minute is stored.
    constexpr float x = 186.0f - 56.0f - kGemWidth / 2.0f;
    // Gives a top left corner of (82, 194). It doesn't go through Shifted, because the gem is an
    // animation of its own and isn't laid out in the panel's wider space.
    constexpr float y = 300.0f + 22.0f - kGemHeight;
    std::array<Look, kStateCount> looks = Charged(200, 1.06f);
    // Replaces the dark blue of the unpowered state with a paler grey-blue, since here the colour
    // tints a solid stone and not a light. The pulses still climb from alpha 200, the first ending
    // at 209.
    looks[kUnpowered].mEnd = Color(150, 160, 200, 200);
    std::vector<Layer> layers;
    layers.push_back({"gem", MegaGem(), x, y, false, false, false, looks});
    // The bounds reach just to the gem's right and lower sides, 178 by 322, so they follow when
    // its position or size changes.
    return StateAnim("QUILANIM_ANIMS_GEM_MEGA", "images/1200/anims/gem_mega.qam", layers, AllStates(),
                     static_cast<int>(x) + kGemWidth, static_cast<int>(y) + kGemHeight);
}

} // namespace Gliv::Media
