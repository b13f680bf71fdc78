// The dig tiles on the board: dirt of five strengths, gold, diamonds in
// their dirt, artifacts and buried hypercubes, the rock walls between dug and
// undug cells, the grass on the top tile of each column, the darkening with
// depth and the shaded band of the last two rows.

#include "game/quest/DigGoal.h"

#include "foundation/StrFormat.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/effects/DiamondEffect.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/DigBackground.h"
#include "game/quest/DigWallDraws.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Gliv {

namespace {

// Without an app the result is 1200, the design resolution, so Px then returns its argument
// unchanged.
int ArtRes() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }
// Scales design units to pixels in whole numbers and drops the fraction, so evenly spaced cells
// can land unevenly. At a resolution of 768, 128 becomes 81 and 256 becomes 163: the first step is
// 81 pixels and the second 82. AddWallDraws trims its shadows because of this.
int Px(int design) { return design * ArtRes() / 1200; }
int AppWidth() { return gOrvoApp != nullptr && gOrvoApp->mWidth > 0 ? gOrvoApp->mWidth : 1920; }

int Id(const char* name) { return GetResourceIdByName(name); }

// The tiles' colour deepens over this many rows, from row 4 of depth 0 on.
constexpr float kTintRows = 40;
// At exactly this row the depth share is 0 and the tile is still pure white; the first change of
// colour comes one row further down.
constexpr int kTintStartRow = 4;
// A darker tint goes half-way towards this grey.
constexpr int kDarkGrey = 0x40;

// The wall pass by direction: neighbour offset and its three pictures (-1
// for none).
struct WallSide {
    // Offset in cells from the dug tile's own cell to the neighbour that is tested. The wall's
    // picture is placed in that neighbour's cell.
    int mDCol;
    int mDRow;
    const char* mWall;
    const char* mHighlight;
    // Null where the side has no shadow; WallIds turns that into -1.
    const char* mShadow;
};

// The pictures are named from the open cell they are drawn in: the neighbour to the right shows a
// wall on its left. The order must match kWallLayers, and the side above must stay last, because
// AddWallDraws drops it for column tops by stopping after three.
constexpr WallSide kWallSides[4] = {
    {1, 0, "IMAGE_QUEST_DIG_BOARD_CENTER_LEFT", "IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_HIGHLIGHT",
     "IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_HIGHLIGHT_SHADOW"},
    {-1, 0, "IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT", "IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT__HIGHLIGHT",
     "IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT_HIGHLIGHT_SHADOW"},
    {0, 1, "IMAGE_QUEST_DIG_BOARD_CENTER_TOP", "IMAGE_QUEST_DIG_BOARD_CENTER_TOP_HIGHLIGHT", nullptr},
    {0, -1, "IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM", "IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM_HIGHLIGHT",
     "IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM_HIGHLIGHT_SHADOW"},
};

// The sides' pictures, looked up by name once: the resource table does not
// change while the game runs.
struct WallSideIds {
    int mWall;
    int mHighlight;
    int mShadow;
};

// The table is filled on the first call and kept from then on, so the pictures' names must already
// be resolvable when the first walls are drawn.
const std::array<WallSideIds, 4>& WallIds() {
    static const std::array<WallSideIds, 4> ids = [] {
        std::array<WallSideIds, 4> each{};
        for (std::size_t d = 0; d < each.size(); ++d) {
            const WallSide& side = kWallSides[d];
            each[d] = {Id(side.mWall), Id(side.mHighlight), side.mShadow != nullptr ? Id(side.mShadow) : -1};
        }
        return each;
    }();
    return ids;
}

// Each cell's walls come from its neighbours in the order the tiles are
// visited, row by row: the one above, the left, the right, the one below.
// Each wall's highlight or shadow comes just after it.
constexpr int kWallLayers[4] = {2, 4, 0, 6};

// A picture placed by its resource placement plus the piece's corner
// (x, y design units), under the goal's translation by minus the placement
// of the full tile.
void DrawTileImage(Graphics* g, DigWallCovers& covers, int id, float x, float y) {
    // The corner is cut to whole design units before the placement is added and the sum scaled.
    // AddWall gets its corners cut the same way, so rock and walls round alike.
    if (Image* image = GetImageById(id))
        DrawDigWall(g, {0, image, Px(GetImageOffsetXById(id) + static_cast<int>(x)),
                        Px(GetImageOffsetYById(id) + static_cast<int>(y)), Color(), false, covers.Get(image)});
}

// The draw added, null without the picture.
DigWallDraw* AddWall(std::vector<DigWallDraw>& walls, DigWallCovers& covers, int layer, int id, int x, int y,
                     Color color, bool colorize) {
    Image* image = GetImageById(id);
    if (image == nullptr)
        return nullptr;
    walls.push_back({layer, image, Px(GetImageOffsetXById(id) + x), Px(GetImageOffsetYById(id) + y), color, colorize,
                     covers.Get(image)});
    // The pointer leads into the vector, so it holds only until the next AddWall on the same list,
    // which may move the elements. Change the draw before adding another.
    return &walls.back();
}

// Strength 4 takes STR4 while 5, and any value outside 1 to 4, takes STR3: the numbers in the
// names do not follow the strength.
int DirtImageId(int value, int random) {
    switch (value) {
    case 1: {
        static const char* const kPebbles[] = {"IMAGE_QUEST_DIG_BOARD_PEBBLES1", "IMAGE_QUEST_DIG_BOARD_PEBBLES2",
                                               "IMAGE_QUEST_DIG_BOARD_PEBBLES3"};
        // The cast to unsigned keeps the index within 0 to 2 even for a negative random number,
        // where a signed remainder could be negative.
        return Id(kPebbles[static_cast<unsigned>(random) % 3]);
    }
    case 2:
        return Id("IMAGE_QUEST_DIG_BOARD_STR1");
    case 3:
        return Id("IMAGE_QUEST_DIG_BOARD_STR2");
    case 4:
        return Id("IMAGE_QUEST_DIG_BOARD_STR4");
    default:
        return Id("IMAGE_QUEST_DIG_BOARD_STR3");
    }
}

// Board alpha handling shared by the drawing hooks: nothing at 0, a pushed
// colour multiplier below 1.
class BoardAlphaScope {
public:
    // At full alpha, and at 0, the graphics state is left alone, so a caller must ask Hidden()
    // itself and return. In between, the alpha becomes that of a white multiplier: 0.5 gives 127.
    BoardAlphaScope(Graphics* g, float alpha) : mGraphics(g), mAlpha(alpha) {
        if (mAlpha > 0 && mAlpha < 1) {
            g->SetColor(Color(255, 255, 255, static_cast<int>(mAlpha * 255)));
            g->SetColorizeImages(true);
            g->PushColorMult();
        }
    }
    ~BoardAlphaScope() {
        // The test repeats the constructor's on the stored alpha, so each push gets its pop even
        // if the board's alpha changes in the meantime.
        if (mAlpha > 0 && mAlpha < 1) {
            mGraphics->PopColorMult();
            mGraphics->SetColorizeImages(false);
        }
    }
    // A copy would pop the same colour multiplier a second time when destroyed.
    BoardAlphaScope(const BoardAlphaScope&) = delete;
    BoardAlphaScope& operator=(const BoardAlphaScope&) = delete;
    bool Hidden() const { return mAlpha <= 0; }

private:
    Graphics* mGraphics;
    float mAlpha;
};

} // namespace

// Row and current depth are added, so a tile's colour depends on how deep it lies, not on its
// place on the board. Row 4 at depth 20 gives a share of 0.5: red 255 - 85 = 170, green and blue
// 255 - 100 = 155. The darker form of it is 117, 109, 109.
int DigGoal::GetTileTint(int row, bool darker) {
    const float t = static_cast<float>(row + static_cast<int>(GetCurrentDepth()) - kTintStartRow) / kTintRows;
    int red = 255;
    int green = 255;
    int blue = 255;
    if (t >= 0) {
        // Below the last tint row the colour stays at its deepest, 85, 55, 55.
        const float f = std::min(t, 1.0f);
        red = 255 - static_cast<int>(f * 170);
        green = blue = 255 - static_cast<int>(f * 200);
    }
    // The plain tint leaves the top byte clear, while the darker one sets it to 0xFF, so the raw
    // numbers differ in more than their colours.
    if (!darker)
        return (red << 16) | (green << 8) | blue;
    red = (red + kDarkGrey) / 2;
    green = (green + kDarkGrey) / 2;
    blue = (blue + kDarkGrey) / 2;
    return static_cast<int>(0xFF000000u | static_cast<std::uint32_t>((red << 16) | (green << 8) | blue));
}

// The board's square in pixels, with the goal's own offset. The Board:: prefix calls the base
// class's position directly, past any override.
TRect<int> DigGoal::GetBoardSquare() {
    return TRect<int>(Px(mQuestBoard->Board::GetBoardX() + mBoardOffsetX),
                      Px(mQuestBoard->Board::GetBoardY() + mBoardOffsetY), Px(kBoardSize), Px(kBoardSize));
}

// Relative to the board's top, the upper band runs from 6 to 784 and the lower from 774 to 1040
// design units, so they share 10 units. Both start at the screen's left edge and are not limited
// to the board's columns; a caller that needs that must narrow them.
TRect<int> DigGoal::GetBand(bool lower) {
    const int top = mQuestBoard->Board::GetBoardY() + mBoardOffsetY + (lower ? 774 : 6);
    return TRect<int>(0, Px(top), 2 * AppWidth(), Px(lower ? 266 : 778));
}

// Gives the pixels the checkerboard is sure to hide, or an empty rectangle if the board or either
// cell colour is see-through. DrawGameElementsPre leaves the shaft out there, so too large an
// answer would leave a hole.
TRect<int> DigGoal::GetOpaqueCheckerboard() {
    Board* board = mQuestBoard;
    if (board->GetBoardAlpha() < 1 || board->mCheckerColor1.mAlpha < 255 || board->mCheckerColor2.mAlpha < 255)
        return TRect<int>();
    // Its cells as the board lays them, side by side.
    const int left = board->GetBoardX() + board->GetColX(0);
    const int top = board->GetBoardY() + board->GetRowY(0) + board->mDrawShiftY;
    const int right = board->GetBoardX() + board->GetColX(kBoardCols - 1) + kCellSize;
    const int bottom = board->GetBoardY() + board->GetRowY(kBoardRows - 1) + board->mDrawShiftY + kCellSize;
    // Each edge is scaled before subtracting, so the rectangle ends on the pixel where the right
    // edge falls. At a resolution of 768, edges 3 and 1027 become 1 and 657, a width of 656;
    // scaling the width 1024 by itself would give 655.
    return TRect<int>(Px(left), Px(top), Px(right) - Px(left), Px(bottom) - Px(top));
}

void DigGoal::DrawPre(Graphics* g) {
    if (!IsSecretSetting())
        return;
    BoardAlphaScope alpha(g, mQuestBoard->GetBoardAlpha());
    if (alpha.Hidden())
        return;
    const int id = Id("IMAGE_INGAMEUI_TOP_BACK_LIGHTNING");
    if (Image* back = GetImageById(id))
        g->DrawImage(back, Px(GetImageOffsetXById(id) - 683 + GetBoardX()), Px(GetImageOffsetYById(id) + 1));
    g->SetColor(Color(255, 255, 255, 255));
}

// The rock, its walls and its grass lie over the board's checkerboard, which
// shows in the dug cells, and under the tiles and the gems.
void DigGoal::DrawPiecesPre(Graphics* g, bool) {
    {
        // The inner block ends the alpha scope before the clip is set, so the multiplier pushed
        // for the rock does not carry over to the pieces drawn afterwards.
        BoardAlphaScope alpha(g, mQuestBoard->GetBoardAlpha());
        if (!alpha.Hidden())
            DrawWallsAndGrass(g);
    }
    // This has to follow DrawWallsAndGrass, which ends by clearing the clip. It is left set on
    // return and is cleared in DrawPiecesPost.
    g->ClipRect(GetBoardSquare());
}

void DigGoal::DrawPiecePre(Graphics* g, Piece* piece, float) {
    if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_DIG_TILE))
        return;
    // The flag alone is not enough: a piece without an entry in mTiles has no kind or value to
    // draw from.
    const auto found = mTiles.find(piece->mId);
    if (found == mTiles.end())
        return;
    BoardAlphaScope alpha(g, mQuestBoard->GetBoardAlpha());
    if (alpha.Hidden())
        return;
    const TileData& tile = found->second;
    const bool secret = IsSecretSetting();
    const int fullId = Id("IMAGE_QUEST_DIG_BOARD_CENTER_FULL");
    const float x = piece->GetScreenX();
    const float y = piece->GetScreenY();
    const int row = piece->mRow;

    g->PushState();
    // Tile pictures carry placements on a common sheet. Taking away the full tile's placement puts
    // a picture with that same placement exactly on the piece's corner, and the others at their
    // offset from it.
    g->Translate(-Px(GetImageOffsetXById(fullId)), -Px(GetImageOffsetYById(fullId)));
    // With the secret setting the same pictures are drawn up to three times: plain, then as an
    // additive glow in the upper band, then in black over the lower band to shade them. Otherwise
    // the plain pass is enough.
    const int passes = secret ? 3 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        if (pass == 0) {
            g->ClearClipRect();
            g->SetDrawMode(DrawMode_Normal);
        } else if (pass == 1) {
            if (tile.mKind == kKindDirt)
                continue;
            // The glow grows with depth up to 0.3 and is skipped up to 0.1. For a tile without a
            // diamond, row plus depth 17 gives 13 / 40 * 0.3 = 0.0975 and draws nothing; 18 gives
            // 0.105 and is the first to glow.
            float glow =
                std::clamp(static_cast<float>(row + static_cast<int>(GetCurrentDepth()) - kTintStartRow) / kTintRows,
                           0.0f, 1.0f) *
                0.3f;
            if (tile.mDiamond != nullptr)
                glow *= 0.2f;
            if (glow <= 0.1f)
                continue;
            g->SetDrawMode(DrawMode_Additive);
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(glow * 255)));
            g->SetClipRect(GetBand(false));
        } else {
            g->SetDrawMode(DrawMode_Normal);
            g->SetColorizeImages(true);
            // Dirt and diamonds in their dirt are shaded more strongly than gold and artifacts,
            // which stay easier to see in the band.
            const bool dark = tile.mKind == kKindDirt || (tile.mKind == kKindTreasure && tile.mDiamond != nullptr);
            g->SetColor(Color(0, 0, 0, dark ? 120 : 70));
            g->SetClipRect(GetBand(true));
        }

        // This is tested before the piece's flags and the tile's kind, so a listed tile shows the
        // hypercube picture whatever else it holds. The continue goes on to the next pass, so the
        // picture can be shaded as well.
        if (std::find(mHypercubeTileIds.begin(), mHypercubeTileIds.end(), piece->mId) != mHypercubeTileIds.end()) {
            DrawTileImage(g, mWallCovers, Id("IMAGE_QUEST_DIG_BOARD_HYPERCUBE"), x, y);
            continue;
        }
        if (piece->IsFlagSet(PIECEFLAG_HYPERCUBE) || piece->IsFlagSet(PIECEFLAG_FLAME) ||
            piece->IsFlagSet(PIECEFLAG_STAR) || piece->IsFlagSet(PIECEFLAG_SCRAMBLER))
            continue;
        switch (tile.mKind) {
        case kKindDirt:
            DrawTileImage(g, mWallCovers, DirtImageId(tile.mValue, tile.mRandom), x, y);
            break;
        case kKindTreasure:
            if (!secret) {
                // The stored random number picks the variant, so a tile keeps its picture from
                // frame to frame. A random number of 1 gives 10232 % 3 + 1 = 3. Unsigned
                // arithmetic wraps on overflow and keeps the remainder from being negative.
                const std::uint32_t mixed = static_cast<std::uint32_t>(tile.mRandom) * 10232u;
                const std::string name = StrFormat("IMAGE_QUEST_DIG_BOARD_NUGGET%d_%d", std::min(tile.mValue, 5),
                                                   static_cast<int>(mixed % 3 + 1));
                DrawTileImage(g, mWallCovers, Id(name.c_str()), x, y);
            } else if (tile.mDiamond != nullptr) {
                // Drawn from back to front: pebbles, then the diamond's own dirt, then the
                // diamond.
                DrawTileImage(g, mWallCovers, DirtImageId(1, tile.mRandom), x, y);
                const Color before = g->GetColor();
                const bool colorized = g->GetColorizeImages();
                g->SetColorizeImages(true);
                // Only the plain pass takes the depth tint here; the later passes must keep the
                // glow or shade colour set above.
                if (pass == 0)
                    g->SetColor(Color(GetTileTint(row, false)));
                g->PushState();
                g->Translate(Px(GetImageOffsetXById(tile.mDiamond->mDirtImageId) + static_cast<int>(x)),
                             Px(GetImageOffsetYById(tile.mDiamond->mDirtImageId) + static_cast<int>(y)));
                tile.mDiamond->DrawDirt(g);
                g->PopState();
                // The diamond itself is not tinted by depth: it gets white in the plain pass and
                // the pass's own colour in the others.
                g->SetColor(pass == 0 ? Color(255, 255, 255, 255) : before);
                g->SetColorizeImages(colorized);
                g->PushState();
                g->Translate(Px(GetImageOffsetXById(tile.mDiamond->mImageId) + static_cast<int>(x)),
                             Px(GetImageOffsetYById(tile.mDiamond->mImageId) + static_cast<int>(y)));
                tile.mDiamond->Draw(g, pass == 0);
                g->PopState();
            } else {
                static const char* const kGold[] = {"IMAGE_QUEST_DIG_BOARD_GOLDGROUP1",
                                                    "IMAGE_QUEST_DIG_BOARD_GOLDGROUP2",
                                                    "IMAGE_QUEST_DIG_BOARD_GOLDGROUP3"};
                // Values outside 1 to 3 take the nearest group, so 5 shows the third and 0 the
                // first.
                DrawTileImage(g, mWallCovers, Id(kGold[std::clamp(tile.mValue, 1, 3) - 1]), x, y);
            }
            break;
        case kKindArtifact:
            // An index outside the list draws nothing.
            if (tile.mValue >= 0 && tile.mValue < static_cast<int>(mArtifacts.size()))
                DrawTileImage(g, mWallCovers, mArtifacts[static_cast<size_t>(tile.mValue)].mImageId, x, y);
            break;
        default:
            break;
        }
    }
    g->PopState();
}

// The shaft's walls go under the board's own drawing: their picture reaches
// across the shaft's back, which the checkerboard and the rock cover where
// the board stands.
void DigGoal::DrawGameElementsPre(Graphics* g) {
    QuestGoal::DrawGameElementsPre(g);
    if (mQuestBoard->GetBoardAlpha() <= 0)
        return;
    if (IsSecretSetting()) {
        // The cast gives null for any other kind of background, and the shaft is then not drawn
        // here.
        auto* background = dynamic_cast<DigBackground*>(mQuestBoard->mBackground);
        if (background != nullptr && !background->mVisible) {
            // Where the checkerboard will cover the shaft whole, the shaft
            // is left out: the four bands round it are drawn alone.
            constexpr int kFar = 1 << 20;
            const TRect<int> hidden = GetOpaqueCheckerboard();
            std::vector<TRect<int>> parts;
            if (hidden.mWidth > 0 && hidden.mHeight > 0) {
                const int right = hidden.mX + hidden.mWidth;
                const int bottom = hidden.mY + hidden.mHeight;
                // The bands above and below span the full width, and those at the sides only the
                // hidden rectangle's height. They meet without overlapping, so no see-through part
                // of the shaft is laid twice.
                parts = {TRect<int>(-kFar, -kFar, 2 * kFar, kFar + hidden.mY),
                         TRect<int>(-kFar, hidden.mY, kFar + hidden.mX, hidden.mHeight),
                         TRect<int>(right, hidden.mY, kFar - right, hidden.mHeight),
                         TRect<int>(-kFar, bottom, 2 * kFar, kFar - bottom)};
            } else {
                parts = {TRect<int>(-kFar, -kFar, 2 * kFar, 2 * kFar)};
            }
            for (const TRect<int>& part : parts) {
                g->PushState();
                // The clip is set before the shift, since the bands are measured in unshifted
                // screen pixels. Pushing and popping the state keeps one band's clip and shift
                // from reaching the next.
                g->ClipRect(part);
                g->Translate(-Px(160), 0);
                background->DrawDepthLayers(g);
                g->PopState();
            }
        }
    }
    mQuestBoard->Board::DrawHUD(g);
}

// Cells off the board count as having no tile, so tiles at the board's edge get walls on their
// outer sides. A piece returned here has an entry in mTiles, which lets callers index the map
// without adding to it.
Piece* DigGoal::GetDigTileAt(int row, int col) {
    if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols)
        return nullptr;
    Piece* piece = mQuestBoard->GetPieceAt(row, col);
    if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_DIG_TILE) || mTiles.count(piece->mId) == 0)
        return nullptr;
    return piece;
}

// Queues the walls of the whole board instead of drawing them, so DrawDigWalls gets them together
// with their layers. One call adds each wall with either its shadow or its highlight.
void DigGoal::AddWallDraws(std::vector<DigWallDraw>& walls, bool shadows, bool darker, bool colorized) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = GetDigTileAt(row, col);
            if (piece == nullptr)
                continue;
            const TileData& tile = mTiles[piece->mId];
            const Color tint(GetTileTint(row, darker));
            const bool colorize = colorized || tint.mRed != 255 || tint.mGreen != 255 || tint.mBlue != 255;
            const float x = piece->GetScreenX();
            const float y = piece->GetScreenY();
            // The top tile of a column gets no wall above it; DrawWallsAndGrass lays grass there.
            const int sides = tile.mColumnTop ? 3 : 4;
            for (int d = 0; d < sides; ++d) {
                const WallSide& side = kWallSides[d];
                if (GetDigTileAt(row + side.mDRow, col + side.mDCol) != nullptr)
                    continue;
                // The wall goes one cell, 128 design units, towards the open neighbour: a tile at
                // x 256 with nothing to its right puts that wall at 384.
                const int wx = static_cast<int>(x + 128.0f * static_cast<float>(side.mDCol));
                const int wy = static_cast<int>(y + 128.0f * static_cast<float>(side.mDRow));
                const WallSideIds& ids = WallIds()[static_cast<std::size_t>(d)];
                AddWall(walls, mWallCovers, kWallLayers[d], ids.mWall, wx, wy, tint, colorize);
                const int id = shadows ? ids.mShadow : ids.mHighlight;
                if (id < 0)
                    continue;
                // Highlights and shadows stay white in the plain pass and take the tile's tint
                // only in the shaded band, while the wall itself is tinted in both.
                DigWallDraw* draw = AddWall(walls, mWallCovers, kWallLayers[d] + 1, id, wx, wy,
                                            darker ? tint : Color(255, 255, 255, 255), colorize);
                if (draw == nullptr || !shadows)
                    continue;
                // Where cells lie fewer pixels apart than a picture is wide,
                // a shadow's last column or row is the next cell's first: the
                // see-through shadow laid there twice would show as a dark
                // line. Each stops where the next cell's begins.
                const int nextX = static_cast<int>(x + 128.0f * static_cast<float>(side.mDCol + 1));
                const int nextY = static_cast<int>(y + 128.0f * static_cast<float>(side.mDRow + 1));
                // At a resolution of 768 with no placement offset, a picture at 0 has 81 pixels
                // before the next cell's at 128, so one 82 wide is cut to 81. From 128 to 256
                // there are 82, and the picture stays whole.
                const int width = Px(GetImageOffsetXById(id) + nextX) - draw->mX;
                const int height = Px(GetImageOffsetYById(id) + nextY) - draw->mY;
                if (width > 0 && width < draw->mImage->GetWidth())
                    draw->mWidth = width;
                if (height > 0 && height < draw->mImage->GetHeight())
                    draw->mHeight = height;
            }
        }
}

// Works in five passes over the whole board: rock, grass, walls with shadows, walls with
// highlights, and the grass's side edges. Each is drawn plain and then, with the secret setting,
// again in darker colours within the lower band. Finishing a pass for all tiles first keeps one
// tile's rock from covering its neighbour's walls.
void DigGoal::DrawWallsAndGrass(Graphics* g) {
    const bool secret = IsSecretSetting();
    const int fullId = Id("IMAGE_QUEST_DIG_BOARD_CENTER_FULL");
    g->PushState();
    g->ClipRect(GetBoardSquare());
    g->Translate(-Px(GetImageOffsetXById(fullId)), -Px(GetImageOffsetYById(fullId)));
    // Filled by the plain rock pass and read by both grass passes, so the rock has to come first.
    std::vector<Piece*> columnTops;
    std::vector<DigWallDraw> walls;
    // The rock is opaque and its tints are: laid as a copy, where no
    // see-through colour multiplies it, the renderer knows it hides what
    // lies under it and need not blend. The shaded band's rock then hides
    // the plain rock under it, which is left out there.
    Image* rock = GetImageById(fullId);
    Graphics3D* device = g->Get3D();
    const bool wasColorized = g->GetColorizeImages();
    // Colorizing is off only while the alpha is read, so the current draw colour does not count
    // and a see-through board's multiplier still does. The earlier setting is put back at once.
    g->SetColorizeImages(false);
    const bool rockCopied = device != nullptr && rock != nullptr && mWallCovers.Get(rock)->mOpaque &&
                            g->GetImageColor().mAlpha == 255;
    g->SetColorizeImages(wasColorized);
    for (int pass = 0; pass < 5; ++pass) {
        for (int sub = 0; sub < 2; ++sub) {
            if (sub == 1) {
                if (!secret)
                    continue;
                // The grass is drawn through this grey. The rock replaces it with each tile's own
                // tint.
                const int grey = pass == 1 || pass == 4 ? 0xA0 : 0x40;
                g->SetColor(Color(grey, grey, grey, 255));
                g->SetColorizeImages(true);
                // The band's walls beside the board would lie over the
                // shaft's walls, which are drawn first; the rock's bottom
                // edge below the board stays.
                const TRect<int> band = GetBand(true);
                const TRect<int> square = GetBoardSquare();
                g->SetClipRect(TRect<int>(square.mX, band.mY, square.mWidth, band.mHeight));
            } else {
                g->ClearClipRect();
                const TRect<int> square = GetBoardSquare();
                // The plain rock stops where the band begins only if the band's rock is a copy
                // that hides it. With blending, the plain rock is still needed underneath.
                if (pass == 0 && secret && rockCopied)
                    g->ClipRect(TRect<int>(square.mX, square.mY, square.mWidth, GetBand(true).mY - square.mY));
                else
                    g->ClipRect(square);
            }
            if (pass == 1 || pass == 4) {
                for (Piece* piece : columnTops) {
                    const float x = piece->GetScreenX();
                    const float y = piece->GetScreenY();
                    if (pass == 1) {
                        DrawTileImage(g, mWallCovers, Id("IMAGE_QUEST_DIG_BOARD_GRASS"), x, y);
                        continue;
                    }
                    // An edge of grass hangs only over a side without a dig tile, and the board's
                    // outer edge counts as such a side.
                    if (GetDigTileAt(piece->mRow, piece->mCol + 1) == nullptr)
                        DrawTileImage(g, mWallCovers, Id("IMAGE_QUEST_DIG_BOARD_GRASS_RIGHT"), x, y);
                    if (GetDigTileAt(piece->mRow, piece->mCol - 1) == nullptr)
                        DrawTileImage(g, mWallCovers, Id("IMAGE_QUEST_DIG_BOARD_GRASS_LEFT"), x, y);
                }
                continue;
            }
            if (pass != 0) {
                AddWallDraws(walls, pass == 2, sub == 1, g->GetColorizeImages());
                DrawDigWalls(g, walls, &mWallOrders);
                // The list is shared by the passes, so it must be emptied or the next one would
                // draw these walls again.
                walls.clear();
                continue;
            }
            // One and zero write the rock's colour and ignore what is already there. The device is
            // not null here, as that is part of the rockCopied test.
            if (rockCopied)
                device->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_Zero);
            for (int row = 0; row < kBoardRows; ++row) {
                for (int col = 0; col < kBoardCols; ++col) {
                    Piece* piece = GetDigTileAt(row, col);
                    if (piece == nullptr)
                        continue;
                    const TileData& tile = mTiles[piece->mId];
                    const Color tint(GetTileTint(row, sub == 1));
                    const bool colorized = g->GetColorizeImages();
                    g->SetColor(tint);
                    if (tint.mRed != 255 || tint.mGreen != 255 || tint.mBlue != 255)
                        g->SetColorizeImages(true);
                    // Recorded in the plain round only; the shaded round visits the same tiles and
                    // would list each column top twice.
                    if (tile.mColumnTop && sub == 0)
                        columnTops.push_back(piece);
                    DrawTileImage(g, mWallCovers, fullId, piece->GetScreenX(), piece->GetScreenY());
                    g->SetColor(Color(255, 255, 255, 255));
                    g->SetColorizeImages(colorized);
                }
            }
            // Blending must be back before the next pass, or the see-through parts of grass and
            // walls would overwrite the rock.
            if (rockCopied)
                device->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
        }
    }
    g->PopState();
    // The dig effects are drawn without the board's clip, so they may reach past its edge, and
    // over the rock and grass but under the gems.
    g->ClearClipRect();
    if (mDigEffects != nullptr)
        mDigEffects->Draw(g);
}

void DigGoal::DrawPiecesPost(Graphics* g, bool) {
    // While the board scrolls, the pieces that have left it are still drawn so that they slide out
    // of view. This comes before the clip is cleared.
    if (mScrollCurve.IsRunning()) {
        for (Piece* piece : mScrolledOffPieces) {
            if (piece != nullptr)
                mQuestBoard->DrawPiece(g, piece);
        }
    }
    g->ClearClipRect();
    if (IsSecretSetting())
        return;
    // Raised only around this one call, so a bottom frame drawn at any other time finds it down.
    mWantBottomFrame = true;
    mQuestBoard->DrawBottomFrame(g);
    mWantBottomFrame = false;
    // Drawn last and unclipped, so collected gold passes over the bottom frame.
    for (GoldCollectEffect* effect : mCollectEffects)
        effect->Draw(g);
}

} // namespace Gliv
