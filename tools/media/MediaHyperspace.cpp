/*
 * Computes a board-to-board flight as one key per frame for the camera, the board and each cell.
 * The camera's depth curve comes first, because the new board's depth and the cells' swirl are
 * both measured from it. A per-variant landing order then decides when each cell stops following
 * the swirl and rests on the new board. Nothing is carried from frame to frame: each pose is
 * worked out from the frame number, so neighbouring phases must agree where they meet.
 */
#include "tools/media/MediaHyperspace.h"

#include "foundation/MathConstants.h"
#include "tools/media/MediaMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace Gliv::Media {

namespace {

// Frames at which the transition changes phase: the tube entry ends at 20,
// the board shatters from 65 to 94, the flight runs to 249, then landing.
constexpr int kLiftStart = 20;
constexpr int kFlightStart = 95;
constexpr int kLandingStart = 250;
// Must stay above kLandingStart, since the descent divides by the gap between them; the first cell
// gets 12 frames to come down.
constexpr int kFirstLanding = 262;
constexpr float kSwirlAhead = 1800.0f;

// Camera depth keys (frame, z): a dive that speeds up down the tube and
// settles over the new board.
constexpr std::array<std::pair<float, float>, 9> kCameraKeys = {{
    {0.0f, kCameraDistance},
    {20.0f, 3150.0f},
    {65.0f, 1200.0f},
    {95.0f, -1500.0f},
    {170.0f, -8000.0f},
    {230.0f, -12800.0f},
    {280.0f, -14200.0f},
    {320.0f, -14480.0f},
    {static_cast<float>(kHyperspaceFrames - 1), -14500.0f},
}};

// Monotone cubic through the keys (Fritsch-Carlson tangents, level at both
// ends), so the camera never backs up between two keys.
float CameraZ(float frame)
{
    constexpr std::size_t n = kCameraKeys.size();
    std::array<float, n - 1> secant{};
    for (std::size_t k = 0; k + 1 < n; ++k)
        secant[k] = (kCameraKeys[k + 1].second - kCameraKeys[k].second) / (kCameraKeys[k + 1].first - kCameraKeys[k].first);
    std::array<float, n> tangent{};
    // Averages the neighbouring slopes: at frame 65 they are -43.3 and -90, giving -66.7. A change
    // of direction or a flat side gives zero, which prevents overshoot.
    for (std::size_t k = 1; k + 1 < n; ++k)
        tangent[k] = secant[k - 1] * secant[k] > 0.0f ? (secant[k - 1] + secant[k]) * 0.5f : 0.0f;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // A flat segment needs level ends, and skipping it also avoids dividing by zero below.
        if (secant[k] == 0.0f) {
            tangent[k] = tangent[k + 1] = 0.0f;
            continue;
        }
        const float a = tangent[k] / secant[k];
        const float b = tangent[k + 1] / secant[k];
        const float length = a * a + b * b;
        // Keeps the tangent pair within a circle of radius 3 times the slope, which is enough for
        // a monotone cubic. From 230 to 280 the ratios are about 1.93 and 0.63, so nothing is
        // scaled.
        if (length > 9.0f) {
            const float scale = 3.0f / std::sqrt(length);
            tangent[k] = scale * a * secant[k];
            tangent[k + 1] = scale * b * secant[k];
        }
    }
    std::size_t i = 0;
    // Stops at the last segment, so with the clamp below, frames outside the keys hold the nearest
    // end value.
    while (i + 2 < n && frame > kCameraKeys[i + 1].first)
        ++i;
    const float span = kCameraKeys[i + 1].first - kCameraKeys[i].first;
    const float t = std::clamp((frame - kCameraKeys[i].first) / span, 0.0f, 1.0f);
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Cubic Hermite blend; the tangents are slopes per frame, so span converts them to the 0 to 1
    // range of t.
    return (2 * t3 - 3 * t2 + 1) * kCameraKeys[i].second + (t3 - 2 * t2 + t) * span * tangent[i] +
           (-2 * t3 + 3 * t2) * kCameraKeys[i + 1].second + (t3 - t2) * span * tangent[i + 1];
}

// Eases with zero slope at both ends. The clamp lets callers pass times before or after their
// window.
float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Wrap(float angle)
{
    float r = std::fmod(angle, kTwoPiF);
    // fmod keeps the sign of its input, so -0.5 would stay negative; adding a turn gives about
    // 5.78.
    if (r < 0.0f)
        r += kTwoPiF;
    return r;
}

struct Vec3 {
    float x, y, z;
};

Vec3 Mix(Vec3 a, Vec3 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Landing frame of cell c in each variant: rows from the bottom, columns
// from the left, from the centre outwards, and a shuffled order.
std::array<int, kHyperspaceCellCount> LandingFrames(int variant)
{
    std::array<int, kHyperspaceCellCount> order;
    std::iota(order.begin(), order.end(), 0);
    auto rank = [](int c, int variant) -> float {
        const int row = c / 8;
        const int col = c % 8;
        switch (variant) {
        case 0:
            return static_cast<float>((7 - row) * 8 + col);
        case 1:
            return static_cast<float>(col * 8 + (7 - row));
        case 2:
            // The small index term breaks ties between equally distant cells without reordering
            // the rings; cell 27 comes first.
            return std::hypot(col - 3.5f, row - 3.5f) * 10.0f + static_cast<float>(c) * 0.01f;
        default:
            // 37 is odd, so the 64 ranks are all different: cell 0 gets 11 and lands at frame 273.
            return static_cast<float>((c * 37 + 11) % 64);
        }
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a, variant) < rank(b, variant); });
    // Turns the sorted list of cells into a frame per cell, with one landing per frame.
    std::array<int, kHyperspaceCellCount> frames{};
    for (int i = 0; i < kHyperspaceCellCount; ++i)
        frames[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = kFirstLanding + i;
    return frames;
}

HyperspaceAnimKey Key(Vec3 pos, Vec3 rot)
{
    HyperspaceAnimKey key;
    key.mPos = {pos.x, pos.y, pos.z};
    key.mRot = {Wrap(rot.x), Wrap(rot.y), Wrap(rot.z)};
    key.mScale = {1.0f, 1.0f, 1.0f};
    return key;
}

} // namespace

std::string HyperspaceFileName(int variant)
{
    return "hyperspace_main_" + std::to_string(variant) + ".p3danim";
}

HyperspaceAnimFile MakeHyperspaceFlight(int variant)
{
    HyperspaceAnimFile anim;
    anim.mVersion = 3;
    anim.mExtraTrackCount = 0;
    const std::array<int, kHyperspaceCellCount> landing = LandingFrames(variant);
    for (int c = 0; c < kHyperspaceCellCount; ++c)
        anim.mStartEntries.emplace_back(kHyperspaceFirstCellTrack + c, landing[static_cast<std::size_t>(c)]);

    const float finalCamera = CameraZ(static_cast<float>(kHyperspaceFrames - 1));
    // Puts the new board as far below the final camera as the old board, at depth 0, is below the
    // first.
    const float newBoard = finalCamera - kCameraDistance;
    const float direction = variant % 2 == 0 ? 1.0f : -1.0f;
    const float turns = 2.0f + static_cast<float>(variant);
    const float roll = 0.35f + 0.1f * static_cast<float>(variant);

    anim.mFrames.resize(kHyperspaceFrames);
    for (int f = 0; f < kHyperspaceFrames; ++f) {
        HyperspaceAnimFrame& frame = anim.mFrames[static_cast<std::size_t>(f)];
        const float ff = static_cast<float>(f);
        const float cameraZ = CameraZ(ff);
        // The camera rolls gently while in the tube and comes back level.
        const float rollWeight = Smooth((ff - kFlightStart) / 40.0f) * (1.0f - Smooth((ff - 200.0f) / 60.0f));
        // The weight grows over frames 95 to 135 and fades over 200 to 260, so the roll starts and
        // ends at zero.
        const float cameraRoll = direction * roll * rollWeight * std::sin((ff - kFlightStart) * 0.03f);
        frame.mCamera = Key({0.0f, 0.0f, cameraZ}, {0.0f, 0.0f, cameraRoll});
        // The old board until it has shattered, then the new one far below.
        frame.mBoard = Key({0.0f, 0.0f, f < 170 ? 0.0f : newBoard}, {0.0f, 0.0f, 0.0f});

        for (int c = 0; c < kHyperspaceCellCount; ++c) {
            const int row = c / 8;
            const int col = c % 8;
            const Vec3 home{(static_cast<float>(col) - 3.5f) * kBoardCell, (3.5f - static_cast<float>(row)) * kBoardCell,
                            kGemRadius * 0.4f};
            const Vec3 landed{home.x, home.y, newBoard + home.z};
            // The swirl: a spiral of three rings turning ahead of the camera.
            const float share = static_cast<float>(c) / kHyperspaceCellCount;
            const float angle = direction * (kTwoPiF * turns * share + ff * 0.045f);
            const float radius = 140.0f + 520.0f * share;
            const float bob = 260.0f * std::sin(ff * 0.05f + share * kTwoPiF * 2.0f);
            // Tied to the camera's depth, so the swirl keeps pace with the dive, between 1540 and
            // 2060 units ahead.
            const Vec3 swirl{radius * std::cos(angle), radius * std::sin(angle), cameraZ - kSwirlAhead - bob};
            const Vec3 tumble{ff * 0.06f * (1.0f + static_cast<float>(c % 3)), ff * 0.045f * direction,
                              ff * 0.02f * static_cast<float>(1 + c % 2)};

            Vec3 pos = home;
            Vec3 rot{0.0f, 0.0f, 0.0f};
            const int lands = landing[static_cast<std::size_t>(c)];
            // Phases are tested from last to first, so a landed cell stays put while later ones
            // are still descending.
            if (f >= lands) {
                pos = landed;
            } else if (f >= kLandingStart) {
                // From the swirl down to the cell, spinning out as it comes.
                const float t = Smooth((ff - kLandingStart) / static_cast<float>(lands - kLandingStart));
                const Vec3 from{swirl.x, swirl.y, swirl.z};
                pos = Mix(from, landed, t);
                // Bows the path towards the camera by up to 300 units, and adds nothing at either
                // end.
                pos.z += 300.0f * std::sin(t * 3.14159265f);
                // The tumble it had when landing began unwinds to level.
                const float at = static_cast<float>(kLandingStart);
                // Fixed at frame 250 rather than the current frame, so the unwinding has a steady
                // starting angle.
                const Vec3 start{Wrap(at * 0.06f * (1.0f + static_cast<float>(c % 3))), Wrap(at * 0.045f * direction),
                                 Wrap(at * 0.02f * static_cast<float>(1 + c % 2))};
                // Picks the nearer level angle, so no axis turns more than half a turn. An angle
                // of 15 wraps to 2.43 and falls to 0, while 11.25 wraps to 4.97 and rises to a
                // full turn.
                auto level = [](float a) { return a > 3.14159265f ? kTwoPiF : 0.0f; };
                rot = {start.x + (level(start.x) - start.x) * t, start.y + (level(start.y) - start.y) * t,
                       start.z + (level(start.z) - start.z) * t};
            } else if (f >= kLiftStart) {
                // Reaches 1 at frame 95 and is clamped there, so this branch also covers the whole
                // flight at full swirl and tumble.
                const float t = Smooth((ff - kLiftStart) / static_cast<float>(kFlightStart - kLiftStart));
                pos = Mix(home, swirl, t);
                rot = {tumble.x * t, tumble.y * t, tumble.z * t};
            }
            frame.mCells[static_cast<std::size_t>(c)] = Key(pos, rot);
        }
    }
    return anim;
}

} // namespace Gliv::Media
