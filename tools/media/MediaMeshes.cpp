#include "tools/media/MediaMeshes.h"

#include "foundation/MathConstants.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Gliv::Media {

namespace {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Normalize(Vec3 v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : Vec3{0.0f, 0.0f, 1.0f};
}

Color Shade(const Color& base, float factor)
{
    auto channel = [factor](int value) {
        return std::clamp(static_cast<int>(std::lround(static_cast<float>(value) * factor)), 0, 255);
    };
    return Color(channel(base.mRed), channel(base.mGreen), channel(base.mBlue), base.mAlpha);
}

struct UV {
    float u = 0.0f;
    float v = 0.0f;
};

// Collects flat-shaded polygons into one piece. Every polygon gets its own
// vertices so that facets keep hard edges; its colour is darkened by how far
// it turns away from a fixed key light, so the model reads as shaded even
// where the renderer lights nothing.
class PieceBuilder {
public:
    PieceBuilder(P3DPiece& piece, Vec3 light, float ambient) : mPiece(piece), mLight(Normalize(light)), mAmbient(ambient)
    {
    }

    // Points in any order around the polygon; outward is a direction the
    // face should look towards (the winding is turned to match).
    void Face(std::vector<Vec3> points, std::vector<UV> uvs, const Color& color, Vec3 outward)
    {
        Vec3 normal = NewellNormal(points);
        if (Dot(normal, outward) < 0.0f) {
            std::reverse(points.begin(), points.end());
            std::reverse(uvs.begin(), uvs.end());
            normal = normal * -1.0f;
        }
        normal = Normalize(normal);
        const float lit = mAmbient + (1.0f - mAmbient) * std::max(0.0f, Dot(normal, mLight));
        const Color shaded = Shade(color, lit);
        const auto first = static_cast<std::uint16_t>(mPiece.mVertices.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            P3DVertex v;
            v.mX = points[i].x;
            v.mY = points[i].y;
            v.mZ = points[i].z;
            v.mNormalX = normal.x;
            v.mNormalY = normal.y;
            v.mNormalZ = normal.z;
            v.mDiffuse = shaded;
            if (i < uvs.size()) {
                v.mU = uvs[i].u;
                v.mV = uvs[i].v;
            }
            mPiece.mVertices.push_back(v);
        }
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            mPiece.mIndices.push_back(first);
            mPiece.mIndices.push_back(static_cast<std::uint16_t>(first + i));
            mPiece.mIndices.push_back(static_cast<std::uint16_t>(first + i + 1));
        }
    }

    // Both sides of a thin surface.
    void TwoSided(const std::vector<Vec3>& points, const std::vector<UV>& uvs, const Color& color, Vec3 outward)
    {
        Face(points, uvs, color, outward);
        Face(points, uvs, color, outward * -1.0f);
    }

private:
    static Vec3 NewellNormal(const std::vector<Vec3>& points)
    {
        Vec3 n;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec3& a = points[i];
            const Vec3& b = points[(i + 1) % points.size()];
            n.x += (a.y - b.y) * (a.z + b.z);
            n.y += (a.z - b.z) * (a.x + b.x);
            n.z += (a.x - b.x) * (a.y + b.y);
        }
        return n;
    }

    P3DPiece& mPiece;
    Vec3 mLight;
    float mAmbient;
};

P3DPiece NewPiece(const std::string& setName, const std::string& texture)
{
    P3DPiece piece;
    piece.mSetName = setName;
    if (!texture.empty())
        piece.mProperties.emplace_back("texture0.fileName", texture);
    return piece;
}

P3DFile OneObject(const std::string& name, std::vector<P3DPiece> pieces)
{
    P3DFile file;
    file.mVersion = 2;
    P3DObject object;
    object.mName = name;
    object.mPieces = std::move(pieces);
    file.mObjects.push_back(std::move(object));
    return file;
}

std::vector<std::pair<float, float>> RegularPolygon(int sides, float startAngle)
{
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < sides; ++i) {
        const float a = startAngle + 2.0f * kPiF * static_cast<float>(i) / static_cast<float>(sides);
        points.emplace_back(std::cos(a), std::sin(a));
    }
    return points;
}

const Color kGemColors[kGemColorCount] = {
    Color(232, 28, 44),   // red
    Color(236, 236, 244), // white
    Color(30, 204, 72),   // green
    Color(252, 220, 40),  // yellow
    Color(200, 48, 220),  // purple
    Color(255, 130, 24),  // orange
    Color(36, 120, 255),  // blue
};

// Lit from the upper left, in front of the board (the viewer is at +z).
const Vec3 kGemLight{-0.45f, 0.55f, 0.7f};

// Two cylinders' worth of a column with a square base and capital.
void AddPillar(PieceBuilder& builder, float cx, float cy, float radius, float height, const Color& color)
{
    constexpr int kSides = 12;
    const float base = radius * 1.35f;
    const float capital = radius * 1.4f;
    const float baseHeight = height * 0.06f;
    const float capitalBottom = height * 0.93f;
    auto box = [&](float half, float z0, float z1) {
        const Vec3 c[8] = {{cx - half, cy - half, z0}, {cx + half, cy - half, z0}, {cx + half, cy + half, z0},
                           {cx - half, cy + half, z0}, {cx - half, cy - half, z1}, {cx + half, cy - half, z1},
                           {cx + half, cy + half, z1}, {cx - half, cy + half, z1}};
        const float tu = half * 2.0f;
        builder.Face({c[4], c[5], c[6], c[7]}, {{0, 0}, {tu, 0}, {tu, tu}, {0, tu}}, color, {0, 0, 1});
        builder.Face({c[0], c[1], c[2], c[3]}, {{0, 0}, {tu, 0}, {tu, tu}, {0, tu}}, color, {0, 0, -1});
        const float tv = z1 - z0;
        builder.Face({c[0], c[1], c[5], c[4]}, {{0, 0}, {tu, 0}, {tu, tv}, {0, tv}}, color, {0, -1, 0});
        builder.Face({c[1], c[2], c[6], c[5]}, {{0, 0}, {tu, 0}, {tu, tv}, {0, tv}}, color, {1, 0, 0});
        builder.Face({c[2], c[3], c[7], c[6]}, {{0, 0}, {tu, 0}, {tu, tv}, {0, tv}}, color, {0, 1, 0});
        builder.Face({c[3], c[0], c[4], c[7]}, {{0, 0}, {tu, 0}, {tu, tv}, {0, tv}}, color, {-1, 0, 0});
    };
    box(base, 0.0f, baseHeight);
    box(capital, capitalBottom, height);
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2.0f * kPiF * static_cast<float>(i) / kSides;
        const float a1 = 2.0f * kPiF * static_cast<float>(i + 1) / kSides;
        const Vec3 p0{cx + radius * std::cos(a0), cy + radius * std::sin(a0), baseHeight};
        const Vec3 p1{cx + radius * std::cos(a1), cy + radius * std::sin(a1), baseHeight};
        const Vec3 q0{p0.x, p0.y, capitalBottom};
        const Vec3 q1{p1.x, p1.y, capitalBottom};
        const float u0 = static_cast<float>(i) / kSides;
        const float u1 = static_cast<float>(i + 1) / kSides;
        const Vec3 outward{std::cos((a0 + a1) * 0.5f), std::sin((a0 + a1) * 0.5f), 0.0f};
        builder.Face({p0, p1, q1, q0}, {{u0, 0}, {u1, 0}, {u1, height}, {u0, height}}, color, outward);
    }
}

// A flat ring (annulus) between two radii at height z, facing up, with
// texture coordinates in world units. One-sided: the temples are drawn with
// culling off, where a second, coinciding face would fight the first.
void AddRing(PieceBuilder& builder, float cx, float cy, float inner, float outer, float z, int segments,
             const Color& color, float uvScale)
{
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPiF * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * kPiF * static_cast<float>(i + 1) / static_cast<float>(segments);
        std::vector<Vec3> points;
        const Vec3 o0{cx + outer * std::cos(a0), cy + outer * std::sin(a0), z};
        const Vec3 o1{cx + outer * std::cos(a1), cy + outer * std::sin(a1), z};
        points.push_back(o0);
        points.push_back(o1);
        if (inner > 0.0f) {
            points.push_back({cx + inner * std::cos(a1), cy + inner * std::sin(a1), z});
            points.push_back({cx + inner * std::cos(a0), cy + inner * std::sin(a0), z});
        } else {
            points.push_back({cx, cy, z});
        }
        std::vector<UV> uvs;
        for (const Vec3& p : points)
            uvs.push_back({p.x * uvScale, p.y * uvScale});
        builder.Face(points, uvs, color, {0, 0, 1});
    }
}

// The vertical rim of a disc between two heights.
void AddRim(PieceBuilder& builder, float cx, float cy, float radius, float z0, float z1, int segments,
            const Color& color)
{
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPiF * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * kPiF * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 p0{cx + radius * std::cos(a0), cy + radius * std::sin(a0), z0};
        const Vec3 p1{cx + radius * std::cos(a1), cy + radius * std::sin(a1), z0};
        const Vec3 outward{std::cos((a0 + a1) * 0.5f), std::sin((a0 + a1) * 0.5f), 0.0f};
        const float u0 = static_cast<float>(i) * 0.5f;
        builder.Face({p0, p1, {p1.x, p1.y, z1}, {p0.x, p0.y, z1}}, {{u0, 0}, {u0 + 0.5f, 0}, {u0 + 0.5f, 0.25f}, {u0, 0.25f}},
                     color, outward);
    }
}

} // namespace

// The outlines match the 2D gem art (tools/art), with y turned to point up:
// the same shape must name the same colour in both.
std::vector<std::pair<float, float>> GemOutline(int color)
{
    auto cutRectangle = [](float w, float h, float cut) {
        return std::vector<std::pair<float, float>>{{-w + cut, h}, {w - cut, h},  {w, h - cut},  {w, -h + cut},
                                                    {w - cut, -h}, {-w + cut, -h}, {-w, -h + cut}, {-w, h - cut}};
    };
    switch (color) {
    case 0: // red: a square with cut corners
        return cutRectangle(0.76f, 0.76f, 0.1f);
    case 1: { // white: a round pearl
        auto round = RegularPolygon(16, 0.0f);
        for (auto& p : round)
            p = {p.first * 0.7f, p.second * 0.7f};
        return round;
    }
    case 2: // green: a tall emerald cut
        return cutRectangle(0.6f, 0.88f, 0.24f);
    case 3: // yellow: a triangle pointing up
        return {{0.0f, 0.86f}, {-0.9f, -0.7f}, {0.9f, -0.7f}};
    case 4: // purple: a tall rhombus
        return {{0.0f, 0.92f}, {-0.7f, 0.0f}, {0.0f, -0.92f}, {0.7f, 0.0f}};
    case 5: { // orange: a hexagon, flat at top and bottom
        auto hexagon = RegularPolygon(6, 0.0f);
        for (auto& p : hexagon)
            p = {p.first * 0.92f, p.second * 0.92f};
        return hexagon;
    }
    default: { // blue: a drop hanging from its point, round at the bottom
        const float tipY = 0.9f;
        const float centreY = -0.3f;
        const float radius = 0.56f;
        const float half = std::asin(radius / (tipY - centreY));
        // The straight sides touch the circle where they meet it.
        const float start = kPiF / 2.0f + (kPiF / 2.0f - half);
        const float end = kPiF / 2.0f - (kPiF / 2.0f - half) + 2.0f * kPiF;
        std::vector<std::pair<float, float>> drop{{0.0f, tipY}};
        constexpr int kSteps = 10;
        for (int i = 0; i <= kSteps; ++i) {
            const float a = start + (end - start) * static_cast<float>(i) / kSteps;
            drop.emplace_back(radius * std::cos(a), centreY + radius * std::sin(a));
        }
        return drop;
    }
    }
}

std::string GemModelName(int color)
{
    static const char* const kNames[kGemColorCount] = {"Red", "White", "Green", "Yellow", "Purple", "Orange", "Blue"};
    return std::string("gem") + kNames[std::clamp(color, 0, kGemColorCount - 1)] + ".p3d";
}

P3DFile MakeGemModel(int color)
{
    const auto outline = GemOutline(color);
    const Color base = kGemColors[std::clamp(color, 0, kGemColorCount - 1)];
    P3DPiece piece = NewPiece("gem", "");
    PieceBuilder builder(piece, kGemLight, 0.35f);

    // Girdle at z = ±g, crown rising to a table facing the viewer (+z), and
    // the same cut mirrored on the back so the gem reads from either side.
    const float r = kGemRadius;
    const float girdle = r * 0.08f;
    const float crown = r * 0.38f;
    const float table = 0.56f;
    const std::size_t n = outline.size();
    auto at = [&](std::size_t i, float scale, float z) {
        return Vec3{outline[i % n].first * r * scale, outline[i % n].second * r * scale, z};
    };
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        // The table, cut into triangles from its centre at every corner and
        // every edge midpoint, so that it meets the split crown facets
        // edge to edge.
        const Vec3 centre{0.0f, 0.0f, sign * crown};
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 t0 = at(i, table, sign * crown);
            const Vec3 t1 = at(i + 1, table, sign * crown);
            const Vec3 star = (t0 + t1) * 0.5f;
            builder.Face({centre, t0, star}, {}, Shade(base, 1.12f), {0, 0, sign});
            builder.Face({centre, star, t1}, {}, Shade(base, 1.12f), {0, 0, sign});
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 g0 = at(i, 1.0f, sign * girdle);
            const Vec3 g1 = at(i + 1, 1.0f, sign * girdle);
            const Vec3 t0 = at(i, table, sign * crown);
            const Vec3 t1 = at(i + 1, table, sign * crown);
            const Vec3 mid = (g0 + g1) * 0.5f;
            // Each crown facet splits in two so that light breaks across it.
            const Vec3 star = (t0 + t1) * 0.5f;
            const Vec3 outward = Normalize(Vec3{mid.x, mid.y, 0.0f} + Vec3{0, 0, sign * r * 0.8f});
            builder.Face({g0, mid, star, t0}, {}, Shade(base, 1.0f), outward);
            builder.Face({mid, g1, t1, star}, {}, Shade(base, 0.9f), outward);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 a = at(i, 1.0f, girdle);
        const Vec3 b = at(i + 1, 1.0f, girdle);
        const Vec3 mid = (a + b) * 0.5f;
        const Vec3 a2 = at(i, 1.0f, -girdle);
        const Vec3 b2 = at(i + 1, 1.0f, -girdle);
        const Vec3 mid2 = (a2 + b2) * 0.5f;
        builder.Face({a, mid, mid2, a2}, {}, Shade(base, 0.8f), Vec3{mid.x, mid.y, 0.0f});
        builder.Face({mid, b, b2, mid2}, {}, Shade(base, 0.8f), Vec3{mid.x, mid.y, 0.0f});
    }
    return OneObject("gem", {std::move(piece)});
}

P3DFile MakeBoardModel()
{
    // An 8x8 plate centred on the origin in the plane z = 0, seen from +z,
    // with a raised frame and the cell pattern in its texture.
    const float half = kBoardCell * 4.0f;
    const float frame = 24.0f;
    const float depth = 18.0f;
    P3DPiece top = NewPiece("board", "board.png");
    PieceBuilder builder(top, {-0.3f, 0.4f, 0.85f}, 0.55f);
    builder.Face({{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}},
                 {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, Color::White, {0, 0, 1});

    P3DPiece rim = NewPiece("frame", "board_frame.png");
    PieceBuilder rimBuilder(rim, {-0.3f, 0.4f, 0.85f}, 0.45f);
    const Color frameColor(170, 150, 200);
    const float outer = half + frame;
    // Four bevelled bars, each a sloped top and an outer wall.
    const Vec3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = corners[i];
        const Vec3 b = corners[(i + 1) % 4];
        const Vec3 innerA{a.x * half, a.y * half, 0.0f};
        const Vec3 innerB{b.x * half, b.y * half, 0.0f};
        const Vec3 outerA{a.x * outer, a.y * outer, depth};
        const Vec3 outerB{b.x * outer, b.y * outer, depth};
        const Vec3 mid = (a + b) * 0.5f;
        rimBuilder.Face({innerA, innerB, outerB, outerA}, {{0, 0}, {4, 0}, {4, 1}, {0, 1}}, frameColor,
                        Vec3{mid.x, mid.y, 1.5f});
        const Vec3 footA{outerA.x, outerA.y, -depth};
        const Vec3 footB{outerB.x, outerB.y, -depth};
        rimBuilder.Face({outerA, outerB, footB, footA}, {{0, 0}, {4, 0}, {4, 0.5f}, {0, 0.5f}}, Shade(frameColor, 0.8f),
                        Vec3{mid.x, mid.y, 0.0f});
    }
    return OneObject("board", {std::move(top), std::move(rim)});
}

P3DFile MakeWarpTubeModel()
{
    // Smooth walls seen from inside and out (the texture is scrolled by the
    // tube's shader), no texture of its own: the tube's listener binds the
    // warp lines and the hyperspace image around it.
    constexpr int kAround = 32;
    constexpr int kAlong = 40;
    P3DPiece piece = NewPiece("tube", "");
    for (int inside = 0; inside < 2; ++inside) {
        const auto first = static_cast<int>(piece.mVertices.size());
        for (int j = 0; j <= kAlong; ++j) {
            const float z = kTubeLength * static_cast<float>(j) / kAlong;
            for (int i = 0; i <= kAround; ++i) {
                const float a = 2.0f * kPiF * static_cast<float>(i) / kAround;
                P3DVertex v;
                v.mX = kTubeRadius * std::cos(a);
                v.mY = kTubeRadius * std::sin(a);
                v.mZ = z;
                const float facing = inside == 0 ? -1.0f : 1.0f;
                v.mNormalX = facing * std::cos(a);
                v.mNormalY = facing * std::sin(a);
                v.mNormalZ = 0.0f;
                v.mU = 2.0f * static_cast<float>(i) / kAround;
                v.mV = z / 1500.0f;
                // The mouth fades in from black so the tube has no hard start.
                const int level = std::clamp(static_cast<int>(z / 1200.0f * 255.0f), 0, 255);
                v.mDiffuse = Color(level, level, level, 255);
                piece.mVertices.push_back(v);
            }
        }
        for (int j = 0; j < kAlong; ++j) {
            for (int i = 0; i < kAround; ++i) {
                const int a = first + j * (kAround + 1) + i;
                const int b = a + 1;
                const int c = a + kAround + 1;
                const int d = c + 1;
                const std::uint16_t quad[2][3] = {
                    {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(b)},
                    {static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(d)}};
                for (const auto& tri : quad) {
                    if (inside == 0) {
                        piece.mIndices.insert(piece.mIndices.end(), {tri[0], tri[1], tri[2]});
                    } else {
                        piece.mIndices.insert(piece.mIndices.end(), {tri[0], tri[2], tri[1]});
                    }
                }
            }
        }
    }
    return OneObject("warptube", {std::move(piece)});
}

P3DFile MakeWarpTubeCapModel()
{
    // A glowing disc closing the far end of the tube, drawn additively.
    P3DPiece piece = NewPiece("cap", "warptube_cap.png");
    PieceBuilder builder(piece, {0, 0, -1}, 1.0f);
    constexpr int kSegments = 32;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 2.0f * kPiF * static_cast<float>(i) / kSegments;
        const float a1 = 2.0f * kPiF * static_cast<float>(i + 1) / kSegments;
        const Vec3 centre{0.0f, 0.0f, kTubeLength};
        const Vec3 p0{kTubeRadius * std::cos(a0), kTubeRadius * std::sin(a0), kTubeLength};
        const Vec3 p1{kTubeRadius * std::cos(a1), kTubeRadius * std::sin(a1), kTubeLength};
        builder.TwoSided({centre, p0, p1},
                         {{0.5f, 0.5f},
                          {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)},
                          {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)}},
                         Color::White, {0, 0, -1});
    }
    return OneObject("warptube_cap", {std::move(piece)});
}

P3DFile MakeTempleModel()
{
    // The title screen's temple, in the scene's units (z up, the crystal
    // balls float at about (0, 2, 0.7)): a round dais under the balls, a
    // ring of columns carrying a circular beam, and a wide paved floor.
    const Vec3 light{0.35f, -0.45f, 0.8f};
    const float cx = 0.0f;
    const float cy = 2.0f;

    P3DPiece floor = NewPiece("floor", "temple_floor.png");
    PieceBuilder floorBuilder(floor, light, 0.6f);
    AddRing(floorBuilder, cx, cy, 1.9f, 14.0f, 0.0f, 48, Color(150, 140, 170), 0.5f);

    P3DPiece dais = NewPiece("dais", "temple_stone.png");
    PieceBuilder daisBuilder(dais, light, 0.5f);
    AddRing(daisBuilder, cx, cy, 0.0f, 1.9f, 0.12f, 40, Color(215, 205, 230), 1.0f);
    AddRim(daisBuilder, cx, cy, 1.9f, 0.0f, 0.12f, 40, Color(160, 150, 180));

    P3DPiece columns = NewPiece("columns", "temple_stone.png");
    PieceBuilder columnBuilder(columns, light, 0.45f);
    constexpr int kColumns = 10;
    constexpr float kRingRadius = 3.4f;
    constexpr float kHeight = 3.2f;
    for (int i = 0; i < kColumns; ++i) {
        const float a = 2.0f * kPiF * (static_cast<float>(i) + 0.5f) / kColumns;
        AddPillar(columnBuilder, cx + kRingRadius * std::cos(a), cy + kRingRadius * std::sin(a), 0.22f, kHeight,
                  Color(230, 222, 240));
    }
    // The beam resting on the columns: its underside, top and both rims.
    AddRing(columnBuilder, cx, cy, kRingRadius - 0.4f, kRingRadius + 0.4f, kHeight, 40, Color(200, 190, 215), 1.0f);
    AddRing(columnBuilder, cx, cy, kRingRadius - 0.4f, kRingRadius + 0.4f, kHeight + 0.35f, 40, Color(225, 215, 240),
            1.0f);
    AddRim(columnBuilder, cx, cy, kRingRadius + 0.4f, kHeight, kHeight + 0.35f, 40, Color(210, 200, 225));
    AddRim(columnBuilder, cx, cy, kRingRadius - 0.4f, kHeight, kHeight + 0.35f, 40, Color(190, 180, 205));
    return OneObject("temple", {std::move(floor), std::move(dais), std::move(columns)});
}

namespace {

// Puts the triangles of indices [begin, end) that face away from every eye
// the quest map's camera takes (within eyeRadius of the hall's axis, between
// eyeLow and eyeHigh) after the rest, keeping each group's order. Such a
// triangle of a closed solid lies behind the solid's own front, which, laid
// first, leaves it failing the depth test rather than laid and then covered.
void LayHiddenFacesLast(P3DPiece& piece, std::size_t begin, std::size_t end, float eyeRadius, float eyeLow,
                        float eyeHigh)
{
    const auto hidden = [&](std::size_t first) {
        for (std::size_t k = 0; k < 3; ++k) {
            const P3DVertex& v = piece.mVertices[piece.mIndices[first + k]];
            const float across = std::sqrt(v.mNormalX * v.mNormalX + v.mNormalY * v.mNormalY);
            // The largest (eye - v) . normal over the eyes.
            const float most = eyeRadius * across + std::max(eyeLow * v.mNormalZ, eyeHigh * v.mNormalZ) -
                               (v.mX * v.mNormalX + v.mY * v.mNormalY + v.mZ * v.mNormalZ);
            if (most >= 0.0f)
                return false;
        }
        return true;
    };
    // A hidden triangle that meets a triangle that may be seen, at a corner
    // or along an edge, stays in its place: where the two meet they lie at
    // one depth, and the later laid wins those pixels.
    const auto corner = [&](std::uint16_t index) {
        const P3DVertex& v = piece.mVertices[index];
        return std::array<float, 3>{v.mX, v.mY, v.mZ};
    };
    std::vector<std::array<float, 3>> seenCorners;
    for (std::size_t first = begin; first + 2 < end; first += 3)
        if (!hidden(first))
            for (std::size_t k = 0; k < 3; ++k)
                seenCorners.push_back(corner(piece.mIndices[first + k]));
    std::sort(seenCorners.begin(), seenCorners.end());
    const auto meetsSeen = [&](std::size_t first) {
        for (std::size_t k = 0; k < 3; ++k)
            if (std::binary_search(seenCorners.begin(), seenCorners.end(), corner(piece.mIndices[first + k])))
                return true;
        return false;
    };
    std::vector<std::uint16_t> seen;
    std::vector<std::uint16_t> behind;
    const auto at = [&](std::size_t index) { return piece.mIndices.begin() + static_cast<std::ptrdiff_t>(index); };
    for (std::size_t first = begin; first + 2 < end; first += 3) {
        std::vector<std::uint16_t>& group = hidden(first) && !meetsSeen(first) ? behind : seen;
        group.insert(group.end(), at(first), at(first + 3));
    }
    std::copy(behind.begin(), behind.end(), std::copy(seen.begin(), seen.end(), at(begin)));
}

} // namespace

P3DFile MakeQuestTempleModel()
{
    // The quest map's hall: the camera stands near the origin and turns in
    // steps of an eighth of a circle, so the hall is an octagon of paired
    // columns around it, on a patterned floor with a raised centre.
    const Vec3 light{0.3f, -0.5f, 0.8f};
    P3DPiece floor = NewPiece("floor", "questtemple_floor.png");
    PieceBuilder floorBuilder(floor, light, 0.6f);
    AddRing(floorBuilder, 0.0f, 0.0f, 1.2f, 16.0f, 0.0f, 64, Color(140, 150, 175), 0.4f);
    P3DPiece centre = NewPiece("centre", "temple_stone.png");
    PieceBuilder centreBuilder(centre, light, 0.5f);
    AddRing(centreBuilder, 0.0f, 0.0f, 0.0f, 1.2f, 0.08f, 32, Color(210, 215, 235), 1.0f);
    AddRim(centreBuilder, 0.0f, 0.0f, 1.2f, 0.0f, 0.08f, 32, Color(150, 155, 180));

    P3DPiece columns = NewPiece("columns", "temple_stone.png");
    PieceBuilder columnBuilder(columns, light, 0.45f);
    constexpr float kRadius = 7.0f;
    constexpr float kHeight = 4.5f;
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * kPiF * (static_cast<float>(i) + 0.5f) / 8.0f;
        for (float offset : {-0.22f, 0.22f}) {
            AddPillar(columnBuilder, kRadius * std::cos(a + offset), kRadius * std::sin(a + offset), 0.28f, kHeight,
                      Color(225, 228, 240));
        }
    }
    // The camera stands within a step of the axis, its eye between the floor
    // and the gallery: the columns' far sides, closed solids, lie behind
    // their near ones from every eye.
    LayHiddenFacesLast(columns, 0, columns.mIndices.size(), 1.0f, 0.0f, 3.0f);
    AddRing(columnBuilder, 0.0f, 0.0f, kRadius - 0.5f, kRadius + 0.5f, kHeight, 48, Color(195, 200, 220), 1.0f);
    AddRing(columnBuilder, 0.0f, 0.0f, kRadius - 0.5f, kRadius + 0.5f, kHeight + 0.45f, 48, Color(220, 225, 240),
            1.0f);
    AddRim(columnBuilder, 0.0f, 0.0f, kRadius + 0.5f, kHeight, kHeight + 0.45f, 48, Color(205, 210, 230));
    AddRim(columnBuilder, 0.0f, 0.0f, kRadius - 0.5f, kHeight, kHeight + 0.45f, 48, Color(185, 190, 210));
    return OneObject("questtemple", {std::move(floor), std::move(centre), std::move(columns)});
}

std::vector<NamedModel> AllModels()
{
    std::vector<NamedModel> models;
    models.push_back({"temple.p3d", MakeTempleModel()});
    models.push_back({"questtemple.p3d", MakeQuestTempleModel()});
    for (int color = 0; color < kGemColorCount; ++color)
        models.push_back({GemModelName(color), MakeGemModel(color)});
    models.push_back({"board.p3d", MakeBoardModel()});
    models.push_back({"warptube.p3d", MakeWarpTubeModel()});
    models.push_back({"warptube_cap.p3d", MakeWarpTubeCapModel()});
    return models;
}

} // namespace Gliv::Media
