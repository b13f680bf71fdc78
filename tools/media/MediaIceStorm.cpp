/*
 * Builds particle effects and sprite animations from formulas instead of drawn pictures. An effect
 * is filled through an EffectBuilder: textures first, then an emitter type with its particles, a
 * layer with one instance, and Finish last. An animation starts as textures painted pixel by
 * pixel, which become image entries; pieces made of parts then give a pose for each time from 0 to
 * 1, and Segments turns those poses into frames. A part names its image by position in the texture
 * list, so the list order and the part numbers must change together. The two functions at the end
 * are the way in, and nothing is kept between calls.
 */
#include "tools/media/MediaIceStorm.h"

#include "foundation/MathConstants.h"
#include "tools/media/MediaParticleBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace Gliv::Media {

namespace {

// --- Particles ---------------------------------------------------------------

// A six-armed snow crystal.
double SnowCrystal(double u, double v)
{
    // The formula takes (0, 0) as the centre and radius 1 as the rim. At the centre the two terms
    // add up to 1.0 + 0.5 = 1.5, so the result is not limited to 0..1 here.
    const double r = std::sqrt(u * u + v * v);
    if (r > 1)
        return 0;
    // The sine of three times the angle is zero at six directions, 60 degrees apart, and its
    // absolute value makes the six arms alike. Between the arms the brightness drops towards the
    // 0.35 floor, so the crystal keeps a faint disc.
    const double arm = std::fabs(std::sin(3 * std::atan2(v, u)));
    return std::max(0.0, 1.0 - r) * (0.35 + 0.65 * std::exp(-arm * arm * 30)) + std::exp(-r * r * 20) * 0.5;
}

// A soft wisp of driven snow, long across.
double Wisp(double u, double v) { return std::max(0.0, 1.0 - u * u) * std::exp(-v * v * 6.0); }

// An emitter line of kIceSnowShapePoints points across x -64..64.
void SnowLine(PIEmitterInstanceDef& instance)
{
    instance.mShape = EmitterShape_Path;
    // Emptied first so that the path ends up with exactly kIceSnowShapePoints points, because the
    // board addresses the ends by index.
    instance.mPoints.clear();
    for (int i = 0; i < kIceSnowShapePoints; ++i) {
        // Dividing by the count less one puts the last point on the far end: the step is 128 / 20
        // = 6.4, so point 0 is at -64 and point 20 at 64.
        const double x = -64.0 + 128.0 * i / (kIceSnowShapePoints - 1);
        instance.mPoints.push_back(Point(x, 0.0));
    }
}

// Snow torn off a full column's frost top: flakes thrown up and sideways.
void HardTopSnow(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int flake = b.AddTexture("flake", PaintCel(20, 20, SnowCrystal));
    const int wisp = b.AddTexture("wisp", PaintCel(48, 16, Wisp));
    PIEmitter& emitter = b.AddEmitterType("top");
    PIParticleDef& flakes = b.AddParticleType(emitter, "flake", flake);
    flakes.mAdditive = false;
    // Designated initialisers must follow the member order of the settings struct, and members
    // left out keep their defaults. A new value has to be inserted at its place, not appended.
    SetValues(flakes, {.number = 70.0f, .life = 1.2f, .lifeVar = 0.4f, .size = 0.8f, .sizeVar = 0.5f,
                       .velocity = 140.0f, .velocityVar = 70.0f, .weight = 40.0f, .spin = 120.0f, .motionRand = 6.0f,
                       .emissionAngle = 100.0f, .emissionRange = 70.0f});
    flakes.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFC8ECFFu, 1.0f}};
    PIParticleDef& wisps = b.AddParticleType(emitter, "wisp", wisp);
    SetValues(wisps, {.number = 18.0f, .life = 0.9f, .size = 1.2f, .velocity = 220.0f, .emissionAngle = 160.0f,
                      .emissionRange = 30.0f});
    // The first number of a key is the value and the second the share of the particle's life. The
    // wisp fades in to 110 at 0.3 and is back at 0 when it ends, so it neither pops in nor cuts
    // off.
    wisps.mAlphaKeys = {{0u, 0.0f}, {110u, 0.3f}, {0u, 1.0f}};
    wisps.mColorKeys = {{0xFFE8F6FFu, 0.0f}};
    PILayerDef& layer = b.AddLayer("top");
    SnowLine(b.AddInstance(layer, "top", 0, 0.0, 0.0));
    b.Finish(256, 256, 60);
}

// Powder kicked up at the foot of a rising column.
void SoftSnow(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int flake = b.AddTexture("powder", PaintCel(16, 16, SnowCrystal));
    PIEmitter& emitter = b.AddEmitterType("powder");
    PIParticleDef& powder = b.AddParticleType(emitter, "powder", flake);
    powder.mAdditive = false;
    SetValues(powder, {.number = 50.0f, .life = 0.9f, .lifeVar = 0.3f, .size = 0.7f, .sizeVar = 0.4f, .velocity = 90.0f,
                       .velocityVar = 40.0f, .weight = 60.0f, .emissionAngle = 90.0f, .emissionRange = 80.0f});
    // Rises quickly to 200 at 0.15 of the life, thins to 120 at 0.6 and reaches 0 at the end. The
    // flakes of the frost top have no such keys.
    powder.mAlphaKeys = {{0u, 0.0f}, {200u, 0.15f}, {120u, 0.6f}, {0u, 1.0f}};
    powder.mColorKeys = {{0xFFF4FBFFu, 0.0f}, {0xFFB0D8F0u, 1.0f}};
    PILayerDef& layer = b.AddLayer("powder");
    SnowLine(b.AddInstance(layer, "powder", 0, 0.0, 0.0));
    b.Finish(256, 128, 60);
}

// The storm behind the board: heavy snow driven across the whole screen.
void Storm(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int flake = b.AddTexture("flake", PaintCel(28, 28, SnowCrystal));
    const int wisp = b.AddTexture("gust", PaintCel(96, 24, Wisp));
    PIEmitter& emitter = b.AddEmitterType("storm");
    PIParticleDef& flakes = b.AddParticleType(emitter, "flake", flake);
    flakes.mAdditive = false;
    SetValues(flakes, {.number = 7.5f, .life = 3.0f, .lifeVar = 0.8f, .size = 1.0f, .sizeVar = 0.6f, .velocity = 600.0f,
                       .velocityVar = 200.0f, .spin = 160.0f, .emissionAngle = 200.0f, .emissionRange = 16.0f});
    // The crystal repeats every 60 degrees, but a random start over the full circle also spreads
    // the flakes' spin phases, so they don't turn in step.
    flakes.mRandomStartRotation = true;
    flakes.mStartRotationRange = 360;
    flakes.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFCCE6FFu, 1.0f}};
    PIParticleDef& gusts = b.AddParticleType(emitter, "gust", wisp);
    SetValues(gusts, {.number = 1.2f, .life = 2.2f, .size = 3.0f, .velocity = 900.0f, .emissionAngle = 195.0f,
                      .emissionRange = 6.0f});
    gusts.mAlphaKeys = {{0u, 0.0f}, {70u, 0.3f}, {0u, 1.0f}};
    gusts.mColorKeys = {{0xFFDDEEFFu, 0.0f}};
    PILayerDef& layer = b.AddLayer("storm");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "storm", 0, 1750.0, 600.0);
    instance.mShape = EmitterShape_Area;
    // Around the centre (1750, 600) these radii cover x 1600..1900 and y -300..1500. The area
    // therefore begins at the right edge of a 1600 by 1200 screen and overlaps it above and below,
    // which keeps the place where snow is born out of view.
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(150.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(900.0f);
    instance.mWarmUpFrames = 30;
    b.Finish(1600, 1200, 90);
}

// --- Animations --------------------------------------------------------------

std::uint32_t Argb(double a, double r, double g, double bl)
{
    // Clamping comes before rounding, so callers may pass light sums above 1 without a channel
    // spilling into its neighbour. For example 0.5 becomes 127.5 and rounds to 128, and 1.2
    // becomes 255.
    auto c = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(bl);
}

// Calls paint once for each pixel and stores the rows from the top down, left to right. The
// callback gets positions as shares of the width and height, so one formula serves several texture
// sizes.
Texture PaintTexture(const std::string& name, int width, int height,
                     const std::function<std::uint32_t(double, double)>& paint)
{
    Texture texture;
    texture.mFileName = name;
    texture.mWidth = width;
    texture.mHeight = height;
    texture.mPixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The half added to x and y samples pixel centres, so u and v stay strictly between 0 and 1
    // and the picture is symmetric. At width 128 the first u is 0.5 / 128, about 0.004.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture.mPixels.push_back(paint((x + 0.5) / width, (y + 0.5) / height));
    return texture;
}

// A cheap repeatable noise for frost and cracks.
double Hash(double x, double y)
{
    // Keeps the fraction of a large multiple of a sine, so the result lies from 0 up to but not
    // including 1. The same input gives the same value, without a seed. Callers pass floored
    // coordinates, which gives one value to a whole cell.
    const double s = std::sin(x * 127.1 + y * 311.7) * 43758.5453;
    return s - std::floor(s);
}

// A column of ice: translucent blue, lighter at its edges and top, with
// frosted streaks; u across, v down, 0..1.
Texture IcePillar(const std::string& name, int width)
{
    return PaintTexture(name, width, 1024, [](double u, double v) {
        const double edge = std::min(u, 1.0 - u);
        // Falls off fast from either side: 1 at the very edge, about 0.14 at 0.05 of the width.
        const double rim = std::exp(-edge * 40.0);
        // The inner sine bends the streaks as v grows, so they waver down the column instead of
        // running as straight stripes.
        const double streak = 0.5 + 0.5 * std::sin(u * 47.0 + std::sin(v * 9.0) * 2.0);
        const double top = std::exp(-v * 30.0);
        // Can add up to 1.5 where streak, rim and top meet. The clamp in Argb then caps green and
        // blue first, which turns the brightest places towards white.
        const double light = 0.55 + 0.25 * streak + 0.3 * rim + 0.4 * top;
        // The outermost hundredth of the width is drawn at 0.6 of the alpha to soften the outline.
        // That is one pixel a side at width 128, where the first two centres lie at 0.004 and
        // 0.012, and three pixels a side at width 256.
        const double alpha = std::clamp(0.78 + 0.2 * rim, 0.0, 1.0) * (edge > 0.01 ? 1.0 : 0.6);
        return Argb(alpha, 0.55 * light, 0.8 * light, std::min(1.0, 1.05 * light + 0.1));
    });
}

// Dark fracture lines, drawn over the pillar as the lose timer runs.
Texture Cracks(const std::string& name, int width)
{
    return PaintTexture(name, width, 1024, [](double u, double v) {
        double line = 0;
        for (int k = 0; k < 5; ++k) {
            // The five lines are centred on 0.2, 0.35, 0.5, 0.65 and 0.8 and sway by at most 0.08,
            // so they stay between 0.12 and 0.88 of the width. Each k has its own frequency and
            // phase, which keeps them from running parallel.
            const double path = 0.2 + 0.15 * k + 0.08 * std::sin(v * (7.0 + k * 3.0) + k);
            // The strength drops to about a third at 1/90 of the width from the path, roughly 1.4
            // pixels at width 128. Taking the maximum keeps crossing lines from adding up.
            line = std::max(line, std::exp(-std::pow((u - path) * 90.0, 2.0)));
        }
        // Picks about one cell in ten of a 12 by 40 grid. Since the value is multiplied by the
        // line below, a picked cell strengthens a crack by 0.6 * 2 = 1.2 and draws nothing where
        // there is no crack.
        const double branch = Hash(std::floor(u * 12.0), std::floor(v * 40.0)) > 0.9 ? 0.6 : 0.0;
        const double a = std::clamp(std::max(line, branch * line * 2.0), 0.0, 1.0);
        return Argb(a * 0.9, 0.12, 0.22, 0.42);
    });
}

// Shards of a crushed column.
Texture Shard(const std::string& name)
{
    return PaintTexture(name, 64, 64, [](double u, double v) {
        const double x = u * 2.0 - 1.0;
        const double y = v * 2.0 - 1.0;
        // Is 1 in the centre and falls linearly, which gives a diamond shape. The factor 4 below
        // makes it opaque from 0.25 inwards and leaves a soft edge outside that.
        const double inside = 1.0 - (std::fabs(x) * 1.2 + std::fabs(y) * 0.8);
        const double a = std::clamp(inside * 4.0, 0.0, 1.0);
        return Argb(a, 0.75 + 0.25 * (1 - y), 0.9, 1.0);
    });
}

// A soft glow, tinted.
Texture Glow(const std::string& name, int width, int height, double r, double g, double bl)
{
    return PaintTexture(name, width, height, [r, g, bl](double u, double v) {
        const double x = u * 2.0 - 1.0;
        const double y = v * 2.0 - 1.0;
        // Worked out in shares of the size, so a texture that isn't square gets an elliptical
        // glow. The alpha is about 0.05 at the middle of a side and 0.002 in the corners, low
        // enough to hide the border.
        const double a = std::exp(-(x * x + y * y) * 3.0);
        return Argb(a, r, g, bl);
    });
}

// The image name is the file name up to its first dot, so "ice_pillar1.png" becomes "ice_pillar1".
// Names within one animation must differ before the dot.
QamImageEntry Entry(const Texture& texture)
{
    QamImageEntry image;
    image.mName = texture.mFileName.substr(0, texture.mFileName.find('.'));
    image.mAuthoredWidth = texture.mWidth;
    image.mAuthoredHeight = texture.mHeight;
    return image;
}

// One object's pose on one frame: image top-left at (x, y), scaled, tinted.
struct Pose {
    // The defaults show the image unchanged at the origin, which is what Pose{} stands for below.
    // Several lambdas fill the struct by position, so the member order must not change.
    float mX = 0;
    float mY = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    Color mColor = Color::White;
};

// One image within a piece. mImage is an index into the images given to Segments, and mAt is asked
// for a pose on each frame with t running from 0 to 1. The lambdas capture by value because they
// outlive the scope that made them.
struct Part {
    int mImage;
    bool mAdditive;
    std::function<Pose(float t)> mAt;
};

// A labelled run of frames whose parts live exactly as long as it does. The t its parts receive is
// relative to mFrames, so changing the length changes the speed and not the path.
struct Piece {
    std::string mLabel;
    int mFrames;
    std::vector<Part> mParts;
};

// Segments one after another; each adds its parts on its first frame,
// removes the previous segment's and stops on its last. The owner restarts
// the segments that should loop.
QamFile Segments(const std::vector<QamImageEntry>& images, int width, int height, const std::vector<Piece>& pieces,
                 std::vector<std::pair<int, int>>* spans)
{
    QamFile file;
    file.mBounds = TRect<int>(0, 0, width, height);
    file.mImages = images;
    file.mMainSprite.mName = "main";
    // Object numbers run on through the whole file and are not reused. In the column animation
    // "idle" has object 0, "crack" 1 and 2, "crush" 3 to 13 and "crush2D" 14.
    int next = 0;
    std::vector<int> live;
    for (const Piece& piece : pieces) {
        // The frame count so far is the start of this piece. The column's pieces of 30, 60, 30 and
        // 20 frames start at 0, 30, 90 and 120.
        const int first = static_cast<int>(file.mMainSprite.mFrames.size());
        if (spans != nullptr)
            spans->push_back({first, piece.mFrames});
        for (int f = 0; f < piece.mFrames; ++f) {
            QamFrame frame;
            if (f == 0) {
                // Must come before the list is cleared and refilled, since it still holds the
                // previous piece's objects. For the first piece it is empty and nothing is
                // removed.
                frame.mRemoves = live;
                live.clear();
                for (const Part& part : piece.mParts) {
                    QamAdd add;
                    add.mObject = next;
                    add.mSource = part.mImage;
                    add.mAdditive = part.mAdditive;
                    frame.mAdds.push_back(add);
                    live.push_back(next++);
                }
                frame.mHasLabel = true;
                frame.mLabel = piece.mLabel;
            }
            // Both ends are reached: with 30 frames t runs from 0/29 to 29/29. A piece of a single
            // frame gets 1, its final pose, which also avoids dividing by zero.
            const float t = piece.mFrames > 1 ? static_cast<float>(f) / static_cast<float>(piece.mFrames - 1) : 1.0f;
            for (size_t p = 0; p < piece.mParts.size(); ++p) {
                const Pose pose = piece.mParts[p].mAt(t);
                QamMove move;
                // live was filled in the order of mParts, so the same index finds the object that
                // belongs to the part.
                move.mObject = live[p];
                move.mHasMatrix = true;
                move.mMatrix[0][0] = pose.mScaleX;
                move.mMatrix[1][1] = pose.mScaleY;
                move.mX = pose.mX;
                move.mY = pose.mY;
                move.mHasColor = true;
                move.mColor = pose.mColor;
                frame.mMoves.push_back(move);
            }
            frame.mStop = f == piece.mFrames - 1;
            file.mMainSprite.mFrames.push_back(frame);
        }
    }
    return file;
}

Color Alpha(float a) { return Color(255, 255, 255, std::clamp(static_cast<int>(std::lround(a * 255.0f)), 0, 255)); }

// A column animation of width 1 or 2: the pillar at rest ("idle"), the
// pillar with cracks spreading ("crack", whose sprite of the same name marks
// the frames the board scrubs through), and two crushes: shards flying
// ("crush") or a plainer break for slower machines ("crush2D").
NamedAnim ColumnAnim(int width)
{
    // The width must be 1 or 2: the size follows the number itself, while the names treat
    // everything but 2 as a single column.
    const int pixels = 128 * width;
    const std::string suffix = width == 2 ? "2" : "1";
    const std::vector<Texture> textures = {IcePillar("ice_pillar" + suffix + ".png", pixels),
                                           Cracks("ice_cracks" + suffix + ".png", pixels), Shard("ice_shard.png")};
    std::vector<QamImageEntry> images;
    for (const Texture& texture : textures)
        images.push_back(Entry(texture));
    const float w = static_cast<float>(pixels);
    // With a drop of 0 the pillar stands still at the given alpha. Otherwise it falls with the
    // square of t and fades as it goes: for 0.6 it is 153.6 units down at half alpha when t is
    // 0.5, and 614.4 units down and gone at the end.
    auto pillar = [](float alpha, float drop) {
        return Part{0, false, [alpha, drop](float t) {
                        Pose pose;
                        pose.mY = drop * t * t * 1024.0f;
                        pose.mColor = Alpha(alpha * (1.0f - (drop > 0 ? t : 0.0f)));
                        return pose;
                    }};
    };
    std::vector<Part> crush = {pillar(1.0f, 0.6f)};
    for (int i = 0; i < 10; ++i) {
        // Ten shards start across 0.1 to 0.82 of the width and at five heights from 120 to 440,
        // each height used twice. Even ones fly left and odd ones right, farther with each index:
        // 60 units for the first, 195 for the last.
        const float x0 = w * (0.1f + 0.08f * static_cast<float>(i));
        const float y0 = 120.0f + 80.0f * static_cast<float>(i % 5);
        const float dx = (i % 2 == 0 ? -1.0f : 1.0f) * (60.0f + 15.0f * static_cast<float>(i));
        crush.push_back({2, true, [x0, y0, dx](float t) {
                             Pose pose;
                             pose.mX = x0 + dx * t;
                             // A throw under gravity: the shard rises 20 units until t is 0.2,
                             // then falls and ends 300 units below its start.
                             pose.mY = y0 - 200.0f * t + 500.0f * t * t;
                             pose.mScaleX = pose.mScaleY = 1.0f - 0.5f * t;
                             pose.mColor = Alpha(1.0f - t);
                             return pose;
                         }});
    }
    const std::vector<Piece> pieces = {
        {"idle", 30, {pillar(1.0f, 0.0f)}},
        {"crack", 60,
         {pillar(1.0f, 0.0f), Part{1, false, [](float t) { return Pose{0, 0, 1, 1, Alpha(t)}; }}}},
        {"crush", 30, crush},
        {"crush2D", 20, {pillar(1.0f, 0.8f)}},
    };
    // Filled by Segments while the animation below is built, so it can be read only after that.
    // Index 1 is the "crack" piece, which must therefore stay second in the list.
    std::vector<std::pair<int, int>> spans;
    NamedAnim anim{width == 2 ? "QUILANIM_ANIMS_COLUMN2" : "QUILANIM_ANIMS_COLUMN1",
                   "images/1200/anims/icecolumn" + suffix + ".qam", Segments(images, pixels + 48, 1100, pieces, &spans),
                   textures, {}};
    QamSprite crack;
    crack.mName = "crack";
    // Gives the sprite the same range as the labelled piece, here start 30 and length 60, so the
    // sprite needs 90 frames. Taking it from the spans keeps both in step when a piece changes
    // length.
    crack.mLoopStart = spans[1].first;
    crack.mLoopSpan = spans[1].second;
    // Empty frames up to the work area's end, which the loader requires to
    // lie within the sprite.
    crack.mFrames.resize(static_cast<size_t>(spans[1].first + spans[1].second));
    anim.mFile.mSprites.push_back(crack);
    for (const Piece& piece : pieces)
        anim.mLabels.push_back(piece.mLabel);
    return anim;
}

// The overlay on a full column: a calm blue shimmer, and a fast red-white
// pulse once the column is about to be lost.
NamedAnim FrostPanicAnim()
{
    const std::vector<Texture> textures = {Glow("frost_blue.png", 140, 140, 0.6, 0.85, 1.0),
                                           Glow("frost_panic.png", 140, 140, 1.0, 0.55, 0.55)};
    std::vector<QamImageEntry> images;
    for (const Texture& texture : textures)
        images.push_back(Entry(texture));
    auto pulse = [](int image, float rate, float low) {
        return Part{image, true, [rate, low](float t) {
                        // Swings between low and 1. With a whole number as rate the sine is back
                        // at its start when t reaches 1, so a restarted piece shows no jump.
                        const float a = low + (1.0f - low) * (0.5f + 0.5f * std::sin(t * rate * 2.0f * static_cast<float>(kPi)));
                        return Pose{0, 0, 1, 1, Alpha(a)};
                    }};
    };
    // The rate counts pulses per piece, so speed depends on the length too: "panicfast" makes two
    // in 20 frames, "panicslow" one in 40, a quarter of the pace. "red" stays between 0.8 and 1
    // and looks almost steady.
    const std::vector<Piece> pieces = {
        {"blue", 60, {pulse(0, 1.0f, 0.5f)}},
        {"panicfast", 20, {pulse(1, 2.0f, 0.3f)}},
        {"panicslow", 40, {pulse(1, 1.0f, 0.3f)}},
        {"red", 30, {pulse(1, 1.0f, 0.8f)}},
    };
    NamedAnim anim{"QUILANIM_ANIMS_FROSTPANIC", "images/1200/anims/frostpanic.qam",
                   Segments(images, 140, 140, pieces, nullptr), textures, {}};
    for (const Piece& piece : pieces)
        anim.mLabels.push_back(piece.mLabel);
    return anim;
}

// The storm frame around the secret-mode HUD: frosted bars that breathe,
// flare at a multiplier rise and ice over at the loss.
NamedAnim StormFrameAnim()
{
    const std::vector<Texture> textures = {
        PaintTexture("storm_frame.png", 360, 520,
                     [](double u, double v) {
                         // The distance to the nearest side as a share of the size, so on this 360
                         // by 520 picture the top and bottom bars come out thicker than the side
                         // ones.
                         const double edge = std::min(std::min(u, 1.0 - u), std::min(v, 1.0 - v));
                         const double bar = std::exp(-edge * 28.0);
                         // One noise value for each cell of about 6 by 6 pixels, which gives a
                         // grainy frost with a brightness from 0.7 to 1.
                         const double frost = 0.7 + 0.3 * Hash(std::floor(u * 60), std::floor(v * 90));
                         return Argb(std::clamp(bar * 1.2, 0.0, 0.95), 0.7 * frost, 0.88 * frost, 1.0);
                     }),
        Glow("storm_flare.png", 360, 360, 0.85, 0.95, 1.0)};
    std::vector<QamImageEntry> images;
    for (const Texture& texture : textures)
        images.push_back(Entry(texture));
    // "idle" breathes between 0.7 and 1 and ends where it began. The flare of "multiplierup"
    // follows half a sine, dark at both ends and full in the middle, and is set 80 down because
    // (520 - 360) / 2 centres it. "death" lowers red to 135 and green to 195, which leaves a cold
    // blue.
    const std::vector<Piece> pieces = {
        {"idle", 60,
         {Part{0, false, [](float t) {
              return Pose{0, 0, 1, 1, Alpha(0.85f + 0.15f * std::sin(t * 2.0f * static_cast<float>(kPi)))};
          }}}},
        {"multiplierup", 45,
         {Part{0, false, [](float) { return Pose{0, 0, 1, 1, Alpha(1.0f)}; }},
          Part{1, true, [](float t) { return Pose{0, 80, 1, 1, Alpha(std::sin(t * static_cast<float>(kPi)))}; }}}},
        {"death", 60,
         {Part{0, false, [](float t) {
             return Pose{0, 0, 1, 1, Color(static_cast<int>(255 - 120 * t), static_cast<int>(255 - 60 * t), 255, 255)};
         }}}},
    };
    NamedAnim anim{"QUILANIM_QUEST_INFERNO_ICESTORMUI", "images/1200/anims/icestormui.qam",
                   Segments(images, 360, 520, pieces, nullptr), textures, {}};
    for (const Piece& piece : pieces)
        anim.mLabels.push_back(piece.mLabel);
    return anim;
}

// The ice-fill meter: a column of ice with light running up it, one loop.
NamedAnim IceFillAnim()
{
    const std::vector<Texture> textures = {
        PaintTexture("ice_fill.png", 60, 410,
                     [](double u, double) {
                         const double edge = std::min(u, 1.0 - u);
                         const double light = 0.6 + 0.4 * std::exp(-edge * 12.0);
                         return Argb(0.9, 0.5 * light, 0.8 * light, light);
                     }),
        Glow("ice_fill_light.png", 60, 80, 1.0, 1.0, 1.0)};
    std::vector<QamImageEntry> images;
    for (const Texture& texture : textures)
        images.push_back(Entry(texture));
    // The light travels from 330 to 0, and 330 is the meter's 410 less the light's own 80: it
    // starts flush with the bottom and ends flush with the top.
    const std::vector<Piece> pieces = {
        {"loop", 60,
         {Part{0, false, [](float) { return Pose{}; }},
          Part{1, true, [](float t) { return Pose{0, 330.0f * (1.0f - t), 1, 1, Alpha(0.6f)}; }}}},
    };
    NamedAnim anim{"QUILANIM_QUEST_INFERNO_ICESTORMFILL", "images/1200/anims/icestormfill.qam",
                   Segments(images, 60, 410, pieces, nullptr), textures, {"loop"}};
    return anim;
}

} // namespace

// An unknown id returns before anything is touched, so the caller can offer the same effect to
// another builder.
bool BuildIceStormEffect(const std::string& id, PIEffect& effect)
{
    if (id == "PIEFFECT_DANGERSNOW_HARD_TOP")
        HardTopSnow(effect);
    else if (id == "PIEFFECT_DANGERSNOW_SOFT")
        SoftSnow(effect);
    else if (id == "PIEFFECT_ICE_STORMY")
        Storm(effect);
    else
        return false;
    return true;
}

// Paints everything anew on each call. Both column animations carry their own copy of
// "ice_shard.png", painted the same way, so the shard must not come to depend on the column's
// width.
std::vector<NamedAnim> IceStormAnims()
{
    return {ColumnAnim(1), ColumnAnim(2), FrostPanicAnim(), StormFrameAnim(), IceFillAnim()};
}

} // namespace Gliv::Media
