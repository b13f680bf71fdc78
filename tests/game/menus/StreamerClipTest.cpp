#include "game/menus/StreamerEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace Gliv {
namespace {

struct UV {
    float u;
    float v;
};

// The texture coordinate a triangle gives the point, by barycentric weights;
// none when the point lies outside it (a hair of tolerance on its edges).
std::optional<UV> Sample(const GlivVertex2D* t, float x, float y) {
    const float d = (t[1].mY - t[2].mY) * (t[0].mX - t[2].mX) + (t[2].mX - t[1].mX) * (t[0].mY - t[2].mY);
    if (std::fabs(d) < 1e-6f)
        return std::nullopt;
    const float a = ((t[1].mY - t[2].mY) * (x - t[2].mX) + (t[2].mX - t[1].mX) * (y - t[2].mY)) / d;
    const float b = ((t[2].mY - t[0].mY) * (x - t[2].mX) + (t[0].mX - t[2].mX) * (y - t[2].mY)) / d;
    const float c = 1.0f - a - b;
    constexpr float kEdge = -1e-4f;
    if (a < kEdge || b < kEdge || c < kEdge)
        return std::nullopt;
    return UV{a * t[0].mU + b * t[1].mU + c * t[2].mU, a * t[0].mV + b * t[1].mV + c * t[2].mV};
}

std::optional<UV> SampleAll(const GlivVertex2D (*triangles)[3], int count, float x, float y) {
    for (int i = 0; i < count; ++i) {
        if (const auto uv = Sample(triangles[i], x, y))
            return uv;
    }
    return std::nullopt;
}

// A ray cut to a box covers, inside the box, exactly the points the whole ray
// covers, with the same texture coordinates, and nothing outside the box.
TEST(StreamerClip, TheCutRayCoversTheBoxPartOfTheRayWithItsOwnTexture) {
    const GlivVertex2D ray[2][3] = {
        {MakeVertex2D(10, 400, 0, 0), MakeVertex2D(60, 20, 1, 1), MakeVertex2D(40, 20, 0, 1)},
        {MakeVertex2D(60, 20, 1, 1), MakeVertex2D(10, 400, 0, 0), MakeVertex2D(210, 380, 1, 0)},
    };
    struct Case {
        const char* name;
        TRect<float> box;
        bool empty;
    } cases[] = {
        {"box holds the ray", TRect<float>(0, 0, 300, 500), false},
        {"ray crosses the box", TRect<float>(30, 100, 80, 120), false},
        {"box cuts the near end", TRect<float>(45, 0, 100, 60), false},
        {"box beside the ray", TRect<float>(250, 0, 50, 50), true},
    };
    for (const Case& c : cases) {
        GlivVertex2D cut[kMostClippedTriangles][3];
        const int count = ClipStreamerTriangles(ray, 2, c.box, cut);
        ASSERT_LE(count, kMostClippedTriangles) << c.name;
        EXPECT_EQ(count == 0, c.empty) << c.name;
        int covered = 0;
        for (float y = -10.5f; y < 520.0f; y += 3.0f) {
            for (float x = -10.5f; x < 320.0f; x += 3.0f) {
                const std::string where = std::string(c.name) + " at " + std::to_string(x) + "," + std::to_string(y);
                const auto whole = SampleAll(ray, 2, x, y);
                const auto part = SampleAll(cut, count, x, y);
                const bool inBox =
                    x >= c.box.mX && x <= c.box.mX + c.box.mWidth && y >= c.box.mY && y <= c.box.mY + c.box.mHeight;
                if (!inBox) {
                    EXPECT_FALSE(part.has_value()) << where;
                    continue;
                }
                ASSERT_EQ(whole.has_value(), part.has_value()) << where;
                if (!whole)
                    continue;
                ++covered;
                EXPECT_NEAR(whole->u, part->u, 1e-3f) << where;
                EXPECT_NEAR(whole->v, part->v, 1e-3f) << where;
            }
        }
        EXPECT_EQ(covered == 0, c.empty) << c.name;
    }
}

} // namespace
} // namespace Gliv
