// The mine's rock walls at each art height the game ships, on the built
// data through OpenGL, over a board of tiles with shafts, pockets and a dug
// top, moved to several places as a scroll moves it: the walls drawn picture
// by picture give, pixel for pixel, the picture of drawing them tile by tile
// in the order given, and each picture is one draw. At 600 and 1200 lines a
// cell is exactly as wide as a wall picture. At 768 lines the 82-pixel
// pictures stand on cells 81.92 pixels apart, and where two cells lie 81
// pixels apart their pictures' boxes share a strip a pixel wide.

#include "game/GameGLScene.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/quest/DigBackground.h"
#include "game/quest/DigGoal.h"
#include "game/quest/DigWallDraws.h"
#include "game/quest/HeldMine.h"
#include "game/quest/QuestGoalTable.h"
#include "game/quest/TimeLimitBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/GLStats.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// '#': a tile; '.': a dug cell. Shafts down the second and seventh columns,
// pockets, and a row dug through, so that walls face one another across
// cells side by side and one above the other.
constexpr const char* kMine[kBoardRows] = {
    "........", //
    "........", //
    "##.###.#", //
    "#..#.#.#", //
    "#.##...#", //
    "#.#..#.#", //
    "###.##.#", //
    "########", //
};

// Where the board stands, in design units, as a scroll and the board's
// place move it: at 768 lines each puts a different pair of neighbouring
// columns or rows 81 pixels apart, among them the shafts' rows and the
// columns under the dug top.
struct Shift {
    float mX;
    float mY;
};
constexpr Shift kShifts[] = {{0, 0}, {1, 13}, {4, 10}, {10, 16}, {7, 7}, {37, 101.25f}, {-50, -77.75f}};

// Some two neighbouring cells' corners, along x or y, stand a pixel closer
// than the rest.
bool HasNarrowStep(std::set<int> corners) {
    int widest = 0;
    for (auto at = corners.begin(), next = std::next(at); next != corners.end(); ++at, ++next)
        widest = std::max(widest, *next - *at);
    for (auto at = corners.begin(), next = std::next(at); next != corners.end(); ++at, ++next)
        if (*next - *at == widest - 1)
            return true;
    return false;
}

class DigWallOrderGLTest : public Testing::GLSceneSuite<1600, 1600>, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        const int height = GetParam();
        const int width = height * 4 / 3;
        SetUpScene({.width = width, .height = height, .backBufferHeight = width, .artRes = height});
        if (IsSkipped() || HasFatalFailure())
            return;
        mBoard = Testing::HoldMine(width, height, mGoal);
        for (int col = 0; col < kBoardCols; ++col) {
            bool top = true;
            for (int row = 0; row < kBoardRows; ++row) {
                if (kMine[row][col] != '#')
                    continue;
                Piece* piece = mBoard->GetPieceAt(row, col);
                piece->ClearFlags();
                piece->SetFlag(PIECEFLAG_DIG_TILE);
                piece->mColor = -1;
                DigGoal::TileData& tile = mGoal->mTiles[piece->mId];
                mGoal->SetupTile(tile, 1, 1 + (row + col) % 5, piece);
                tile.mColumnTop = top;
                top = false;
            }
        }
    }

    void TearDown() override {
        mBoard.reset();
        TearDownScene();
    }

    // Every piece moved by the shift from where the deal laid it.
    void MoveBoard(const Shift& shift) {
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* piece = mBoard->GetPieceAt(row, col);
                piece->mX = static_cast<float>(col * 128) + shift.mX;
                piece->mY = static_cast<float>(row * 128) + shift.mY;
            }
    }

    // The walls of each pass the mine draws: shadows, then highlights, each
    // plain and in the darker band.
    std::vector<std::vector<DigWallDraw>> Passes() {
        std::vector<std::vector<DigWallDraw>> passes;
        for (const bool shadows : {true, false})
            for (const bool darker : {false, true}) {
                passes.emplace_back();
                mGoal->AddWallDraws(passes.back(), shadows, darker, darker);
            }
        return passes;
    }

    std::unique_ptr<Testing::HeldMineBoard> mBoard;
    DigGoal* mGoal = nullptr;
};

// Under a grey, so that a wall's shadow and a wall laid in either order over
// one another show apart whatever their colours.
void Ground(Graphics& g) {
    g.SetColor(Color(90, 110, 130, 255));
    g.FillRect(0, 0, 1600, 1600);
}

TEST_P(DigWallOrderGLTest, WallsDrawnPictureByPictureAreTheWallsDrawnTileByTile) {
    const int height = GetParam();
    bool narrowAcross = false;
    bool narrowDown = false;
    // Kept across the shifts, as the mine keeps them while it scrolls.
    DigWallOrders orders;
    for (const Shift& shift : kShifts) {
        SCOPED_TRACE("shifted " + std::to_string(shift.mX) + ", " + std::to_string(shift.mY));
        MoveBoard(shift);
        const std::vector<std::vector<DigWallDraw>> passes = Passes();
        std::size_t walls = 0;
        std::size_t pictures = 0;
        std::set<int> xs, ys;
        for (const DigWallDraw& draw : passes.front()) {
            xs.insert(draw.mX);
            ys.insert(draw.mY);
        }
        narrowAcross |= HasNarrowStep(xs);
        narrowDown |= HasNarrowStep(ys);
        for (const std::vector<DigWallDraw>& pass : passes) {
            walls += pass.size();
            std::set<Image*> images;
            for (const DigWallDraw& draw : pass)
                images.insert(draw.mImage);
            pictures += images.size();
        }
        ASSERT_GT(walls, 4 * pictures) << "the board has walls enough to batch";
        for (const std::vector<DigWallDraw>& pass : passes)
            EXPECT_EQ(orders.Get(pass), DigWallDrawOrder(pass)) << "a kept order is the list's own";

        std::uint64_t drawCalls = 0;
        const Testing::ScenePicture batched = RenderScene([&](Graphics& g) {
            Ground(g);
            mDevice->Flush(1);
            const bool counting = IsGLCounting();
            StartGLCounting(false);
            gGLStats = GLStats();
            for (const std::vector<DigWallDraw>& pass : passes)
                DrawDigWalls(&g, pass, &orders);
            mDevice->Flush(2);
            drawCalls = gGLStats.mDrawCalls;
            if (!counting)
                StopGLCounting();
        });
        const Testing::ScenePicture given = RenderScene([&](Graphics& g) {
            Ground(g);
            for (const std::vector<DigWallDraw>& pass : passes)
                for (const DigWallDraw& draw : pass) {
                    g.SetColor(draw.mColor);
                    g.SetColorizeImages(draw.mColorize);
                    DrawDigWall(&g, draw);
                }
            g.SetColorizeImages(false);
        });
        std::size_t differing = 0;
        for (std::size_t i = 0; i < batched.mPixels.size(); ++i)
            differing += batched.mPixels[i] != given.mPixels[i];
        EXPECT_EQ(differing, 0u) << "pixels changed with the walls' order";

        // Even a pixel closer, one cell's rock ends on the row or column
        // where its neighbour's shadow begins: no two cells' pictures share
        // a pixel that both cover, and each picture is one draw.
        EXPECT_LE(drawCalls, pictures) << walls << " walls";
    }
    if (height == 768) {
        EXPECT_TRUE(narrowAcross && narrowDown) << "the shifts bring neighbouring cells a pixel closer";
    }
}

// The shadow pictures are straight see-through bands: down the left and
// right walls, along the bottom ones. Over a flat ground a band is as dark
// all along its length, so no pixel along it is darker than both its
// neighbours on either side of it along the band; a row or column laid by
// two cells' shadows would be.
TEST_P(DigWallOrderGLTest, ShadowsAreLaidOnceOnEveryPixel) {
    const int height = GetParam();
    const int width = height * 4 / 3;
    Image* down[] = {GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_HIGHLIGHT_SHADOW")),
                     GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT_HIGHLIGHT_SHADOW"))};
    Image* across = GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM_HIGHLIGHT_SHADOW"));
    ASSERT_TRUE(down[0] != nullptr && down[1] != nullptr && across != nullptr);
    const std::uint32_t ground = 0x5A6E82u;
    for (const Shift& shift : kShifts) {
        SCOPED_TRACE("shifted " + std::to_string(shift.mX) + ", " + std::to_string(shift.mY));
        MoveBoard(shift);
        std::vector<DigWallDraw> shadows;
        mGoal->AddWallDraws(shadows, true, false, false);
        for (const bool alongY : {true, false}) {
            std::vector<DigWallDraw> bands;
            for (const DigWallDraw& draw : shadows)
                if (alongY ? draw.mImage == down[0] || draw.mImage == down[1] : draw.mImage == across)
                    bands.push_back(draw);
            ASSERT_GE(bands.size(), 4u) << "bands enough to meet";
            const Testing::ScenePicture picture = RenderScene([&](Graphics& g) {
                Ground(g);
                for (const DigWallDraw& draw : bands) {
                    g.SetColor(draw.mColor);
                    g.SetColorizeImages(draw.mColorize);
                    DrawDigWall(&g, draw);
                }
                g.SetColorizeImages(false);
            });
            ASSERT_EQ(picture.At(0, 0) & 0xFFFFFFu, ground) << "the ground";
            const auto blue = [&](int x, int y) { return static_cast<int>(picture.At(x, y) & 0xFF); };
            int shaded = 0;
            int darker = 0;
            for (int y = 1; y + 1 < std::min(height, picture.mHeight); ++y)
                for (int x = 1; x + 1 < std::min(width, picture.mWidth); ++x) {
                    const int at = blue(x, y);
                    const int before = alongY ? blue(x, y - 1) : blue(x - 1, y);
                    const int after = alongY ? blue(x, y + 1) : blue(x + 1, y);
                    const int flat = static_cast<int>(ground & 0xFF);
                    if (at >= flat || before >= flat || after >= flat)
                        continue;
                    ++shaded;
                    if (at < before && at < after && ++darker <= 3)
                        ADD_FAILURE() << (alongY ? "row " : "column ") << (alongY ? y : x) << " at " << x << ", "
                                      << y << ": " << at << " between " << before << " and " << after;
                }
            EXPECT_GT(shaded, 1000) << "the bands were drawn";
            EXPECT_EQ(darker, 0) << (alongY ? "rows" : "columns") << " laid twice";
        }
    }
}

// The board's game elements drawn as the quest board draws them, with the
// opaque checkerboard the mine shows while its shaft is not drawn behind the
// board: the dug cells show the checkerboard, and the rock covers it in
// every cell still holding a tile, under the tile's own picture. A rock laid
// before the checkerboard would leave undug cells the checkerboard's colour
// round their pebbles.
TEST_P(DigWallOrderGLTest, TheRockLiesOverTheCheckerboardInEveryUndugCell) {
    const int height = GetParam();
    const Color checker[2] = {Color(77, 61, 40, 255), Color(88, 72, 51, 255)};
    mBoard->mCheckerColor1 = checker[0];
    mBoard->mCheckerColor2 = checker[1];
    ASSERT_GT(mBoard->GetBoardAlpha(), 0.0f) << "the board is shown";
    MoveBoard({0, 0});
    const Testing::ScenePicture picture = RenderScene([&](Graphics& g) {
        Ground(g);
        mGoal->DrawGameElementsPre(&g);
        mBoard->Board::DrawGameElements(&g);
    });
    const auto px = [&](int units) { return units * height / 1200; };
    const auto isChecker = [&](std::uint32_t pixel, const Color& color) {
        return static_cast<int>(pixel >> 16 & 0xFF) == color.mRed && static_cast<int>(pixel >> 8 & 0xFF) == color.mGreen &&
               static_cast<int>(pixel & 0xFF) == color.mBlue;
    };
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            SCOPED_TRACE("cell " + std::to_string(row) + ", " + std::to_string(col));
            const Color& own = checker[(row + col) % 2];
            const int left = px(mBoard->GetBoardX() + col * 128);
            const int top = px(mBoard->GetBoardY() + row * 128);
            const int size = px(128);
            if (kMine[row][col] != '#') {
                // A dug cell of the rows dug through: its corner, clear of
                // the gem and of any wall, is the checkerboard.
                if (row == 1) {
                    EXPECT_TRUE(isChecker(picture.At(left + 3, top + 3), own)) << std::hex << picture.At(left + 3, top + 3);
                }
                continue;
            }
            int bare = 0;
            int inside = 0;
            for (int y = top + size / 8; y < top + size - size / 8; ++y)
                for (int x = left + size / 8; x < left + size - size / 8; ++x, ++inside)
                    bare += isChecker(picture.At(x, y), checker[0]) || isChecker(picture.At(x, y), checker[1]);
            EXPECT_LT(bare * 20, inside) << bare << " of " << inside << " pixels are the bare checkerboard";
        }
}

// The pixels the device writes for a drawing.
std::uint64_t FillOf(MacosxRenderDevice& device, const std::function<void()>& draw) {
    device.Flush(1);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    device.Flush(1);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
}

// The shaft behind the board, at several depths and with the checkerboard
// where a scroll leaves it, opaque as the mine shows it over its own shaft
// and see-through as over the shown background: the frame is, pixel for
// pixel, the frame of the whole shaft drawn under the board's HUD and its
// game elements. The shaft's back wall reaches every pixel of the screen, so
// under an opaque checkerboard leaving it out saves at least the
// checkerboard's area; under a see-through one nothing may be left out.
TEST_P(DigWallOrderGLTest, TheShaftIsLeftOutWhereTheOpaqueCheckerboardHidesIt) {
    const int height = GetParam();
    const int width = height * 4 / 3;
    auto* background = new DigBackground(mGoal);
    background->mVisible = false;
    mBoard->mBackground = background;
    ASSERT_EQ(mBoard->GetBoardAlpha(), 1.0f) << "the board is shown whole";
    MoveBoard({0, 0});
    const auto px = [&](int units) { return units * height / 1200; };
    struct Case {
        bool mOpaque;
        double mDepth;
        int mShiftY;
    };
    const Case cases[] = {{true, 0, 0}, {true, 7.3, -37}, {true, 30.6, 51}, {true, 12.5, -60}, {false, 7.3, -37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mOpaque ? "opaque" : "see-through") + " at depth " + std::to_string(c.mDepth) +
                     ", shifted " + std::to_string(c.mShiftY));
        mBoard->mCheckerColor1 = c.mOpaque ? Color(77, 61, 40, 255) : Color(6, 6, 6, 160);
        mBoard->mCheckerColor2 = c.mOpaque ? Color(88, 72, 51, 255) : Color(24, 24, 24, 160);
        mGoal->mDepth = c.mDepth;
        mBoard->mDrawShiftY = c.mShiftY;
        std::uint64_t leftOutFill = 0;
        std::uint64_t wholeFill = 0;
        const Testing::ScenePicture leftOut = RenderScene([&](Graphics& g) {
            Ground(g);
            leftOutFill = FillOf(*mDevice, [&] { mGoal->DrawGameElementsPre(&g); });
            mBoard->Board::DrawGameElements(&g);
        });
        const Testing::ScenePicture whole = RenderScene([&](Graphics& g) {
            Ground(g);
            wholeFill = FillOf(*mDevice, [&] {
                g.PushState();
                g.Translate(-px(160), 0);
                background->DrawDepthLayers(&g);
                g.PopState();
                mBoard->Board::DrawHUD(&g);
            });
            mBoard->Board::DrawGameElements(&g);
        });
        std::size_t differing = 0;
        for (std::size_t i = 0; i < leftOut.mPixels.size(); ++i)
            differing += leftOut.mPixels[i] != whole.mPixels[i];
        EXPECT_EQ(differing, 0u) << "pixels changed with the shaft left out";
        const int left = px(mBoard->GetBoardX());
        const int top = px(mBoard->GetBoardY() + c.mShiftY);
        const std::uint64_t square = static_cast<std::uint64_t>(px(mBoard->GetBoardX() + 1024) - left) *
                                     static_cast<std::uint64_t>(px(mBoard->GetBoardY() + c.mShiftY + 1024) - top);
        ASSERT_TRUE(left >= 0 && top >= 0 && px(mBoard->GetBoardX() + 1024) <= width &&
                    px(mBoard->GetBoardY() + c.mShiftY + 1024) <= height)
            << "the checkerboard lies on the screen";
        if (c.mOpaque) {
            EXPECT_LE(leftOutFill + square, wholeFill) << "the shaft drawn under the checkerboard";
        } else {
            EXPECT_EQ(leftOutFill, wholeFill) << "the shaft left out under a see-through checkerboard";
        }
    }
}

// The pixels drawn with blending off, each draw counted on its own, while
// it lives.
class CopiedFill {
public:
    CopiedFill() : mSaved(gGL) {
        sBlending = glIsEnabled(GL_BLEND) == GL_TRUE;
        sPixels = 0;
        gGL.Enable = [](unsigned cap) {
            sBlending |= cap == GL_BLEND;
            sSaved->Enable(cap);
        };
        gGL.Disable = [](unsigned cap) {
            sBlending &= cap != GL_BLEND;
            sSaved->Disable(cap);
        };
        gGL.DrawArrays = [](unsigned mode, int first, int count) {
            Counted([&] { sSaved->DrawArrays(mode, first, count); });
        };
        gGL.DrawElements = [](unsigned mode, int count, unsigned type, const void* indices) {
            Counted([&] { sSaved->DrawElements(mode, count, type, indices); });
        };
        sSaved = &mSaved;
    }
    ~CopiedFill() { gGL = mSaved; }
    CopiedFill(const CopiedFill&) = delete;
    CopiedFill& operator=(const CopiedFill&) = delete;

    static std::uint64_t Pixels() { return sPixels; }

private:
    template <typename Draw>
    static void Counted(const Draw& draw) {
        if (sBlending) {
            draw();
            return;
        }
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        draw();
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint64 samples = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &query);
        sPixels += samples;
    }

    GLCalls mSaved;
    static inline const GLCalls* sSaved = nullptr;
    static inline bool sBlending = true;
    static inline std::uint64_t sPixels = 0;
};

// The rock's picture is opaque and is laid as a copy, which the renderer
// knows hides what lies under it: each undug cell's rock, the shaded band's
// in place of the plain one, and nothing else. The frame is the frame of the rock
// blended, which the rock is when one of its pixels is made see-through,
// save that pixel in each undug cell.
TEST_P(DigWallOrderGLTest, TheOpaqueRockIsLaidAsACopyAndLooksAsBlended) {
    mBoard->mCheckerColor1 = Color(77, 61, 40, 255);
    mBoard->mCheckerColor2 = Color(88, 72, 51, 255);
    Image* rock = GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CENTER_FULL"));
    ASSERT_NE(rock, nullptr);
    MemoryImage* memory = rock->AsMemoryImage();
    ASSERT_TRUE(memory != nullptr && memory->mBits) << "the rock's pixels are at hand";
    ASSERT_TRUE(mGoal->mWallCovers.Get(rock)->mOpaque) << "the shipped rock is opaque";
    int tiles = 0;
    for (const char* row : kMine)
        tiles += static_cast<int>(std::count(row, row + kBoardCols, '#'));
    const std::uint64_t area = static_cast<std::uint64_t>(rock->GetWidth()) * static_cast<std::uint64_t>(rock->GetHeight());
    const std::uint64_t inner =
        static_cast<std::uint64_t>(rock->GetWidth() - 1) * static_cast<std::uint64_t>(rock->GetHeight() - 1);
    const auto frame = [&](Graphics& g) {
        Ground(g);
        mGoal->DrawGameElementsPre(&g);
        mBoard->Board::DrawGameElements(&g);
    };
    for (const Shift& shift : {kShifts[0], kShifts[1], kShifts[3]}) {
        SCOPED_TRACE("shifted " + std::to_string(shift.mX) + ", " + std::to_string(shift.mY));
        MoveBoard(shift);
        std::uint64_t copied = 0;
        const Testing::ScenePicture copy = RenderScene([&](Graphics& g) {
            mDevice->Flush(1);
            CopiedFill count;
            frame(g);
            mDevice->Flush(1);
            copied = CopiedFill::Pixels();
        });
        EXPECT_GE(copied, static_cast<std::uint64_t>(tiles) * inner) << "each undug cell's rock laid as a copy";
        EXPECT_LE(copied, static_cast<std::uint64_t>(tiles) * area) << "only the rock laid as a copy, once";

        const std::uint32_t corner = memory->mBits[0];
        memory->mBits[0] = (corner & 0xFFFFFFu) | (254u << 24);
        memory->BitsChanged();
        const Testing::ScenePicture blended = RenderScene([&](Graphics& g) { frame(g); });
        memory->mBits[0] = corner;
        memory->BitsChanged();
        ASSERT_TRUE(mGoal->mWallCovers.Get(rock)->mOpaque) << "the rock is opaque again";

        int differing = 0;
        int most = 0;
        for (std::size_t i = 0; i < copy.mPixels.size(); ++i) {
            if (copy.mPixels[i] == blended.mPixels[i])
                continue;
            ++differing;
            for (int shiftBits : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>(copy.mPixels[i] >> shiftBits & 0xFF) -
                                               static_cast<int>(blended.mPixels[i] >> shiftBits & 0xFF)));
        }
        EXPECT_LE(differing, tiles) << "pixels beside the one made see-through";
        EXPECT_LE(most, 2) << "the see-through pixel's own change";
    }
}

// The fragments the renderer shades for a drawing, the clear ones the
// device's alpha test then leaves unwritten among them.
std::uint64_t ShadedOf(MacosxRenderDevice& device, const std::function<void()>& draw) {
    static const GLCalls* saved = nullptr;
    const GLCalls calls = gGL;
    saved = &calls;
    device.Flush(1);
    const bool tested = glIsEnabled(GL_ALPHA_TEST) == GL_TRUE;
    glDisable(GL_ALPHA_TEST);
    gGL.Enable = [](unsigned cap) {
        if (cap != GL_ALPHA_TEST)
            saved->Enable(cap);
    };
    const std::uint64_t shaded = FillOf(device, draw);
    gGL = calls;
    if (tested)
        glEnable(GL_ALPHA_TEST);
    return shaded;
}

// A wall picture is mostly clear: unscaled, each is drawn through the box
// of what it covers alone, so a pass shades no more than its draws' boxes,
// a small share of their pictures.
TEST_P(DigWallOrderGLTest, EachWallFillsOnlyTheBoxOfWhatItCovers) {
    for (const Shift& shift : kShifts) {
        SCOPED_TRACE("shifted " + std::to_string(shift.mX) + ", " + std::to_string(shift.mY));
        MoveBoard(shift);
        const std::vector<std::vector<DigWallDraw>> passes = Passes();
        std::uint64_t fill = 0;
        RenderScene([&](Graphics& g) {
            Ground(g);
            fill = ShadedOf(*mDevice, [&] {
                for (const std::vector<DigWallDraw>& pass : passes)
                    DrawDigWalls(&g, pass);
            });
        });
        std::uint64_t boxes = 0;
        std::uint64_t pictures = 0;
        for (const std::vector<DigWallDraw>& pass : passes)
            for (const DigWallDraw& draw : pass) {
                const TRect<int> part(0, 0, draw.mWidth > 0 ? draw.mWidth : draw.mImage->GetWidth(),
                                      draw.mHeight > 0 ? draw.mHeight : draw.mImage->GetHeight());
                ASSERT_NE(draw.mCover, nullptr);
                const TRect<int> box = part.Intersection(draw.mCover->mBox);
                boxes += static_cast<std::uint64_t>(box.mWidth) * static_cast<std::uint64_t>(box.mHeight);
                pictures += static_cast<std::uint64_t>(part.mWidth) * static_cast<std::uint64_t>(part.mHeight);
            }
        EXPECT_LT(boxes * 3, pictures) << "the walls' pictures are mostly clear";
        EXPECT_GT(fill, 0u);
        EXPECT_LE(fill, boxes) << "pixels shaded beyond the walls' boxes, of " << pictures << " in their pictures";
    }
}

// The mine's pictures drawn through the boxes of what they cover give the
// frame of the pictures drawn whole, which they are when two opposite
// corners of each are made all but clear: the frames differ by no more than
// those faint corners can make.
TEST_P(DigWallOrderGLTest, PicturesDrawnThroughTheirBoxesLookAsDrawnWhole) {
    mBoard->mCheckerColor1 = Color(77, 61, 40, 255);
    mBoard->mCheckerColor2 = Color(88, 72, 51, 255);
    const char* const names[] = {
        "IMAGE_QUEST_DIG_BOARD_CENTER_LEFT", "IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT", "IMAGE_QUEST_DIG_BOARD_CENTER_TOP",
        "IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM", "IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_HIGHLIGHT",
        "IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT__HIGHLIGHT", "IMAGE_QUEST_DIG_BOARD_CENTER_TOP_HIGHLIGHT",
        "IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM_HIGHLIGHT", "IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_HIGHLIGHT_SHADOW",
        "IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT_HIGHLIGHT_SHADOW", "IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM_HIGHLIGHT_SHADOW",
        "IMAGE_QUEST_DIG_BOARD_GRASS", "IMAGE_QUEST_DIG_BOARD_GRASS_LEFT", "IMAGE_QUEST_DIG_BOARD_GRASS_RIGHT",
        "IMAGE_QUEST_DIG_BOARD_PEBBLES1", "IMAGE_QUEST_DIG_BOARD_PEBBLES2", "IMAGE_QUEST_DIG_BOARD_PEBBLES3",
        "IMAGE_QUEST_DIG_BOARD_STR1", "IMAGE_QUEST_DIG_BOARD_STR2", "IMAGE_QUEST_DIG_BOARD_STR3",
        "IMAGE_QUEST_DIG_BOARD_STR4"};
    // Each picture's two corners, and what they held.
    struct Corners {
        MemoryImage* mImage;
        std::size_t mAt[2];
        std::uint32_t mWas[2];
    };
    std::vector<Corners> corners;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Image* image = GetImageById(GetResourceIdByName(name));
        ASSERT_NE(image, nullptr);
        MemoryImage* memory = image->AsMemoryImage();
        ASSERT_TRUE(memory != nullptr && memory->mBits) << "the picture's pixels are at hand";
        const std::size_t last = static_cast<std::size_t>(image->GetWidth()) * static_cast<std::size_t>(image->GetHeight()) - 1;
        corners.push_back({memory, {0, last}, {memory->mBits[0], memory->mBits[last]}});
        const TRect<int> box = mGoal->mWallCovers.Get(image)->mBox;
        EXPECT_LT(box.mWidth * box.mHeight, image->GetWidth() * image->GetHeight()) << "a clear border";
    }
    const auto frame = [&](Graphics& g) {
        Ground(g);
        mGoal->DrawGameElementsPre(&g);
        mBoard->Board::DrawGameElements(&g);
    };
    for (const Shift& shift : {kShifts[0], kShifts[2], kShifts[5]}) {
        SCOPED_TRACE("shifted " + std::to_string(shift.mX) + ", " + std::to_string(shift.mY));
        MoveBoard(shift);
        const Testing::ScenePicture boxed = RenderScene(frame);
        for (const Corners& c : corners) {
            for (int i = 0; i < 2; ++i)
                if (c.mWas[i] >> 24 == 0)
                    c.mImage->mBits[c.mAt[i]] = 0x01000000u;
            c.mImage->BitsChanged();
            const TRect<int> box = mGoal->mWallCovers.Get(c.mImage)->mBox;
            ASSERT_EQ(box.mWidth * box.mHeight, c.mImage->GetWidth() * c.mImage->GetHeight()) << "drawn whole";
        }
        const Testing::ScenePicture whole = RenderScene(frame);
        for (const Corners& c : corners) {
            for (int i = 0; i < 2; ++i)
                c.mImage->mBits[c.mAt[i]] = c.mWas[i];
            c.mImage->BitsChanged();
        }
        int differing = 0;
        int most = 0;
        for (std::size_t i = 0; i < boxed.mPixels.size(); ++i) {
            if (boxed.mPixels[i] == whole.mPixels[i])
                continue;
            ++differing;
            for (int bits : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>(boxed.mPixels[i] >> bits & 0xFF) -
                                               static_cast<int>(whole.mPixels[i] >> bits & 0xFF)));
        }
        // Two corners for each picture laid on each cell, a few laid there.
        EXPECT_LE(differing, 2 * 8 * kBoardRows * kBoardCols) << "pixels away from the pictures' corners";
        EXPECT_LE(most, 3) << "more than faint corners make";
    }
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, DigWallOrderGLTest, testing::Values(600, 768, 1200),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
} // namespace Gliv
