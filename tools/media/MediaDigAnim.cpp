/*
 * Draws three pictures with cairo and animates them as a drill in four labelled segments. Each
 * segment is a function from its progress t to a Pose, and Moves turns a pose into placements for
 * the glow, the bit and the housing. DigAnim wraps each pose function in a callback and hands the
 * callbacks, the pictures and the object list to SegmentedAnim. Three orders are tied together:
 * the Picture enum follows DrillPictures, and the live indices in Moves follow the object list in
 * DigAnim.
 */
#include "tools/media/MediaDigAnim.h"

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/media/MediaSegmentedAnim.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Gliv::Media {

namespace {

// The goal draws the animation 678 units left of the board's left edge: the
// drill stands left of the board's lower half, below the treasure chest.
constexpr int kWidth = 760;
constexpr int kHeight = 1200;
// The centre line shared by housing, bit and glow; Moves subtracts half of each width from it.
constexpr float kDrillX = 590;
constexpr float kHousingY = 930;
constexpr int kHousingWidth = 150;
constexpr int kHousingHeight = 110;
constexpr int kBitWidth = 90;
constexpr int kBitHeight = 150;

// These values index the result of DrillPictures, so a new picture needs the same position in
// both.
enum Picture { kHousing, kBit, kGlow, kPictureCount };

std::vector<Texture> DrillPictures()
{
    return {
        PaintCanvas("dig_drill_housing.png", kHousingWidth, kHousingHeight,
              [](cairo_t* cr) {
                  Tools::RoundedRectPath(cr, 4, 4, kHousingWidth - 8, kHousingHeight - 8, 14);
                  cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, kHousingWidth, 0);
                  cairo_pattern_add_color_stop_rgb(metal, 0, 0.35, 0.33, 0.30);
                  cairo_pattern_add_color_stop_rgb(metal, 0.45, 0.75, 0.72, 0.66);
                  cairo_pattern_add_color_stop_rgb(metal, 1, 0.30, 0.28, 0.26);
                  cairo_set_source(cr, metal);
                  // The path is preserved so that the outline can be stroked along the same shape.
                  cairo_fill_preserve(cr);
                  // Cairo's context holds its own reference while the pattern is the source, so
                  // ours is released here.
                  cairo_pattern_destroy(metal);
                  cairo_set_line_width(cr, 4);
                  cairo_set_source_rgb(cr, 0.15, 0.13, 0.12);
                  cairo_stroke(cr);
                  cairo_set_source_rgb(cr, 0.9, 0.65, 0.15);
                  cairo_rectangle(cr, 20, 46, kHousingWidth - 40, 14);
                  cairo_fill(cr);
              }),
        PaintCanvas("dig_drill_bit.png", kBitWidth, kBitHeight,
              [](cairo_t* cr) {
                  cairo_move_to(cr, 6, 0);
                  cairo_line_to(cr, kBitWidth - 6, 0);
                  cairo_line_to(cr, kBitWidth / 2.0, kBitHeight);
                  cairo_close_path(cr);
                  cairo_pattern_t* steel = cairo_pattern_create_linear(0, 0, kBitWidth, 0);
                  cairo_pattern_add_color_stop_rgb(steel, 0, 0.4, 0.42, 0.46);
                  cairo_pattern_add_color_stop_rgb(steel, 0.5, 0.9, 0.92, 0.95);
                  cairo_pattern_add_color_stop_rgb(steel, 1, 0.35, 0.36, 0.4);
                  cairo_set_source(cr, steel);
                  cairo_fill_preserve(cr);
                  cairo_pattern_destroy(steel);
                  cairo_set_line_width(cr, 3);
                  cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
                  cairo_stroke(cr);
                  // The thread of the bit, in slanted grooves.
                  cairo_set_line_width(cr, 4);
                  for (int i = 0; i < 6; ++i) {
                      const double y = 14 + i * 22;
                      // The grooves shorten with the cone: at y = 14 half is 39 * (1 - 14 / 150),
                      // about 35, and at the last y of 124 it is about 7. The 6 taken off keeps
                      // them inside the outline.
                      const double half = (kBitWidth / 2.0 - 6) * (1 - y / kBitHeight);
                      cairo_move_to(cr, kBitWidth / 2.0 - half, y);
                      cairo_line_to(cr, kBitWidth / 2.0 + half, y + 12);
                      cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 0.6);
                      cairo_stroke(cr);
                  }
              }),
        PaintCanvas("dig_drill_glow.png", 160, 160,
              [](cairo_t* cr) {
                  cairo_pattern_t* glow = cairo_pattern_create_radial(80, 80, 0, 80, 80, 80);
                  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.8, 0.4, 0.9);
                  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.5, 0.1, 0);
                  cairo_set_source(cr, glow);
                  cairo_paint(cr);
                  cairo_pattern_destroy(glow);
              }),
    };
}

struct Pose {
    // How far the bit has bored below its rest, its turn (-1..1 as a width
    // factor), the housing's shake, the glow's and the whole rig's alpha.
    float mDepth = 0;
    // Used as a horizontal scale; Moves drops the sign and limits how thin it gets.
    float mTurn = 1;
    float mShake = 0;
    int mGlow = 0;
    // Applies to the bit and the housing. The glow fades by mGlow alone.
    int mAlpha = 255;
};

struct Segment {
    const char* mLabel;
    int mFrames;
    std::function<Pose(float t)> mAt;
};

std::vector<Segment> Segments()
{
    // A cosine of the turn angle imitates a rotating bit by its changing width. Whole turns come
    // back to 1, the width at rest.
    auto spin = [](float t, float turns) { return static_cast<float>(std::cos(t * turns * 2 * kPi)); };
    return {
        {"idle", 60,
         [spin](float t) {
             Pose p;
             // Swings between 1 and 0.7 and is back at 1 when t reaches 1, so the idle segment
             // joins its own start.
             p.mTurn = 0.85f + 0.15f * spin(t, 1);
             return p;
         }},
        {"predrill", 40,
         [spin](float t) {
             Pose p;
             // The turn count itself grows with t, so the spin accelerates: t = 0.5 gives 0.5 * 5
             // = 2.5 turns, t = 1 gives 8.
             p.mTurn = spin(t, 2 + 6 * t);
             p.mShake = 2 * std::sin(t * 40);
             p.mGlow = static_cast<int>(120 * t);
             return p;
         }},
        {"drill", 90,
         [spin](float t) {
             Pose p;
             // Half a sine wave takes the bit from 0 down to 70 and back to 0; the glow below
             // follows the same curve up to 220.
             p.mDepth = 70 * static_cast<float>(std::sin(t * kPi));
             p.mTurn = spin(t, 20);
             p.mShake = 4 * std::sin(t * 90);
             p.mGlow = static_cast<int>(220 * std::sin(t * kPi));
             return p;
         }},
        {"death", 60,
         [spin](float t) {
             Pose p;
             p.mTurn = spin(t, 3 * (1 - t));
             p.mDepth = 40 * t;
             // Fades to about 40 percent instead of vanishing, so the sunken rig stays visible on
             // the last frame.
             p.mAlpha = static_cast<int>(255 * (1 - 0.6f * t));
             return p;
         }},
    };
}

// Where each object stands in a pose: the glow, the bit and the housing.
std::vector<QamMove> Moves(const Pose& pose, const std::vector<int>& live)
{
    // The bit starts 10 units above the housing's lower edge, at y = 1030 at rest, so no gap shows
    // between them.
    const float bitTop = kHousingY + kHousingHeight - 10 + pose.mDepth;
    // The floor of 0.15 keeps the bit from disappearing when the cosine passes zero. Its x below
    // moves with the width to stay centred: a turn of 0.5 gives 590 - 22.5 = 567.5.
    const float turn = std::max(0.15f, std::abs(pose.mTurn));
    return {
        Place(live[0], kDrillX - 80, bitTop + kBitHeight - 100, 1, 1, pose.mGlow),
        Place(live[1], kDrillX - turn * kBitWidth / 2.0f, bitTop, turn, 1, pose.mAlpha),
        Place(live[2], kDrillX - kHousingWidth / 2.0f + pose.mShake, kHousingY, 1, 1, pose.mAlpha),
    };
}

} // namespace

NamedAnim DigAnim()
{
    std::vector<AnimSegment> segments;
    for (const Segment& segment : Segments())
        segments.push_back({segment.mLabel, segment.mFrames, [at = segment.mAt](float t, const std::vector<int>& live) {
                                return Moves(at(t), live);
                            }});
    // The order of this object list gives Moves its indices: live[0] is the glow, live[1] the bit
    // and live[2] the housing.
    return SegmentedAnim("QUILANIM_QUEST_DIG_DIAMONDMINEUI", "images/1200/anims/diamondmineui.qam", kWidth, kHeight,
                         DrillPictures(), {{kGlow, true}, {kBit}, {kHousing}}, segments);
}

} // namespace Gliv::Media
