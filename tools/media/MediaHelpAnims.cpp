/*
 * Builds the looping help animations that demonstrate the game's rules on a small field of gems. A
 * scene function adds actors, each a picture with timed keys, to a Scene, and Scene::Build samples
 * the keys for each frame and writes them as a QamFile. Small helpers such as Swaps, Pops and
 * Drops supply the recurring motions, and scenes line them up by passing matching times. HelpAnims
 * draws the pictures once, runs each scene function over them and lets the first animation carry
 * the pictures for the rest.
 */
#include "tools/media/MediaHelpAnims.h"

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GemArt.h"
#include "tools/media/MediaSegmentedAnim.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace Gliv::Media {

namespace {

// Key times are fractions of the loop, so 0.1 is 10.5 frames or 0.35 seconds at this rate.
constexpr int kFps = 30;
// Every animation loops over three and a half seconds.
constexpr int kFrames = 105;
constexpr float kCell = static_cast<float>(kHelpCell);
// Room around the field, so a gem that swells at the edge is not cut off.
constexpr int kMargin = 12;

// Images the scenes are made of; their index is their place in the file.
enum Picture {
    // Scenes add a colour index to this value, so the gems have to stay first and in colour order.
    kGem0 = 0, // kGem0 + colour, seven of them
    // Has to equal the number of gem pictures, because PictureRecipes pushes the ring right after
    // them.
    kFlameRing = 7,
    kStar,
    kClock,
    kBar,
    kButterfly,
    kSpider,
    kSkull,
    kCard,
    kIce,
    kGround,
    kGold,
    kWhiteLine,
    kPictureCount,
};

// Gem colours by name, in the game's order.
constexpr int R = 0, W = 1, G = 2, Y = 3, P = 4, O = 5, B = 6;

// A picture that is described but not yet drawn; HelpAnims makes a canvas of this size and runs
// mDraw on it.
struct PictureRecipe {
    const char* mName;
    int mWidth;
    int mHeight;
    std::function<void(cairo_t*)> mDraw; // in design units
};

// Filling also clears the current path, so the drawing code can start its next shape right after a
// call.
void Fill(cairo_t* cr, double r, double g, double b, double a = 1.0)
{
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_fill(cr);
}

// The push order defines the picture indices and has to follow the Picture enum entry by entry. A
// recipe inserted in the middle of just one of them would make the scenes show wrong pictures.
std::vector<PictureRecipe> PictureRecipes()
{
    std::vector<PictureRecipe> recipes;
    static const char* kGemNames[] = {"gem_red", "gem_white", "gem_green", "gem_yellow",
                                      "gem_purple", "gem_orange", "gem_blue"};
    // The colour is captured by value because the lambda runs later, when the loop variable is
    // gone. The name table has to hold at least kGemColorCount entries.
    for (int c = 0; c < Tools::kGemColorCount; ++c)
        recipes.push_back({kGemNames[c], 64, 64, [c](cairo_t* cr) { Tools::DrawGem(cr, c, 4, 4, 56); }});
    recipes.push_back({"flame_ring", 64, 64, [](cairo_t* cr) {
                         // The gradient starts at radius 16, not at the centre: it is transparent
                         // there, strongest at radius 24 and transparent again at 32. The gem
                         // underneath therefore stays visible through the middle.
                         cairo_pattern_t* p = cairo_pattern_create_radial(32, 32, 16, 32, 32, 32);
                         cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.5, 0.1, 0);
                         cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.7, 0.2, 0.9);
                         cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.3, 0, 0);
                         cairo_set_source(cr, p);
                         cairo_paint(cr);
                         cairo_pattern_destroy(p);
                     }});
    recipes.push_back({"star", 64, 64, [](cairo_t* cr) {
                         // Eight thin triangles from the centre, 45 degrees apart, alternate
                         // between lengths 31 and 16. They collect in one path, and the single
                         // Fill afterwards paints them together, so the translucent colour does
                         // not build up where they meet.
                         for (int i = 0; i < 8; ++i) {
                             const double a = i * kPi / 4;
                             const double len = i % 2 == 0 ? 31 : 16;
                             cairo_move_to(cr, 32, 32);
                             cairo_line_to(cr, 32 + len * std::cos(a - 0.12), 32 + len * std::sin(a - 0.12));
                             cairo_line_to(cr, 32 + len * std::cos(a + 0.12), 32 + len * std::sin(a + 0.12));
                             cairo_close_path(cr);
                         }
                         Fill(cr, 1, 1, 0.9, 0.95);
                     }});
    recipes.push_back({"clock", 40, 40, [](cairo_t* cr) {
                         cairo_arc(cr, 20, 20, 18, 0, 2 * kPi);
                         Fill(cr, 0.2, 0.5, 1.0);
                         cairo_arc(cr, 20, 20, 14, 0, 2 * kPi);
                         Fill(cr, 1, 1, 1);
                         cairo_move_to(cr, 20, 20);
                         cairo_line_to(cr, 20, 9);
                         cairo_move_to(cr, 20, 20);
                         cairo_line_to(cr, 28, 22);
                         cairo_set_line_width(cr, 3);
                         cairo_set_source_rgb(cr, 0.1, 0.1, 0.3);
                         cairo_stroke(cr);
                     }});
    recipes.push_back({"bar", 320, 24, [](cairo_t* cr) {
                         Tools::RoundedRectPath(cr, 1, 1, 318, 22, 10);
                         cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 320, 0);
                         cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.5, 1.0);
                         cairo_pattern_add_color_stop_rgb(p, 1, 0.6, 0.95, 1.0);
                         cairo_set_source(cr, p);
                         cairo_fill(cr);
                         cairo_pattern_destroy(p);
                     }});
    recipes.push_back({"butterfly", 64, 64, [](cairo_t* cr) {
                         // Wings are unit circles stretched into ellipses. The save and restore
                         // pair undoes the scaling but not the path, so Fill still sees the
                         // finished ellipse.
                         for (int side : {-1, 1}) {
                             cairo_save(cr);
                             cairo_translate(cr, 32 + side * 14, 26);
                             cairo_scale(cr, 13, 17);
                             cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                             cairo_restore(cr);
                             Fill(cr, 0.4, 0.9, 1.0, 0.9);
                             cairo_save(cr);
                             cairo_translate(cr, 32 + side * 11, 46);
                             cairo_scale(cr, 9, 10);
                             cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                             cairo_restore(cr);
                             Fill(cr, 1.0, 0.6, 0.9, 0.9);
                         }
                         Tools::RoundedRectPath(cr, 29, 14, 6, 40, 3);
                         Fill(cr, 0.15, 0.1, 0.2);
                     }});
    recipes.push_back({"spider", 64, 64, [](cairo_t* cr) {
                         cairo_set_line_width(cr, 3);
                         cairo_set_source_rgb(cr, 0.1, 0.05, 0.1);
                         // The legs are stroked before the body, which then covers the point where
                         // they meet.
                         for (int i = 0; i < 4; ++i)
                             for (int side : {-1, 1}) {
                                 cairo_move_to(cr, 32, 34);
                                 cairo_line_to(cr, 32 + side * 18, 22 + i * 8);
                                 cairo_line_to(cr, 32 + side * 28, 30 + i * 9);
                                 cairo_stroke(cr);
                             }
                         cairo_arc(cr, 32, 36, 12, 0, 2 * kPi);
                         Fill(cr, 0.15, 0.05, 0.15);
                         // Cairo joins the two arcs with a line, but closing the shape runs back
                         // along it, so it adds no area and two separate eyes remain.
                         cairo_arc(cr, 27, 33, 3, 0, 2 * kPi);
                         cairo_arc(cr, 37, 33, 3, 0, 2 * kPi);
                         Fill(cr, 1, 0.2, 0.1);
                     }});
    recipes.push_back({"skull", 56, 56, [](cairo_t* cr) {
                         cairo_arc(cr, 28, 24, 20, 0, 2 * kPi);
                         Fill(cr, 0.95, 0.93, 0.85);
                         Tools::RoundedRectPath(cr, 17, 34, 22, 16, 4);
                         Fill(cr, 0.95, 0.93, 0.85);
                         cairo_arc(cr, 20, 25, 6, 0, 2 * kPi);
                         cairo_arc(cr, 36, 25, 6, 0, 2 * kPi);
                         Fill(cr, 0.1, 0.05, 0.1);
                     }});
    recipes.push_back({"card", 56, 72, [](cairo_t* cr) {
                         Tools::RoundedRectPath(cr, 2, 2, 52, 68, 8);
                         Fill(cr, 0.95, 0.92, 0.85, 0.9);
                         Tools::RoundedRectPath(cr, 6, 6, 44, 60, 6);
                         cairo_set_line_width(cr, 2);
                         cairo_set_source_rgb(cr, 0.8, 0.6, 0.3);
                         cairo_stroke(cr);
                     }});
    recipes.push_back({"ice", 64, 64, [](cairo_t* cr) {
                         Tools::RoundedRectPath(cr, 2, 2, 60, 60, 6);
                         Fill(cr, 0.6, 0.85, 1.0, 0.75);
                         cairo_move_to(cr, 10, 50);
                         cairo_line_to(cr, 50, 12);
                         cairo_set_line_width(cr, 3);
                         cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
                         cairo_stroke(cr);
                     }});
    recipes.push_back({"ground", 64, 64, [](cairo_t* cr) {
                         cairo_rectangle(cr, 0, 0, 64, 64);
                         Fill(cr, 0.45, 0.3, 0.18);
                         // The remainders scatter the spots without a random source, so the
                         // picture comes out the same on each run. The centres stay below x = 58
                         // and y = 56, which keeps spots of radius 4 inside the 64 unit tile.
                         for (int i = 0; i < 6; ++i) {
                             cairo_arc(cr, 8 + (i * 23) % 50, 10 + (i * 17) % 46, 4, 0, 2 * kPi);
                             Fill(cr, 0.35, 0.22, 0.12);
                         }
                     }});
    recipes.push_back({"gold", 48, 48, [](cairo_t* cr) {
                         cairo_move_to(cr, 8, 30);
                         cairo_line_to(cr, 18, 10);
                         cairo_line_to(cr, 36, 12);
                         cairo_line_to(cr, 42, 32);
                         cairo_line_to(cr, 26, 42);
                         cairo_close_path(cr);
                         Fill(cr, 1.0, 0.8, 0.15);
                         cairo_move_to(cr, 18, 14);
                         cairo_line_to(cr, 30, 16);
                         cairo_line_to(cr, 22, 26);
                         cairo_close_path(cr);
                         Fill(cr, 1.0, 0.97, 0.7);
                     }});
    recipes.push_back({"white_line", 384, 6, [](cairo_t* cr) {
                         cairo_rectangle(cr, 0, 1, 384, 4);
                         Fill(cr, 1, 1, 1, 0.9);
                     }});
    return recipes;
}

// A pose at one moment. Left-out values mean full size and full opacity, so {0, x, y} is a visible
// picture at rest; a hidden one needs an explicit alpha of 0. Positions are in field units without
// the margin.
struct Key {
    float mT; // 0..1 of the loop
    float mX;
    float mY;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
    float mScaleX = 1.0f; // on top of mScale, for bars that fill
};

// The keys need at least one entry and ascending times, since PoseAt reads the first without
// checking and searches forwards.
struct Actor {
    int mPicture;
    std::vector<Key> mKeys; // by time
};

// Linear between keys, held before the first and after the last.
Key PoseAt(const Actor& actor, float t)
{
    const std::vector<Key>& keys = actor.mKeys;
    if (t <= keys.front().mT)
        return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].mT) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            // Example: between a key at 0.40 with scale 1 and alpha 1 and one at 0.48 with scale
            // 1.3 and alpha 0, t = 0.44 gives f = 0.5, so scale 1.15 and alpha 0.5. The comparison
            // keeps the division away from a zero span.
            const float f = b.mT > a.mT ? (t - a.mT) / (b.mT - a.mT) : 1.0f;
            auto mix = [f](float p, float q) { return p + (q - p) * f; };
            return {t, mix(a.mX, b.mX), mix(a.mY, b.mY), mix(a.mScale, b.mScale), mix(a.mAlpha, b.mAlpha),
                    mix(a.mScaleX, b.mScaleX)};
        }
    }
    return keys.back();
}

// Collects the actors of one animation. An actor's position in the list becomes its object number
// in the file, so the order of the Add calls matters.
class Scene {
public:
    // A gem resting in a cell for the whole loop.
    void Still(int col, int row, int color) { Add(kGem0 + color, {{0, X(col), Y(row)}}); }
    // The background gems of every cell not listed in busy, from a fixed
    // pattern without three of a colour in a row or column.
    void Backdrop(const std::vector<std::pair<int, int>>& busy, int rows = kHelpRows)
    {
        // Direct neighbours never share a colour: one step along a row adds 2 modulo 7, and one
        // step down adds 5 or 1, depending on whether the row is even. Cell (1, 2) gives 2 + 6 + 0
        // = 8, so colour 1. Busy cells stay empty and the scene has to fill them itself; a smaller
        // row count leaves room at the bottom for a meter, cards or ground.
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < kHelpCols; ++col)
                if (std::find(busy.begin(), busy.end(), std::make_pair(col, row)) == busy.end())
                    Still(col, row, (col * 2 + row * 3 + (row % 2) * 2) % 7);
    }
    // The returned reference is good only until the next Add, which may move the whole vector.
    Actor& Add(int picture, std::vector<Key> keys)
    {
        mActors.push_back({picture, std::move(keys)});
        return mActors.back();
    }
    static float X(int col) { return static_cast<float>(col) * kCell; }
    static float Y(int row) { return static_cast<float>(row) * kCell; }

    // Turns the actors into frames. The pictures have to be in Picture order, as an actor's
    // picture number indexes them directly and also becomes the source number in the file.
    QamFile Build(const std::vector<Texture>& pictures) const
    {
        QamFile file;
        file.mVersion = 5;
        file.mFrameRate = kFps;
        // The margin is counted twice, once for each side; the positions below are shifted by it
        // once.
        file.mBounds = TRect<int>(0, 0, kHelpCols * kHelpCell + 2 * kMargin, kHelpRows * kHelpCell + 2 * kMargin);
        for (const Texture& picture : pictures) {
            QamImageEntry image;
            // Cuts the four characters of ".png", since the file refers to images without their
            // extension.
            image.mName = picture.mFileName.substr(0, picture.mFileName.size() - 4);
            image.mAuthoredWidth = picture.mWidth;
            image.mAuthoredHeight = picture.mHeight;
            file.mImages.push_back(image);
        }
        file.mMainSprite.mName = "main";
        file.mMainSprite.mFps = static_cast<float>(kFps);
        file.mMainSprite.mLoopStart = 0;
        file.mMainSprite.mLoopSpan = -1;
        for (int f = 0; f < kFrames; ++f) {
            QamFrame frame;
            // The last frame is at 104 / 105, so t never reaches 1. A key at 1.0 is a target just
            // past the end, and a scene loops smoothly when that key matches the one at 0.
            const float t = static_cast<float>(f) / static_cast<float>(kFrames);
            for (size_t i = 0; i < mActors.size(); ++i) {
                const Actor& actor = mActors[i];
                // Objects are added once, in the first frame, and none is removed. An actor that
                // should be absent for a while is hidden with alpha 0 instead.
                if (f == 0) {
                    QamAdd add;
                    add.mObject = static_cast<int>(i);
                    add.mSource = actor.mPicture;
                    frame.mAdds.push_back(add);
                }
                const Key pose = PoseAt(actor, t);
                const Texture& picture = pictures[actor.mPicture];
                const float sx = pose.mScale * pose.mScaleX;
                const float sy = pose.mScale;
                QamMove move;
                move.mObject = static_cast<int>(i);
                move.mHasMatrix = true;
                move.mMatrix[0][0] = sx;
                move.mMatrix[1][1] = sy;
                // Keys place the picture's top-left corner at rest; a scaled
                // gem swells about its centre, a bar grows from its left.
                const bool fromLeft = pose.mScaleX != 1.0f;
                // A gem 64 wide at scale 1.3 moves left by 0.3 * 64 * 0.5 = 9.6, which still fits
                // into the margin of 12. A bar skips this shift so that its left end stays put.
                // When it is full, mScaleX is 1 and the other branch runs, but with mScale at 1
                // the shift is then 0, so the bar does not jump.
                move.mX = kMargin + pose.mX - (fromLeft ? 0.0f : (sx - 1.0f) * static_cast<float>(picture.mWidth) * 0.5f);
                move.mY = kMargin + pose.mY - (sy - 1.0f) * static_cast<float>(picture.mHeight) * 0.5f;
                move.mHasColor = true;
                // Rounded first and then limited to 0..255, so a key with an alpha outside 0..1
                // cannot wrap around in the colour.
                move.mColor = Color(255, 255, 255, std::clamp(static_cast<int>(std::lround(pose.mAlpha * 255)), 0, 255));
                frame.mMoves.push_back(move);
            }
            file.mMainSprite.mFrames.push_back(frame);
        }
        return file;
    }

private:
    std::vector<Actor> mActors;
};

using Cells = std::vector<std::pair<int, int>>;

// A gem that sits, then swells and fades as its match clears.
void Pops(Scene& s, int col, int row, int color, float at)
{
    // The gem rests in its cell from the start of the loop until the given time. The swelling
    // takes 0.08 of the loop, about 8 frames, and the gem stays invisible afterwards because the
    // last key is held.
    s.Add(kGem0 + color, {{0, Scene::X(col), Scene::Y(row)}, {at, Scene::X(col), Scene::Y(row)},
                          {at + 0.08f, Scene::X(col), Scene::Y(row), 1.3f, 0.0f}});
}

// A new gem that drops into the cell after a clear.
void Drops(Scene& s, int col, int row, int color, float at)
{
    // The gem waits unseen one cell above its target, appears within 0.02 and lands 0.12 after the
    // given time. With 0.55 it is fully visible at 0.57 and at rest at 0.67. The separate key for
    // appearing keeps it from fading in during the fall.
    s.Add(kGem0 + color, {{0, Scene::X(col), Scene::Y(row) - kCell, 1, 0}, {at, Scene::X(col), Scene::Y(row) - kCell, 1, 0},
                          {at + 0.02f, Scene::X(col), Scene::Y(row) - kCell, 1, 1},
                          {at + 0.12f, Scene::X(col), Scene::Y(row)}});
}

// Two gems trading cells.
void Swaps(Scene& s, int colA, int rowA, int colorA, int colB, int rowB, int colorB, float at, float until)
{
    // The two gems are not treated alike. Gem A disappears just after until, making way for the
    // match effect or special gem at its new cell, while gem B stays where it lands. The trade
    // itself takes 0.1, so until should be at least at + 0.1 to keep the keys in order.
    s.Add(kGem0 + colorA, {{0, Scene::X(colA), Scene::Y(rowA)}, {at, Scene::X(colA), Scene::Y(rowA)},
                           {at + 0.1f, Scene::X(colB), Scene::Y(rowB)}, {until, Scene::X(colB), Scene::Y(rowB)},
                           {until + 0.01f, Scene::X(colB), Scene::Y(rowB), 1, 0}});
    s.Add(kGem0 + colorB, {{0, Scene::X(colB), Scene::Y(rowB)}, {at, Scene::X(colB), Scene::Y(rowB)},
                           {at + 0.1f, Scene::X(colA), Scene::Y(rowA)}});
}

// A gem that ends up at a cell and glows as the special gem made there.
void Special(Scene& s, int col, int row, int color, int overlay, float at)
{
    // Adds two actors, the gem and then its overlay, both hidden until the given time. The overlay
    // goes on pulsing up to 0.5 later, so a start beyond 0.5 would cut the pulse off at the end of
    // the loop.
    s.Add(kGem0 + color, {{0, Scene::X(col), Scene::Y(row), 1, 0}, {at, Scene::X(col), Scene::Y(row), 1, 0},
                          {at + 0.05f, Scene::X(col), Scene::Y(row), 1.2f, 1}, {at + 0.12f, Scene::X(col), Scene::Y(row)}});
    s.Add(overlay, {{0, Scene::X(col), Scene::Y(row), 1, 0}, {at, Scene::X(col), Scene::Y(row), 1, 0},
                    {at + 0.1f, Scene::X(col), Scene::Y(row), 1.3f, 1}, {at + 0.3f, Scene::X(col), Scene::Y(row), 1.0f, 0.7f},
                    {at + 0.5f, Scene::X(col), Scene::Y(row), 1.3f, 1}});
}

// Gems of a set flying together into one cell before the special appears.
void Gathers(Scene& s, const Cells& from, int color, int col, int row, float at)
{
    // The flight takes 0.08, and the gems fade out as they arrive. Starting Special at the same
    // time plus 0.08 makes the new gem appear just as they are gone.
    for (const auto& [c, r] : from)
        s.Add(kGem0 + color, {{0, Scene::X(c), Scene::Y(r)}, {at, Scene::X(c), Scene::Y(r)},
                              {at + 0.08f, Scene::X(col), Scene::Y(row), 0.8f, 0}});
}

QamFile Swap3(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{1, 2}, {2, 2}, {3, 2}, {4, 2}});
    s.Still(1, 2, R);
    s.Still(2, 2, R);
    Swaps(s, 3, 2, G, 4, 2, R, 0.15f, 0.4f);
    // The swapped red completes the row; the three go, and new gems drop.
    Pops(s, 1, 2, R, 0.4f);
    Pops(s, 2, 2, R, 0.4f);
    Pops(s, 3, 2, R, 0.4f);
    // The drops start 0.03 apart, about three frames, so the new gems land one after another from
    // left to right.
    Drops(s, 1, 2, Y, 0.55f);
    Drops(s, 2, 2, B, 0.58f);
    Drops(s, 3, 2, P, 0.61f);
    return s.Build(p);
}

QamFile Match4(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    // Three blues gather at column 2 from 0.38 and are gone at 0.46, the moment Special shows the
    // flame gem there. The fourth blue arrives by the swap and is hidden right after 0.38.
    Gathers(s, {{0, 2}, {1, 2}, {2, 2}}, B, 2, 2, 0.38f);
    Swaps(s, 3, 1, B, 3, 2, O, 0.15f, 0.38f);
    s.Add(kGem0 + B, {{0, Scene::X(3), Scene::Y(2), 1, 0}});
    s.Still(4, 2, Y);
    Special(s, 2, 2, B, kFlameRing, 0.46f);
    return s.Build(p);
}

QamFile StarGem(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 2}, {1, 2}});
    // An arm down column 2 and an arm along row 2 meet at (2, 2). Four of the purples gather
    // there, and the fifth is swapped in from the left and vanishes at 0.39, before the star gem
    // appears at 0.46.
    Gathers(s, {{2, 0}, {2, 1}, {3, 2}, {4, 2}}, P, 2, 2, 0.38f);
    Swaps(s, 1, 2, P, 2, 2, W, 0.15f, 0.38f);
    Special(s, 2, 2, P, kStar, 0.46f);
    return s.Build(p);
}

// A clock that leaves its gem when the gem is matched and flies to a corner.
void ClockFlies(Scene& s, int col, int row, float at, float toX, float toY)
{
    // The offset of 24 puts the 40 unit clock in the lower right corner of a 64 unit gem. It
    // arrives after 0.2 and fades during the next 0.1.
    s.Add(kClock, {{0, Scene::X(col) + 24, Scene::Y(row) + 24}, {at, Scene::X(col) + 24, Scene::Y(row) + 24},
                   {at + 0.2f, toX, toY, 1.4f, 1}, {at + 0.3f, toX, toY, 1.4f, 0}});
}

QamFile LightningMatch(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
    s.Still(1, 3, G);
    s.Still(2, 3, G);
    Swaps(s, 4, 3, G, 3, 3, W, 0.15f, 0.4f);
    Pops(s, 1, 3, G, 0.4f);
    Pops(s, 2, 3, G, 0.4f);
    Pops(s, 3, 3, G, 0.4f);
    // Start and target are the same spot here, so this clock only swells and fades where it
    // stands.
    ClockFlies(s, 4, 3, 0.0f, Scene::X(4) + 24, Scene::Y(3) + 24);
    // A second clock takes over in column 3 at 0.25, when the swap that began at 0.15 has
    // finished. It leaves at 0.4 together with the match and reaches the upper right at 0.6.
    s.Add(kClock, {{0, Scene::X(3) + 24, Scene::Y(3) + 24, 1, 0}, {0.24f, Scene::X(3) + 24, Scene::Y(3) + 24, 1, 0},
                   {0.25f, Scene::X(3) + 24, Scene::Y(3) + 24}, {0.4f, Scene::X(3) + 24, Scene::Y(3) + 24},
                   {0.6f, 330, 6, 1.5f, 1}, {0.7f, 330, 6, 1.5f, 0}});
    return s.Build(p);
}

QamFile LightningTime(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({}, 4);
    // The bar lies in the strip freed by the four-row backdrop. It fills from 20 percent to full
    // between 0.2 and 0.7, while the clocks below arrive at 0.30, 0.45 and 0.60.
    s.Add(kBar, {{0, 32, 282, 1, 1, 0.2f}, {0.2f, 32, 282, 1, 1, 0.2f}, {0.7f, 32, 282, 1, 1, 1.0f}, {0.95f, 32, 282, 1, 1, 1.0f},
                 {1.0f, 32, 282, 1, 0.3f, 1.0f}});
    for (int i = 0; i < 3; ++i) {
        // The clocks start at 0.15, 0.30 and 0.45 over columns 1, 3 and 5 and land 60 units apart
        // on the bar.
        const float at = 0.15f + 0.15f * i;
        s.Add(kClock, {{0, Scene::X(1 + 2 * i) + 12, 100, 1, 0}, {at, Scene::X(1 + 2 * i) + 12, 100, 1, 0},
                       {at + 0.02f, Scene::X(1 + 2 * i) + 12, 100}, {at + 0.15f, 100.0f + 60 * i, 274, 1.2f, 1},
                       {at + 0.2f, 100.0f + 60 * i, 274, 1.2f, 0}});
    }
    return s.Build(p);
}

QamFile LightningSpeed(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {1, 2}, {2, 2}, {3, 2}}, 4);
    const int colors[] = {R, Y, O};
    const Cells rows[] = {{{0, 0}, {1, 0}, {2, 0}}, {{3, 1}, {4, 1}, {5, 1}}, {{1, 2}, {2, 2}, {3, 2}}};
    for (int m = 0; m < 3; ++m) {
        // The matches follow each other at 0.1, 0.25 and 0.4. The refill starts 0.1 after each
        // one, when its gems have finished fading at 0.08.
        const float at = 0.1f + 0.15f * m;
        for (const auto& [c, r] : rows[m]) {
            Pops(s, c, r, colors[m], at);
            // Adding 3 modulo 7 gives each row a new colour: red is refilled with yellow, yellow
            // with blue and orange with white.
            Drops(s, c, r, (colors[m] + 3) % 7, at + 0.1f);
        }
        s.Add(kBar, {{0, 32, 282, 1, 1, 0.05f + 0.3f * m}, {at, 32, 282, 1, 1, 0.05f + 0.3f * m},
                     {at + 0.05f, 32, 282, 1, 1, 0.35f + 0.3f * m}, {0.9f, 32, 282, 1, 1, 0.35f + 0.3f * m},
                     {1.0f, 32, 282, 1, 0, 0.35f + 0.3f * m}});
    }
    // The flame appears once the last match, at 0.4, is over, swells to its peak at 0.65 and burns
    // out by 0.9.
    s.Add(kFlameRing, {{0, 320, 262, 1, 0}, {0.55f, 320, 262, 1, 0}, {0.65f, 320, 262, 1.6f, 1}, {0.9f, 320, 262, 1.2f, 0}});
    return s.Build(p);
}

QamFile ButterflyMatch(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{1, 3}, {2, 3}, {3, 3}});
    s.Still(1, 3, B);
    s.Still(2, 3, B);
    Pops(s, 1, 3, B, 0.35f);
    Pops(s, 2, 3, B, 0.35f);
    Pops(s, 3, 3, B, 0.35f);
    // The butterfly rides its gem until the match sets it free.
    s.Add(kButterfly, {{0, Scene::X(3), Scene::Y(3), 0.7f}, {0.35f, Scene::X(3), Scene::Y(3), 0.7f},
                       {0.55f, Scene::X(4), Scene::Y(1), 1.1f}, {0.8f, Scene::X(5) + 40, -70, 1.1f, 0}});
    Drops(s, 1, 3, O, 0.5f);
    Drops(s, 2, 3, W, 0.52f);
    Drops(s, 3, 3, R, 0.54f);
    return s.Build(p);
}

QamFile ButterflySpider(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}});
    // Alternating two colours keeps the column free of matches. These gems stay put; just the
    // butterfly drawn with them climbs.
    for (int r = 0; r < kHelpRows; ++r)
        s.Still(2, r, r % 2 == 0 ? Y : G);
    // One key per row moves it up steadily, a cell for each 0.2 at first. It stops 20 units below
    // the top of row 0, which leaves space for the spider.
    s.Add(kButterfly, {{0, Scene::X(2), Scene::Y(4), 0.7f}, {0.2f, Scene::X(2), Scene::Y(3), 0.7f},
                       {0.4f, Scene::X(2), Scene::Y(2), 0.7f}, {0.6f, Scene::X(2), Scene::Y(1), 0.7f},
                       {0.75f, Scene::X(2), Scene::Y(0) + 20, 0.7f}, {0.85f, Scene::X(2), Scene::Y(0) + 20, 0.7f, 0}});
    // Waits above the field, drops between 0.7 and 0.8 while the butterfly is being caught, and is
    // back at its start at 1.0, so the loop has no jump.
    s.Add(kSpider, {{0, Scene::X(2), -50}, {0.7f, Scene::X(2), -50}, {0.8f, Scene::X(2), 0, 1.2f}, {1.0f, Scene::X(2), -50}});
    return s.Build(p);
}

// Five card slots along the bottom.
void CardRow(Scene& s)
{
    // The cards are 72 apart and 56 wide. Gems placed at 16 + 72 * i, y = 248 share their centres:
    // 16 + 32 and 20 + 28 are both 48, and 248 + 32 and 244 + 36 are both 280.
    for (int i = 0; i < 5; ++i)
        s.Add(kCard, {{0, 20.0f + 72 * i, 244}});
}

QamFile PokerMatch(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}}, 3);
    CardRow(s);
    // The third colour is never matched. It is there because each set is refilled with the colour
    // after its own, so the second set reads index 2.
    const int colors[] = {R, G, P};
    const Cells sets[] = {{{0, 1}, {1, 1}, {2, 1}}, {{3, 2}, {4, 2}, {5, 2}}};
    for (int m = 0; m < 2; ++m) {
        const float at = 0.15f + 0.3f * m;
        for (const auto& [c, r] : sets[m]) {
            Pops(s, c, r, colors[m], at);
            Drops(s, c, r, colors[m + 1], at + 0.1f);
        }
        // The match's colour lands in the next card.
        s.Add(kGem0 + colors[m], {{0, Scene::X(sets[m][1].first), Scene::Y(sets[m][1].second), 1, 0},
                                  {at, Scene::X(sets[m][1].first), Scene::Y(sets[m][1].second), 1, 0},
                                  {at + 0.01f, Scene::X(sets[m][1].first), Scene::Y(sets[m][1].second)},
                                  {at + 0.15f, 16.0f + 72 * m, 248, 0.8f}});
    }
    return s.Build(p);
}

QamFile PokerSkullHand(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({}, 3);
    CardRow(s);
    for (int i = 0; i < 3; ++i)
        s.Add(kGem0 + (i == 1 ? Y : R), {{0, 16.0f + 72 * i, 248, 0.8f}});
    // Pulses twice in the fourth card slot. The sizes at 0 and 1.0 are equal, so the pulsing
    // continues across the loop.
    s.Add(kSkull, {{0, 24.0f + 72 * 3, 252}, {0.3f, 24.0f + 72 * 3, 252, 1.25f}, {0.6f, 24.0f + 72 * 3, 252},
                   {0.9f, 24.0f + 72 * 3, 252, 1.25f}, {1.0f, 24.0f + 72 * 3, 252}});
    return s.Build(p);
}

QamFile PokerSkullClear(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({}, 3);
    CardRow(s);
    // The steps are timed as cause and effect: the bar is full at 0.55, the star begins to flash
    // at 0.58, and the skull bursts between 0.6 and 0.7 while the bar drains from 0.62.
    s.Add(kSkull, {{0, 24.0f + 72 * 3, 252}, {0.6f, 24.0f + 72 * 3, 252}, {0.7f, 24.0f + 72 * 3, 252, 1.6f, 0}});
    s.Add(kBar, {{0, 32, 206, 1, 1, 0.1f}, {0.55f, 32, 206, 1, 1, 1.0f}, {0.62f, 32, 206, 1, 1, 1.0f},
                 {0.7f, 32, 206, 1, 1, 0.1f}});
    s.Add(kStar, {{0, Scene::X(3) + 16, 240, 1, 0}, {0.58f, Scene::X(3) + 16, 240, 1, 0},
                  {0.68f, Scene::X(3) + 16, 240, 1.8f, 1}, {0.8f, Scene::X(3) + 16, 240, 2.2f, 0}});
    return s.Build(p);
}

// An ice column rising from the bottom at a column, taller by a cell at each key.
void IceColumn(Scene& s, int col, const std::vector<std::pair<float, int>>& heights)
{
    // Each level is an actor of its own, with level 0 in the bottom row, and a key makes it
    // visible when the column is taller than the level. Growth is therefore a fade: with heights 1
    // at time 0 and 2 at 0.2, the second block has alpha 0.5 at 0.1. The list must not be empty
    // and has to be sorted by time.
    for (int level = 0; level < kHelpRows; ++level) {
        std::vector<Key> keys;
        for (const auto& [t, height] : heights)
            keys.push_back({t, Scene::X(col), Scene::Y(kHelpRows - 1 - level), 1, level < height ? 1.0f : 0.0f});
        s.Add(kIce, keys);
    }
}

QamFile IceHoriz(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{1, 1}, {2, 1}, {3, 1}});
    s.Still(1, 1, O);
    s.Still(2, 1, O);
    s.Still(3, 1, O);
    Pops(s, 1, 1, O, 0.45f);
    Pops(s, 2, 1, O, 0.45f);
    Pops(s, 3, 1, O, 0.45f);
    // Three blocks fill the rows 4, 3 and 2, so the ice stops right below the matched row 1. The
    // pops begin at 0.45 and the columns fall back to one block between 0.5 and 0.55.
    for (int col : {1, 2, 3})
        IceColumn(s, col, {{0, 1}, {0.2f, 2}, {0.4f, 3}, {0.5f, 3}, {0.55f, 1}, {1.0f, 1}});
    return s.Build(p);
}

QamFile IceVert(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{2, 2}, {2, 3}, {2, 4}});
    Pops(s, 2, 2, W, 0.45f);
    Pops(s, 2, 3, W, 0.45f);
    Pops(s, 2, 4, W, 0.45f);
    // The column shatters with its gems.
    for (int row : {2, 3, 4})
        s.Add(kIce, {{0, Scene::X(2), Scene::Y(row)}, {0.45f, Scene::X(2), Scene::Y(row)},
                     {0.6f, Scene::X(2) + (row - 3) * 30.0f, Scene::Y(row) + 20, 1.4f, 0}});
    s.Add(kStar, {{0, Scene::X(2), Scene::Y(3), 1, 0}, {0.45f, Scene::X(2), Scene::Y(3), 1, 0},
                  {0.55f, Scene::X(2), Scene::Y(3), 2.5f, 1}, {0.7f, Scene::X(2), Scene::Y(3), 3, 0}});
    return s.Build(p);
}

QamFile IceMeter(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({}, 4);
    // The blocks in columns 0, 2 and 4 burst at 0.2, 0.35 and 0.5 and are gone 0.1 later. Those
    // end times, 0.3, 0.45 and 0.6, are the keys at which the bar below reaches 40, 70 and 100
    // percent, so change them together.
    for (int col : {0, 2, 4})
        s.Add(kIce, {{0, Scene::X(col), Scene::Y(3)}, {0.2f + 0.15f * col / 2, Scene::X(col), Scene::Y(3)},
                     {0.3f + 0.15f * col / 2, Scene::X(col), Scene::Y(3), 1.3f, 0}});
    s.Add(kBar, {{0, 32, 282, 1, 1, 0.1f}, {0.2f, 32, 282, 1, 1, 0.1f}, {0.3f, 32, 282, 1, 1, 0.4f},
                 {0.45f, 32, 282, 1, 1, 0.7f}, {0.6f, 32, 282, 1, 1, 1.0f}, {0.95f, 32, 282, 1, 1, 1.0f}});
    return s.Build(p);
}

// Ground tiles filling the field from a row down, with some cleared.
void Ground(Scene& s, int fromRow, const std::vector<std::pair<int, int>>& cleared, float at)
{
    // Covers each cell from the given row to the bottom. Cleared cells shrink and vanish within
    // 0.1 of the given time, and the others stay for the whole loop. Entries outside this area
    // have no effect.
    for (int row = fromRow; row < kHelpRows; ++row)
        for (int col = 0; col < kHelpCols; ++col) {
            const bool goes = std::find(cleared.begin(), cleared.end(), std::make_pair(col, row)) != cleared.end();
            if (goes)
                s.Add(kGround, {{0, Scene::X(col), Scene::Y(row)}, {at, Scene::X(col), Scene::Y(row)},
                                {at + 0.1f, Scene::X(col), Scene::Y(row), 0.6f, 0}});
            else
                s.Add(kGround, {{0, Scene::X(col), Scene::Y(row)}});
        }
}

QamFile DiamondMatch(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{1, 2}, {2, 2}, {3, 2}}, 3);
    // The three tiles lie directly under the matched row 2 and break at 0.45, when its gems pop.
    Ground(s, 3, {{1, 3}, {2, 3}, {3, 3}}, 0.45f);
    s.Still(1, 2, R);
    s.Still(3, 2, R);
    Swaps(s, 2, 1, R, 2, 2, B, 0.15f, 0.45f);
    Pops(s, 1, 2, R, 0.45f);
    Pops(s, 2, 2, R, 0.45f);
    Pops(s, 3, 2, R, 0.45f);
    return s.Build(p);
}

QamFile DiamondAdvance(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({}, 2);
    Cells second;
    Cells first;
    for (int col = 0; col < kHelpCols; ++col) {
        first.push_back({col, 2});
        second.push_back({col, 3});
    }
    for (int col = 0; col < kHelpCols; ++col) {
        // A delay of 0.03 per column makes the tiles break in a wave from left to right. In row 2
        // a tile in column 5 starts at 0.35 and is gone at 0.45, which is when row 3 begins to
        // break.
        s.Add(kGround, {{0, Scene::X(col), Scene::Y(2)}, {0.2f + 0.03f * col, Scene::X(col), Scene::Y(2)},
                        {0.3f + 0.03f * col, Scene::X(col), Scene::Y(2), 0.6f, 0}});
        s.Add(kGround, {{0, Scene::X(col), Scene::Y(3)}, {0.45f + 0.03f * col, Scene::X(col), Scene::Y(3)},
                        {0.55f + 0.03f * col, Scene::X(col), Scene::Y(3), 0.6f, 0}});
        s.Add(kGround, {{0, Scene::X(col), Scene::Y(4)}});
    }
    // The line is 6 high, so 3 units up centres it on the upper edge of row 4. It stays solid
    // until 0.75, when the rows above are nearly cleared, and then blinks in steps of 0.05, about
    // five frames.
    s.Add(kWhiteLine, {{0, 0, Scene::Y(4) - 3}, {0.75f, 0, Scene::Y(4) - 3, 1, 1}, {0.8f, 0, Scene::Y(4) - 3, 1, 0.2f},
                       {0.85f, 0, Scene::Y(4) - 3, 1, 1}, {0.9f, 0, Scene::Y(4) - 3, 1, 0.2f}});
    return s.Build(p);
}

QamFile DiamondGold(const std::vector<Texture>& p)
{
    Scene s;
    s.Backdrop({{2, 2}, {3, 2}, {4, 2}}, 3);
    Ground(s, 3, {{3, 3}}, 0.45f);
    Pops(s, 2, 2, Y, 0.45f);
    Pops(s, 3, 2, Y, 0.45f);
    Pops(s, 4, 2, Y, 0.45f);
    // An offset of 8 centres the 48 unit nugget on a 64 unit tile. It sets off at 0.45, as its
    // tile breaks and the star flashes, and fades in the upper right corner after 0.7.
    s.Add(kGold, {{0, Scene::X(3) + 8, Scene::Y(3) + 8}, {0.45f, Scene::X(3) + 8, Scene::Y(3) + 8},
                  {0.7f, Scene::X(5), 0, 1.4f, 1}, {0.8f, Scene::X(5), 0, 1.4f, 0}});
    s.Add(kStar, {{0, Scene::X(3), Scene::Y(3), 1, 0}, {0.45f, Scene::X(3), Scene::Y(3), 1, 0},
                  {0.55f, Scene::X(3), Scene::Y(3), 1.6f, 1}, {0.65f, Scene::X(3), Scene::Y(3), 2, 0}});
    return s.Build(p);
}

} // namespace

std::vector<NamedAnim> HelpAnims()
{
    // Drawn at 1200-line size; the player scales them to the art height.
    std::vector<Texture> pictures;
    // Draws the pictures in recipe order, so that their index equals the Picture value used by the
    // scenes.
    for (const PictureRecipe& recipe : PictureRecipes()) {
        Tools::ArtCanvas canvas = Tools::DesignCanvas(recipe.mWidth, recipe.mHeight, 1200);
        recipe.mDraw(canvas.Cr());
        pictures.push_back(FromCanvas(std::string(recipe.mName) + ".png", canvas));
    }
    struct Entry {
        const char* mName;
        QamFile (*mBuild)(const std::vector<Texture>&);
    };
    // The names are used twice: as they stand in the animation id and in lower case in the file
    // name, so SWAP3 becomes QUILANIM_HELP_SWAP3 and swap3.qam. Whichever entry comes first also
    // delivers the shared pictures.
    const Entry entries[] = {
        {"SWAP3", Swap3},
        {"MATCH4", Match4},
        {"STARGEM", StarGem},
        {"LIGHTNING_MATCH", LightningMatch},
        {"LIGHTNING_TIME", LightningTime},
        {"LIGHTNING_SPEED", LightningSpeed},
        {"BFLY_MATCH", ButterflyMatch},
        {"BFLY_SPIDER", ButterflySpider},
        {"POKER_MATCH", PokerMatch},
        {"POKER_SKULLHAND", PokerSkullHand},
        {"POKER_SKULL_CLEAR", PokerSkullClear},
        {"ICESTORM_HORIZ", IceHoriz},
        {"ICESTORM_VERT", IceVert},
        {"ICESTORM_METER", IceMeter},
        {"DIAMOND_MATCH", DiamondMatch},
        {"DIAMOND_ADVANCE", DiamondAdvance},
        {"DIAMOND_GOLD", DiamondGold},
    };
    std::vector<NamedAnim> anims;
    for (size_t i = 0; i < std::size(entries); ++i) {
        std::string file = entries[i].mName;
        // The parameter is an unsigned char because tolower is undefined for negative values,
        // which a plain char may hold.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        // The pictures are shared: the first animation writes them.
        anims.push_back({std::string("QUILANIM_HELP_") + entries[i].mName, "images/1200/anims/help/" + file + ".qam",
                         entries[i].mBuild(pictures), i == 0 ? pictures : std::vector<Texture>(), {}});
    }
    return anims;
}

} // namespace Gliv::Media
