#include "tools/media/MediaSpider.h"

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/media/MediaSegmentedAnim.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Gliv::Media {

namespace {

// The animation's rectangle: the board places its left edge 50 units left of
// the spider's column and its top 425 units above the screen, so the column's
// middle is at x 114 and the board's top edge at y 555.
constexpr int kWidth = 228;
constexpr int kHeight = 560;
constexpr float kCentreX = 114;
// Where the body hangs at rest, and where it starts its drop (above the
// screen, which begins at y 425).
constexpr float kRestY = 500;
constexpr float kDropFromY = 330;
constexpr int kThreadLength = 480;
constexpr int kBodySize = 110;
constexpr int kLegsWidth = 228;
constexpr int kLegsHeight = 150;

enum Picture { kThread, kLegsA, kLegsB, kBody, kPictureCount };

// Four legs a side, jointed at the knee; the phase moves the feet so that
// two pictures of opposite phase make a step.
void DrawLegs(cairo_t* cr, double phase)
{
    const double cx = kLegsWidth / 2.0;
    const double cy = 60;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < 4; ++i)
        for (int side : {-1, 1}) {
            const double lift = ((i + (side > 0 ? 1 : 0)) % 2 == 0 ? phase : -phase) * 10;
            const double rootY = cy - 12 + i * 9;
            const double kneeX = cx + side * (46 + 6 * i);
            const double kneeY = cy - 40 + i * 22 + lift;
            const double footX = cx + side * (98 - 4 * std::abs(i - 1.5));
            const double footY = cy + 2 + i * 24 - lift;
            cairo_move_to(cr, cx + side * 12, rootY);
            cairo_line_to(cr, kneeX, kneeY);
            cairo_line_to(cr, footX, footY);
        }
    cairo_set_source_rgb(cr, 0.08, 0.03, 0.08);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.15, 0.3);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void DrawBody(cairo_t* cr)
{
    const double c = kBodySize / 2.0;
    // The abdomen above, hanging from the thread, the head below it.
    cairo_save(cr);
    cairo_translate(cr, c, c - 12);
    cairo_scale(cr, 38, 42);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* shell = cairo_pattern_create_radial(c - 12, c - 30, 4, c, c - 12, 44);
    cairo_pattern_add_color_stop_rgb(shell, 0, 0.45, 0.2, 0.45);
    cairo_pattern_add_color_stop_rgb(shell, 1, 0.1, 0.03, 0.1);
    cairo_set_source(cr, shell);
    cairo_fill(cr);
    cairo_pattern_destroy(shell);
    // A pale mark on the back.
    cairo_move_to(cr, c, c - 40);
    cairo_line_to(cr, c + 10, c - 18);
    cairo_line_to(cr, c, c + 2);
    cairo_line_to(cr, c - 10, c - 18);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.9, 0.35, 0.25, 0.85);
    cairo_fill(cr);
    cairo_arc(cr, c, c + 30, 20, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.14, 0.05, 0.14);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        cairo_arc(cr, c + side * 8, c + 32, 5.5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1.0, 0.25, 0.1);
        cairo_fill(cr);
        cairo_arc(cr, c + side * 8 - 1.5, c + 30.5, 1.8, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1.0, 0.9, 0.8);
        cairo_fill(cr);
    }
}

std::vector<Texture> SpiderPictures()
{
    std::vector<Texture> pictures(kPictureCount);
    pictures[kThread] = PaintCanvas("spider_thread.png", 4, kThreadLength, [](cairo_t* cr) {
        cairo_rectangle(cr, 1, 0, 2, kThreadLength);
        cairo_set_source_rgba(cr, 0.92, 0.94, 1.0, 0.8);
        cairo_fill(cr);
    });
    pictures[kLegsA] = PaintCanvas("spider_legs_a.png", kLegsWidth, kLegsHeight, [](cairo_t* cr) { DrawLegs(cr, 1); });
    pictures[kLegsB] = PaintCanvas("spider_legs_b.png", kLegsWidth, kLegsHeight, [](cairo_t* cr) { DrawLegs(cr, -1); });
    pictures[kBody] = PaintCanvas("spider_body.png", kBodySize, kBodySize, DrawBody);
    return pictures;
}

// The pose of one frame: where the body's middle is, how far the legs
// spread, which step shows and how the body leans.
struct Pose {
    float mBodyY = kRestY;
    float mSway = 0;
    float mSpread = 1;
    float mStep = 0; // 0 shows the first legs, 1 the second
};

struct Segment {
    const char* mLabel;
    int mFrames;
    std::function<Pose(float t)> mAt;
};

float Ease(float t) { return t * t * (3 - 2 * t); }

std::vector<Segment> Segments()
{
    return {
        {"DROP", 40,
         [](float t) {
             Pose p;
             // Down on the thread with a small bounce at the end.
             const float fall = std::min(1.0f, t / 0.75f);
             const float bounce = t > 0.75f ? std::sin((t - 0.75f) / 0.25f * static_cast<float>(kPi)) * 12 : 0;
             p.mBodyY = kDropFromY + (kRestY - kDropFromY) * Ease(fall) + bounce;
             p.mSpread = 0.8f + 0.2f * fall;
             return p;
         }},
        {"IDLE", 60,
         [](float t) {
             Pose p;
             p.mBodyY = kRestY + 6 * std::sin(t * 2 * static_cast<float>(kPi));
             p.mStep = t > 0.5f ? 1.0f : 0.0f;
             return p;
         }},
        {"WALK", 24,
         [](float t) {
             Pose p;
             p.mSway = 7 * std::sin(t * 4 * static_cast<float>(kPi));
             p.mBodyY = kRestY - 3 * std::abs(std::sin(t * 4 * static_cast<float>(kPi)));
             p.mStep = static_cast<float>(static_cast<int>(t * 8) % 2);
             return p;
         }},
        {"GRAB", 30,
         [](float t) {
             Pose p;
             // A lunge at the butterfly below, the legs closing round it.
             const float lunge = t < 0.4f ? Ease(t / 0.4f) : 1.0f - 0.3f * Ease((t - 0.4f) / 0.6f);
             p.mBodyY = kRestY + 70 * lunge;
             p.mSpread = 1.0f - 0.35f * lunge;
             return p;
         }},
    };
}

// Where each object stands in a pose.
std::vector<QamMove> Moves(const Pose& pose, const std::vector<int>& live)
{
    const float bodyX = kCentreX + pose.mSway;
    const float bodyTop = pose.mBodyY - kBodySize / 2.0f;
    // The thread runs from the top of the rectangle to the body.
    const float threadScale = std::max(0.0f, bodyTop + 10) / static_cast<float>(kThreadLength);
    const float legsX = bodyX - pose.mSpread * kLegsWidth / 2.0f;
    const float legsY = pose.mBodyY - 50;
    return {
        Place(live[kThread], kCentreX - 2, 0, 1, threadScale, 255),
        Place(live[kLegsA], legsX, legsY, pose.mSpread, 1, pose.mStep < 0.5f ? 255 : 0),
        Place(live[kLegsB], legsX, legsY, pose.mSpread, 1, pose.mStep < 0.5f ? 0 : 255),
        Place(live[kBody], bodyX - kBodySize / 2.0f, bodyTop, 1, 1, 255),
    };
}

} // namespace

NamedAnim SpiderAnim()
{
    std::vector<AnimSegment> segments;
    for (const Segment& segment : Segments())
        segments.push_back({segment.mLabel, segment.mFrames, [at = segment.mAt](float t, const std::vector<int>& live) {
                                return Moves(at(t), live);
                            }});
    return SegmentedAnim("QUILANIM_ANIMS_SPIDER", "images/1200/anims/spider.qam", kWidth, kHeight, SpiderPictures(),
                         {{kThread}, {kLegsA}, {kLegsB}, {kBody}}, segments);
}

} // namespace Gliv::Media
