// Every mode's screen, the options dialog over it, the end dialogs, the
// title's dialogs, the help pages, the records' pages, the title, the mode
// picker and the quest map, at each art height the game ships, drawn through OpenGL on the built data and checked against
// rules that need no recorded picture:
// - each text's ink lies inside every picture or panel it stands on, a
//   margin clear of its edges and of its rim (the frame round a panel's
//   field); no picture beside it (a check box, an icon)
//   comes within that margin of it, and no later picture or text covers it;
// - every picture and panel lies inside the window;
// - the board's gems, falling in or at rest, lie inside the board.
// The boxes are the rectangles where the pictures' opaque pixels land, taken
// from the draws as the device gets them; the ink is the pixels a text
// changes, read back from a frame drawn with the text and one without.
// Each frame is drawn on a target a margin larger than the window all round,
// so that what lies past the window's edge is drawn and seen.

#include "framework/Dialog.h"
#include "game/HeightScene.h"
#include "game/effects/GoldenPicture.h"
#include "game/ModeStarts.h"
#include "game/board/Board.h"
#include "game/board/BoardTypes.h"
#include "game/board/Piece.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/app/DialogIds.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/HighScoresTab.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/dialogs/RecordsScreen.h"
#include "game/dialogs/UserSelectionDialog.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/QuestMenu.h"
#include "game/profile/GameStats.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "widgets/WidgetManager.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/ImageFont.h"
#include "game/resources/ResourceTable.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/HiddenGLContext.h"
#include "support/RequireGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

// A box in target pixels, edges exclusive on the right and bottom.
struct Box {
    double mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;

    bool Empty() const { return mRight <= mLeft || mBottom <= mTop; }
    Box Grown(double by) const { return {mLeft - by, mTop - by, mRight + by, mBottom + by}; }
    bool Contains(const Box& b) const {
        return b.mLeft >= mLeft && b.mTop >= mTop && b.mRight <= mRight && b.mBottom <= mBottom;
    }
    bool Meets(const Box& b) const {
        return mLeft < b.mRight && b.mLeft < mRight && mTop < b.mBottom && b.mTop < mBottom;
    }
    Box Joined(const Box& b) const {
        return {std::min(mLeft, b.mLeft), std::min(mTop, b.mTop), std::max(mRight, b.mRight),
                std::max(mBottom, b.mBottom)};
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.mLeft << "," << b.mTop << " - " << b.mRight << "," << b.mBottom << "]";
}

// Where a picture's pixels land: a pixel at source point p lands at
// (mX, mY) + turn (p - the source rectangle's corner). A fill has no image
// and covers its quad.
struct Placing {
    MemoryImage* mImage = nullptr;
    TRect<int> mSrc;
    double mXX = 1, mXY = 0, mYX = 0, mYY = 1, mX = 0, mY = 0;
    Box mQuad;

    // The picture's pixel (0xAARRGGBB) the target pixel's middle lies on; 0
    // off the picture. A fill is of one colour.
    std::uint32_t PixelAt(int x, int y) const {
        if (mImage == nullptr)
            return x + 0.5 > mQuad.mLeft && x + 0.5 < mQuad.mRight && y + 0.5 > mQuad.mTop && y + 0.5 < mQuad.mBottom
                       ? 0xFF000000u
                       : 0u;
        const double det = mXX * mYY - mXY * mYX;
        if (std::abs(det) < 1e-9)
            return 0;
        const double dx = x + 0.5 - mX, dy = y + 0.5 - mY;
        const int sx = mSrc.mX + static_cast<int>(std::floor((mYY * dx - mXY * dy) / det));
        const int sy = mSrc.mY + static_cast<int>(std::floor((-mYX * dx + mXX * dy) / det));
        if (sx < mSrc.mX || sy < mSrc.mY || sx >= mSrc.mX + mSrc.mWidth || sy >= mSrc.mY + mSrc.mHeight ||
            sx < 0 || sy < 0 || sx >= mImage->GetWidth() || sy >= mImage->GetHeight())
            return 0;
        const std::uint32_t* bits = mImage->GetBits();
        return bits != nullptr ? bits[static_cast<size_t>(sy * mImage->GetWidth() + sx)] : 0u;
    }

    // Whether the target pixel's middle lies on an opaque pixel of the
    // picture.
    bool Covers(int x, int y) const { return (PixelAt(x, y) >> 24) >= 128; }
};

// One draw as the device gets it: the picture's file ("fill" for a filled
// rectangle), where its quad lands and where its opaque pixels land; a
// panel gathered from its pieces keeps each piece's placing.
struct Draw {
    std::string mWhat;
    Box mQuad;
    Box mOpaque;
    bool mAdditive = false;
    bool mFont = false;
    std::vector<Placing> mPieces;

    bool Covers(int x, int y) const {
        return std::any_of(mPieces.begin(), mPieces.end(), [&](const Placing& p) { return p.Covers(x, y); });
    }
    // The opaque pixel the last piece over the target pixel shows; 0 where
    // none does.
    std::uint32_t OpaquePixelAt(int x, int y) const {
        for (auto piece = mPieces.rbegin(); piece != mPieces.rend(); ++piece)
            if (const std::uint32_t pixel = piece->PixelAt(x, y); (pixel >> 24) >= 128)
                return pixel;
        return 0;
    }
};

bool IsFontFile(const std::string& what) { return what.rfind("fonts", 0) == 0; }

// "fonts\768\score_glow.png" and "fonts\768\score_layer_2.png" ->
// "score": a font's layers are one text.
std::string FontOf(const std::string& what) {
    const size_t slash = what.find_last_of("\\/");
    std::string file = what.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const size_t layer = file.find("_layer_"); layer != std::string::npos)
        return file.substr(0, layer);
    return file.substr(0, file.rfind('_'));
}

// Gems, and the mine's rock walls drawn in the cells.
bool IsCellPicture(const std::string& what) {
    return what.find("gems") != std::string::npos || what.find("quest/dig/center_") != std::string::npos;
}

// The OpenGL device, noting every draw; it leaves the texts out when told.
class InkDevice : public MacosxRenderDevice {
public:
    InkDevice() : MacosxRenderDevice(nullptr) {}

    std::vector<Draw> mDraws;
    bool mNoting = false;
    bool mWithoutText = false;

    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override {
        if (mNoting && color.mAlpha > 0) {
            const Box box{static_cast<double>(rect.mX), static_cast<double>(rect.mY),
                          static_cast<double>(rect.mX + rect.mWidth), static_cast<double>(rect.mY + rect.mHeight)};
            Placing placing;
            placing.mQuad = box;
            mDraws.push_back({"fill", box, box, drawMode == DrawMode_Additive, false, {placing}});
        }
        MacosxRenderDevice::FillRect(rect, color, drawMode);
    }
    void Blt(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override {
        if (Note(image, src, {1, 0, 0, 1}, x, y, kNoClip, drawMode))
            MacosxRenderDevice::Blt(image, x, y, src, color, drawMode);
    }
    void BltF(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color& color,
              int drawMode) override {
        if (Note(image, src, {1, 0, 0, 1}, x, y, clip, drawMode))
            MacosxRenderDevice::BltF(image, x, y, src, clip, color, drawMode);
    }
    void BltMirror(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override {
        if (Note(image, src, {-1, 0, 0, 1}, x + src.mWidth, y, kNoClip, drawMode))
            MacosxRenderDevice::BltMirror(image, x, y, src, color, drawMode);
    }
    void BltStretched(Image* image, const TRect<int>& dest, const TRect<int>& src, const TRect<int>& clip,
                      const Color& color, int drawMode, bool fastStretch, bool mirror) override {
        const double sx = src.mWidth > 0 ? static_cast<double>(dest.mWidth) / src.mWidth : 0;
        const double sy = src.mHeight > 0 ? static_cast<double>(dest.mHeight) / src.mHeight : 0;
        if (Note(image, src, {sx, 0, 0, sy}, dest.mX, dest.mY, clip, drawMode))
            MacosxRenderDevice::BltStretched(image, dest, src, clip, color, drawMode, fastStretch, mirror);
    }
    void BltRotated(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override {
        const double c = std::cos(angle), s = std::sin(angle);
        // The picture turns about its centre point, placed at x, y plus it.
        const Turn turn{c, s, -s, c};
        const double ox = x + centerX - (turn.mXX * centerX + turn.mXY * centerY);
        const double oy = y + centerY - (turn.mYX * centerX + turn.mYY * centerY);
        if (Note(image, src, turn, ox, oy, clip, drawMode))
            MacosxRenderDevice::BltRotated(image, x, y, src, clip, color, drawMode, angle, centerX, centerY);
    }
    void BltMatrix(Image* image, float x, float y, const GlivMatrix3& m, const TRect<int>& clip, const Color& color,
                   int drawMode, const TRect<int>& src, bool blend) override {
        // The matrix takes the picture's centre to its origin.
        const Turn turn{m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]};
        const double hx = src.mWidth * 0.5, hy = src.mHeight * 0.5;
        const double ox = x + m.m[0][2] - (turn.mXX * hx + turn.mXY * hy);
        const double oy = y + m.m[1][2] - (turn.mYX * hx + turn.mYY * hy);
        if (Note(image, src, turn, ox, oy, clip, drawMode))
            MacosxRenderDevice::BltMatrix(image, x, y, m, clip, color, drawMode, src, blend);
    }

private:
    struct Turn {
        double mXX, mXY, mYX, mYY;
    };
    static inline const TRect<int> kNoClip{-1000000, -1000000, 2000000, 2000000};

    // The source rectangle's opaque part, in the picture's pixels.
    Box OpaqueOf(Image* image, const TRect<int>& src) {
        const auto key = std::make_pair(image, std::make_pair(src.mX + (src.mY << 16), src.mWidth + (src.mHeight << 16)));
        if (const auto found = mOpaque.find(key); found != mOpaque.end())
            return found->second;
        Box opaque{static_cast<double>(src.mX), static_cast<double>(src.mY),
                   static_cast<double>(src.mX + src.mWidth), static_cast<double>(src.mY + src.mHeight)};
        auto* memory = dynamic_cast<MemoryImage*>(image);
        const std::uint32_t* bits = memory != nullptr ? memory->GetBits() : nullptr;
        if (bits != nullptr) {
            Box found{1e9, 1e9, -1e9, -1e9};
            const int width = image->GetWidth();
            for (int y = std::max(0, src.mY); y < std::min(image->GetHeight(), src.mY + src.mHeight); ++y)
                for (int x = std::max(0, src.mX); x < std::min(width, src.mX + src.mWidth); ++x)
                    if ((bits[static_cast<size_t>(y * width + x)] >> 24) >= 128)
                        found = found.Joined({static_cast<double>(x), static_cast<double>(y), x + 1.0, y + 1.0});
            opaque = found.Empty() ? Box{} : found;
        }
        mOpaque[key] = opaque;
        return opaque;
    }

    // Notes the draw; false where it is left out.
    bool Note(Image* image, const TRect<int>& src, const Turn& turn, double ox, double oy, const TRect<int>& clip,
              int drawMode) {
        const std::string what = image != nullptr ? image->mFilePath : std::string();
        const bool font = IsFontFile(what);
        if (mNoting) {
            // A box's corners, from the source rectangle's to the target's.
            auto place = [&](const Box& b) {
                Box placed{1e9, 1e9, -1e9, -1e9};
                for (const double px : {b.mLeft - src.mX, b.mRight - src.mX})
                    for (const double py : {b.mTop - src.mY, b.mBottom - src.mY}) {
                        const double tx = ox + turn.mXX * px + turn.mXY * py;
                        const double ty = oy + turn.mYX * px + turn.mYY * py;
                        placed = placed.Joined({tx, ty, tx, ty});
                    }
                const Box cut{static_cast<double>(clip.mX), static_cast<double>(clip.mY),
                              static_cast<double>(clip.mX + clip.mWidth), static_cast<double>(clip.mY + clip.mHeight)};
                return Box{std::max(placed.mLeft, cut.mLeft), std::max(placed.mTop, cut.mTop),
                           std::min(placed.mRight, cut.mRight), std::min(placed.mBottom, cut.mBottom)};
            };
            const Box whole{static_cast<double>(src.mX), static_cast<double>(src.mY),
                            static_cast<double>(src.mX + src.mWidth), static_cast<double>(src.mY + src.mHeight)};
            const Box quad = place(whole);
            const Box opaqueSource = font ? Box{} : OpaqueOf(image, src);
            const Placing placing{dynamic_cast<MemoryImage*>(image), src, turn.mXX, turn.mXY, turn.mYX, turn.mYY,
                                  ox, oy, quad};
            if (!quad.Empty())
                mDraws.push_back({what, quad, opaqueSource.Empty() ? Box{} : place(opaqueSource),
                                  drawMode == DrawMode_Additive, font, {placing}});
        }
        return !(font && mWithoutText);
    }

    std::map<std::pair<Image*, std::pair<int, int>>, Box> mOpaque;
};

// A panel drawn piece by piece, its corners, edges and middle one after
// another from one picture, is one panel: its box takes in all the pieces.
// Pictures made at run time (particles, the counters' numbers) are not the
// layout's.
std::vector<Draw> Gathered(const std::vector<Draw>& draws) {
    std::vector<Draw> gathered;
    for (const Draw& d : draws) {
        if (d.mWhat.empty())
            continue;
        // A panel's pieces are each a part of its picture; the same whole
        // picture drawn again (a row of check boxes) is another.
        const Placing& piece = d.mPieces.front();
        const bool part = piece.mImage != nullptr && (piece.mSrc.mWidth < piece.mImage->GetWidth() ||
                                                      piece.mSrc.mHeight < piece.mImage->GetHeight());
        if (!gathered.empty() && !d.mFont && part && !IsCellPicture(d.mWhat) && gathered.back().mWhat == d.mWhat) {
            Draw& panel = gathered.back();
            panel.mQuad = panel.mQuad.Joined(d.mQuad);
            panel.mOpaque = panel.mOpaque.Empty()   ? d.mOpaque
                            : d.mOpaque.Empty()     ? panel.mOpaque
                                                    : panel.mOpaque.Joined(d.mOpaque);
            panel.mPieces.push_back(d.mPieces.front());
            continue;
        }
        gathered.push_back(d);
    }
    return gathered;
}

// A text as drawn: the glyphs of one font on one line, one after another.
struct Text {
    std::string mFont;
    size_t mFirst = 0, mLast = 0;
    Box mQuads;
    Box mInk;
    std::vector<std::pair<int, int>> mInkPixels;
};

std::vector<Text> TextsOf(const std::vector<Draw>& draws) {
    std::vector<Text> texts;
    for (size_t i = 0; i < draws.size(); ++i) {
        const Draw& d = draws[i];
        if (!d.mFont)
            continue;
        const std::string font = FontOf(d.mWhat);
        if (!texts.empty()) {
            Text& last = texts.back();
            const Box& previous = draws[last.mLast].mQuad;
            const double height = previous.mBottom - previous.mTop;
            // The next glyph of the same line: no other picture between, on
            // the previous glyph's line, to its right and not far off; a
            // wrapped text's next line starts back at the left.
            const bool joins = last.mFont == font && last.mLast + 1 == i && d.mQuad.mLeft >= previous.mLeft &&
                               d.mQuad.mTop < previous.mBottom && d.mQuad.mBottom > previous.mTop &&
                               d.mQuad.mLeft <= previous.mRight + height;
            // A layer drawn over the same glyphs again is the same text.
            const bool sameText = last.mFont == font && last.mQuads.Grown(1).Contains(d.mQuad);
            if (joins || sameText) {
                last.mQuads = last.mQuads.Joined(d.mQuad);
                last.mLast = i;
                continue;
            }
        }
        texts.push_back({font, i, i, d.mQuad, {}, {}});
    }
    return texts;
}

// A pixel a text changes by at least this much in a channel is its ink; the
// faint fringe of a glow is not.
constexpr int kInkChange = 64;

void FindInk(std::vector<Text>& texts, const Testing::HudPicture& with, const Testing::HudPicture& without) {
    for (Text& text : texts) {
        Box ink{1e9, 1e9, -1e9, -1e9};
        const int left = std::max(0, static_cast<int>(std::floor(text.mQuads.mLeft)));
        const int top = std::max(0, static_cast<int>(std::floor(text.mQuads.mTop)));
        const int right = std::min(with.mWidth, static_cast<int>(std::ceil(text.mQuads.mRight)));
        const int bottom = std::min(with.mHeight, static_cast<int>(std::ceil(text.mQuads.mBottom)));
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(with.Channel(x, y, c) - without.Channel(x, y, c)) >= kInkChange) {
                        ink = ink.Joined({static_cast<double>(x), static_cast<double>(y), x + 1.0, y + 1.0});
                        text.mInkPixels.emplace_back(x, y);
                        break;
                    }
        text.mInk = ink.Empty() ? Box{} : ink;
    }
}

// The part of a name worth reading in a failure.
std::string Short(const std::string& what) {
    const size_t slash = what.find_last_of("\\/");
    return slash == std::string::npos ? what : what.substr(slash + 1);
}

struct Screen {
    std::vector<Draw> mDraws;
    std::vector<Text> mTexts;
    // The window on the target.
    Box mWindow;
    // The board's cells on the target; empty where none is drawn.
    Box mBoard;
    // The title's screens are laid out for the widest window, the 4:3 one
    // their middle: their backdrops run on past its sides, and what stands
    // beyond them (the quest map's arrows before they slide in) is seen in a
    // wider window only.
    bool mWide = false;
};

// The gems drawn over the board's columns; a gem elsewhere (the level's gem
// in the side panel) is a picture of the panel.
void CheckGemsOnBoard(const Screen& screen) {
    const Box& board = screen.mBoard;
    for (const Draw& d : screen.mDraws) {
        const bool overColumns = d.mOpaque.mLeft < board.mRight && d.mOpaque.mRight > board.mLeft;
        if (!board.Empty() && d.mWhat.find("gems") != std::string::npos && !d.mOpaque.Empty() && overColumns) {
            EXPECT_TRUE(screen.mBoard.Grown(1).Contains(d.mOpaque))
                << Short(d.mWhat) << " " << d.mOpaque << " lies outside the board " << screen.mBoard;
        }
    }
}

// The moving backdrops of the title's screens, flattened into pictures: a
// sky or a hall, not a panel, so a text over one stands in no box.
bool IsBackdrop(const std::string& what) { return what.find("flattenedqam") != std::string::npos; }

// Pictures made to run past the window's edge: the web and the spider's
// thread hang from its top, the mine's rock and drill run under its sides
// and bottom as the mine goes on past them, the title's swirl lies on the
// scene's floor below it, and the backdrops fill the widest window.
bool Bleeds(const std::string& what) {
    for (const char* name : {"web.png", "spider_thread", "back_wall.png", "drill_cover.png", "dig/layout_",
                             "crystal_shadow.png"})
        if (what.find(name) != std::string::npos)
            return true;
    return IsBackdrop(what);
}

// An orb's word is written across the ball and past its sides, its glow
// left uncut: the ball is not the word's box, and lies under it.
bool IsWrittenAcross(const std::string& what) { return what.find("crystalball.png") != std::string::npos; }

// The mask grown by reach pixels every way (a square about each set pixel).
std::vector<char> Dilated(const std::vector<char>& mask, int width, int height, int reach) {
    std::vector<char> across(mask.size(), 0), grown(mask.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[static_cast<size_t>(y * width + x)] != 0)
                for (int u = std::max(0, x - reach); u <= std::min(width - 1, x + reach); ++u)
                    across[static_cast<size_t>(y * width + u)] = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (across[static_cast<size_t>(y * width + x)] != 0)
                for (int v = std::max(0, y - reach); v <= std::min(height - 1, y + reach); ++v)
                    grown[static_cast<size_t>(v * width + x)] = 1;
    return grown;
}

// A pixel of a box differing from the box's colour under the text on its
// row by more than this in a channel is the box's rim or a mark on it, not
// its field (which may shade from top to bottom, as a button's face does).
constexpr int kRimContrast = 80;
// Fewer such pixels by the text are a speck, not an edge.
constexpr long kRimPixels = 4;

// The text's margin beside it shows only the field of the box it stands on:
// on each of the ink's rows, the box's pixels left and right of the ink are
// of the colour the box is under the ink there, so that a framed panel's rim
// keeps the margin from the ink as its outer edge does. Where the box is a
// see-through frame or grid, clear under most of the ink (the pay table's
// lines over its cells' colours), every opaque pixel of it within the
// margin of the ink, above, below or beside it, or under it, is its rim.
void CheckClearOfRim(const Text& text, const Draw& box, const std::vector<char>& inkMask,
                     const std::vector<char>& nearMask, int roomLeft, int roomTop, int roomWidth, double margin) {
    const auto channel = [](std::uint32_t pixel, int c) { return static_cast<int>(pixel >> (16 - 8 * c) & 0xFF); };
    const int roomHeight = static_cast<int>(nearMask.size()) / roomWidth;
    const auto opaqueAt = [&](int x, int y) { return box.OpaquePixelAt(roomLeft + x, roomTop + y); };
    long overClear = 0, overOpaque = 0;
    for (int y = 0; y < roomHeight; ++y)
        for (int x = 0; x < roomWidth; ++x)
            if (inkMask[static_cast<size_t>(y * roomWidth + x)] != 0)
                ++(opaqueAt(x, y) != 0 ? overOpaque : overClear);
    long rim = 0;
    if (overClear > overOpaque) {
        for (int y = 0; y < roomHeight; ++y)
            for (int x = 0; x < roomWidth; ++x)
                if (nearMask[static_cast<size_t>(y * roomWidth + x)] != 0 && opaqueAt(x, y) != 0)
                    ++rim;
    }
    for (int y = 0; y < roomHeight && overClear <= overOpaque; ++y) {
        std::vector<int> channels[3];
        for (int x = 0; x < roomWidth; ++x)
            if (inkMask[static_cast<size_t>(y * roomWidth + x)] != 0)
                if (const std::uint32_t pixel = opaqueAt(x, y); pixel != 0)
                    for (int c = 0; c < 3; ++c)
                        channels[c].push_back(channel(pixel, c));
        if (channels[0].empty())
            continue;
        int field[3];
        for (int c = 0; c < 3; ++c) {
            const auto middle = channels[c].begin() + static_cast<long>(channels[c].size() / 2);
            std::nth_element(channels[c].begin(), middle, channels[c].end());
            field[c] = *middle;
        }
        for (int x = 0; x < roomWidth; ++x) {
            const size_t at = static_cast<size_t>(y * roomWidth + x);
            if (nearMask[at] == 0 || inkMask[at] != 0)
                continue;
            const std::uint32_t pixel = box.OpaquePixelAt(roomLeft + x, roomTop + y);
            if (pixel == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                if (std::abs(channel(pixel, c) - field[c]) > kRimContrast) {
                    ++rim;
                    break;
                }
        }
    }
    EXPECT_LT(rim, kRimPixels) << text.mFont << " text " << text.mInk << " is not " << margin
                               << " px inside the rim of " << Short(box.mWhat) << " " << box.mOpaque << " (" << rim
                               << " pixels of rim by it)";
}

// The bars and meters of the modes' panels, filled as the game goes: the
// level and countdown bars (Lightning's time bar and the mine's among them),
// Poker's skull bar, Ice Storm's ice; and the plain fills drawn beside the
// board (those on it shade its cells), which are the troughs the meters
// fill. Lightning's marker at the bar's end stands out of its tube by
// design.
bool IsMeter(const Draw& d, const Box& board) {
    if (d.mWhat == "fill")
        return !board.Meets(d.mOpaque);
    // An animation's pictures go by their names alone.
    std::string name = Short(d.mWhat);
    if (name.ends_with(".png"))
        name.resize(name.size() - 4);
    for (const char* meter : {"bar", "crusher_bar", "ice_fill"})
        if (name == meter)
            return true;
    return false;
}

// Each meter's drawn pixels lie inside the panel it stands in: the smallest
// picture drawn with the board, under or over it, that takes in the middle
// of the meter.
void CheckMetersInPanels(const Screen& screen) {
    for (const Draw& meter : screen.mDraws) {
        if (!IsMeter(meter, screen.mBoard) || meter.mOpaque.Empty())
            continue;
        const double x = (meter.mOpaque.mLeft + meter.mOpaque.mRight) / 2;
        const double y = (meter.mOpaque.mTop + meter.mOpaque.mBottom) / 2;
        const Draw* panel = nullptr;
        const auto area = [](const Box& b) { return (b.mRight - b.mLeft) * (b.mBottom - b.mTop); };
        for (const Draw& d : screen.mDraws) {
            if (d.mFont || d.mAdditive || IsMeter(d, screen.mBoard) || IsCellPicture(d.mWhat) || IsBackdrop(d.mWhat) ||
                Bleeds(d.mWhat) || d.mOpaque.Empty() || !d.mOpaque.Contains({x, y, x, y}))
                continue;
            if (panel == nullptr || area(d.mOpaque) < area(panel->mOpaque))
                panel = &d;
        }
        if (panel == nullptr) {
            ADD_FAILURE() << Short(meter.mWhat) << " " << meter.mOpaque << " stands on no panel";
            continue;
        }
        EXPECT_TRUE(panel->mOpaque.Grown(1).Contains(meter.mOpaque))
            << Short(meter.mWhat) << " " << meter.mOpaque << " runs out of " << Short(panel->mWhat) << " "
            << panel->mOpaque;
    }
}

// A panel framed from its picture's pieces (corners, edges and middle) is
// drawn to hold something: a text, a meter or a picture later stands in it.
void CheckPanelsHoldSomething(const Screen& screen) {
    for (size_t i = 0; i < screen.mDraws.size(); ++i) {
        const Draw& panel = screen.mDraws[i];
        if (panel.mPieces.size() < 9 || panel.mOpaque.Empty())
            continue;
        const bool holds = std::any_of(screen.mDraws.begin() + static_cast<long>(i) + 1, screen.mDraws.end(),
                                       [&panel](const Draw& d) {
                                           const Box& b = d.mFont ? d.mQuad : d.mOpaque;
                                           const double x = (b.mLeft + b.mRight) / 2, y = (b.mTop + b.mBottom) / 2;
                                           return !b.Empty() && panel.mOpaque.Contains({x, y, x, y});
                                       });
        EXPECT_TRUE(holds) << Short(panel.mWhat) << " " << panel.mOpaque << " is drawn empty";
    }
}

// The rules every screen keeps. margin: how far a text's ink keeps from the
// edges of what it stands on.
void CheckScreen(const Screen& screen, double margin) {
    const Box window = screen.mWindow;
    // On a wide screen only the window's top and bottom bound the pictures.
    const Box bound = screen.mWide ? Box{-1e9, window.mTop, 1e9, window.mBottom} : window;
    for (const Draw& d : screen.mDraws) {
        if (d.mFont || d.mOpaque.Empty() || Bleeds(d.mWhat))
            continue;
        // A picture reaching past the window by a pixel is rounding.
        EXPECT_TRUE(bound.Grown(1).Contains(d.mOpaque)) << Short(d.mWhat) << " " << d.mOpaque
                                                        << " lies past the window " << window;
    }
    CheckGemsOnBoard(screen);
    if (!screen.mBoard.Empty()) {
        CheckMetersInPanels(screen);
        CheckPanelsHoldSomething(screen);
    }
    // A text whose every ink pixel a later opaque picture covers is not seen
    // (the title's name under the picker's sky): it is no text of the
    // screen's.
    std::vector<char> hidden(screen.mTexts.size(), 0);
    for (size_t t = 0; t < screen.mTexts.size(); ++t) {
        const Text& text = screen.mTexts[t];
        for (size_t i = text.mLast + 1; i < screen.mDraws.size() && !text.mInkPixels.empty(); ++i) {
            const Draw& d = screen.mDraws[i];
            if (d.mFont || d.mAdditive || !d.mOpaque.Contains(text.mInk))
                continue;
            if (std::all_of(text.mInkPixels.begin(), text.mInkPixels.end(),
                            [&d](const std::pair<int, int>& p) { return d.Covers(p.first, p.second); })) {
                hidden[t] = 1;
                break;
            }
        }
    }
    for (size_t t = 0; t < screen.mTexts.size(); ++t) {
        const Text& text = screen.mTexts[t];
        if (text.mInk.Empty() || hidden[t] != 0)
            continue;
        EXPECT_TRUE(window.Contains(text.mInk.Grown(margin))) << text.mFont << " text " << text.mInk << " lies past the window";
        // Its box: the last picture or panel under it that takes in its ink
        // with the margin. What was drawn before that lies under the box;
        // what was drawn after it, and what is drawn after the text, must
        // leave the ink alone.
        size_t box = 0;
        for (size_t i = 0; i < text.mFirst; ++i) {
            const Draw& d = screen.mDraws[i];
            if (!d.mFont && !d.mAdditive && !IsBackdrop(d.mWhat) && !IsWrittenAcross(d.mWhat) &&
                d.mOpaque.Contains(text.mInk.Grown(margin)))
                box = i + 1;
        }
        // The pixels within the margin of the ink: no picture that is not
        // under the text may reach them.
        const Box room = text.mInk.Grown(margin);
        const int roomLeft = static_cast<int>(std::floor(room.mLeft)), roomTop = static_cast<int>(std::floor(room.mTop));
        const int roomWidth = static_cast<int>(std::ceil(room.mRight)) - roomLeft;
        const int roomHeight = static_cast<int>(std::ceil(room.mBottom)) - roomTop;
        std::vector<char> inkMask(static_cast<size_t>(roomWidth * roomHeight), 0);
        for (const auto& [x, y] : text.mInkPixels)
            inkMask[static_cast<size_t>((y - roomTop) * roomWidth + x - roomLeft)] = 1;
        const std::vector<char> nearMask = Dilated(inkMask, roomWidth, roomHeight, static_cast<int>(std::ceil(margin)));
        // How many ink pixels, and pixels near the ink, the draw covers.
        const auto touches = [&](const Draw& d, bool onInk) {
            const std::vector<char>& mask = onInk ? inkMask : nearMask;
            const int left = std::max(roomLeft, static_cast<int>(std::floor(d.mOpaque.mLeft)));
            const int top = std::max(roomTop, static_cast<int>(std::floor(d.mOpaque.mTop)));
            const int right = std::min(roomLeft + roomWidth, static_cast<int>(std::ceil(d.mOpaque.mRight)));
            const int bottom = std::min(roomTop + roomHeight, static_cast<int>(std::ceil(d.mOpaque.mBottom)));
            long count = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    if (mask[static_cast<size_t>((y - roomTop) * roomWidth + x - roomLeft)] != 0 && d.Covers(x, y))
                        ++count;
            return count;
        };
        // The rock and walls the mine runs past are scenery, not a panel.
        if (box > 0 && !Bleeds(screen.mDraws[box - 1].mWhat))
            CheckClearOfRim(text, screen.mDraws[box - 1], inkMask, nearMask, roomLeft, roomTop, roomWidth, margin);
        for (size_t i = box; i < screen.mDraws.size(); ++i) {
            const Draw& d = screen.mDraws[i];
            if ((i >= text.mFirst && i <= text.mLast) || d.mFont || d.mAdditive || !d.mOpaque.Meets(room))
                continue;
            if (i < text.mFirst && (IsBackdrop(d.mWhat) || IsWrittenAcross(d.mWhat)))
                continue;
            const long near = touches(d, false);
            if (near == 0)
                continue;
            const long covered = touches(d, true);
            testing::Message message;
            if (i < text.mFirst && covered > 0)
                message << text.mFont << " text " << text.mInk << " is not " << margin << " px inside the edge of "
                        << Short(d.mWhat) << " " << d.mOpaque << " (" << covered << " pixels of ink on it)";
            else if (covered > 0)
                message << Short(d.mWhat) << " " << d.mOpaque << " is drawn over " << covered << " pixels of "
                        << text.mFont << " text " << text.mInk;
            else
                message << Short(d.mWhat) << " " << d.mOpaque << " comes within " << margin << " px of "
                        << text.mFont << " text " << text.mInk << " (" << near << " pixels)";
            ADD_FAILURE() << message;
        }
        // Texts of one font meeting are its layers, or a paragraph's lines.
        for (size_t u = t + 1; u < screen.mTexts.size(); ++u) {
            const Text& other = screen.mTexts[u];
            EXPECT_FALSE(!other.mInk.Empty() && hidden[u] == 0 && other.mFont != text.mFont &&
                         other.mInk.Meets(text.mInk))
                << other.mFont << " text " << other.mInk << " is drawn over " << text.mFont << " text " << text.mInk;
        }
    }
}

// The modes that end, and the high-score table each ends into.
const Testing::ModeStart kEndModes[] = {
    Testing::kModeStarts[0], Testing::kModeStarts[2], Testing::kModeStarts[3], Testing::kModeStarts[4],
    Testing::kModeStarts[5], Testing::kModeStarts[6], Testing::kModeStarts[7],
};
const wchar_t* const kEndTables[] = {L"Classic",     L"Lightning", L"Quest",       L"Poker",
                                     L"Butterflies", L"Ice Storm", L"Diamond Mine"};

// The target's margin round the window, in pixels.
int Pad(int art) { return art / 8; }

class ScreenLayoutGLTest : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("screen layout", 1600, 1600); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override {
        // The dialogs' and records' pages and the title's screens cost most
        // under the sanitizers: a CI run (scripts/test.sh sets GLIV_CI_RUN)
        // looks at them at 768 lines only, unless
        // GLIV_SCREEN_LAYOUT_ALL_HEIGHTS is set; other runs at every height.
        const std::string_view test = testing::UnitTest::GetInstance()->current_test_info()->name();
        const bool pages = test.find("EveryDialog") != std::string_view::npos ||
                           test.find("EveryModesEndDialog") != std::string_view::npos ||
                           test.find("TheTitle") != std::string_view::npos ||
                           test.find("TheQuestMap") != std::string_view::npos;
        if (pages && GetParam() != 768 && std::getenv("GLIV_CI_RUN") != nullptr &&
            std::getenv("GLIV_SCREEN_LAYOUT_ALL_HEIGHTS") == nullptr)
            GTEST_SKIP() << "768 lines only in CI";
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        NewScene();
    }

    // The application afresh at the height, drawing through a device that
    // notes the draws.
    void NewScene() {
        mScene.reset();
        auto device = std::make_unique<InkDevice>();
        mDevice = device.get();
        mScene = std::make_unique<Testing::HeightScene>(GetParam(), std::move(device), Pad(GetParam()));
        ASSERT_TRUE(mScene->mLoaded);
    }

    void TearDown() override { mScene.reset(); }

    // The widget's frame drawn with its texts and without, its draws noted;
    // with GLIV_SCREEN_LAYOUT_PNG=<folder> the frame is written there as
    // <name>-<height>.png, to look at.
    Screen Look(Widget& widget, Board* board, const std::string& name) {
        return Look([&widget, this] { return mScene->Draw(widget); }, board, name);
    }

    // The whole screen, every widget of the application's as its frame
    // draws them, the backdrops the screens keep beside them included.
    Screen LookAtAll(const std::string& name) {
        Screen screen = Look(
            [this] {
                return mScene->Draw([this](Graphics& g) { mScene->App().mWidgetManager->DrawWidgetsTo(&g); });
            },
            nullptr, name);
        screen.mWide = true;
        return screen;
    }

    Screen Look(const std::function<Testing::HudPicture()>& draw, Board* board, const std::string& name) {
        const int pad = Pad(GetParam());
        Screen screen;
        screen.mWindow = {static_cast<double>(pad), static_cast<double>(pad), static_cast<double>(pad + mScene->mWidth),
                          static_cast<double>(pad + mScene->mHeight)};
        if (board != nullptr) {
            const double s = GetParam() / 1200.0;
            screen.mBoard = {pad + board->GetBoardX() * s, pad + board->GetBoardY() * s,
                             pad + (board->GetBoardX() + kBoardSize) * s, pad + (board->GetBoardY() + kBoardSize) * s};
        }
        mDevice->mDraws.clear();
        mDevice->mNoting = true;
        mDevice->mWithoutText = true;
        const Testing::HudPicture without = draw();
        mDevice->mNoting = false;
        mDevice->mWithoutText = false;
        const Testing::HudPicture with = draw();
        if (const char* folder = std::getenv("GLIV_SCREEN_LAYOUT_PNG"))
            Testing::WritePicturePng(with.mPixels, with.mWidth, with.mHeight,
                                     std::string(folder) + "/" + name + "-" + std::to_string(GetParam()) + ".png");
        // Not the clearing of the whole target.
        const Box target = screen.mWindow.Grown(pad);
        std::erase_if(mDevice->mDraws, [&target](const Draw& d) { return d.mQuad.Contains(target); });
        screen.mDraws = Gathered(mDevice->mDraws);
        screen.mTexts = TextsOf(screen.mDraws);
        FindInk(screen.mTexts, with, without);
        return screen;
    }

    // Two and a half pixels at 600 lines, five at 1200.
    double Margin() const { return GetParam() / 240.0; }

    static inline std::unique_ptr<Testing::HiddenGLContext> sGL;
    InkDevice* mDevice = nullptr;
    std::unique_ptr<Testing::HeightScene> mScene;
};

TEST_P(ScreenLayoutGLTest, EveryModesScreenAndItsOptionsKeepEachTextInItsBoxAndEachPictureInTheWindow) {
    for (const Testing::ModeStart& mode : Testing::kModeStarts) {
        SCOPED_TRACE(mode.mName);
        Board* board = mScene->Bring(mode.mStart, std::string_view(mode.mName) == "IceStorm" ? 2500 : 0);
        ASSERT_NE(board, nullptr);
        // A score a few minutes' play makes, and the bars full, as far as
        // they reach: the level's (Ice Storm's meter among them) where the
        // level has a target to fill it, the countdown where the mode keeps
        // one.
        board->mPoints = board->mDispPoints = 4000;
        if (board->GetLevelPointsTarget() > 0)
            board->mLevelBarPct = 1.0f;
        if (board->WantCountdownBar())
            board->mCountdownBarPct = 1.0f;
        // The first frame of a board loads what it draws.
        mScene->Draw(*board);
        CheckScreen(Look(*board, board, mode.mName), Margin());
        {
            SCOPED_TRACE("options");
            OptionsDialog options(true);
            for (int i = 0; i < 200 && options.mZoomCurve.IsRunning(); ++i)
                options.Update();
            CheckScreen(Look(options, nullptr, std::string(mode.mName) + "-options"), Margin());
        }
        mScene->Discard();
    }
}

// A dialog zoomed in and its updates run: what it shows at rest, drawn
// plainly rather than from a picture it keeps of itself.
void SettleDialog(Dialog& dialog, int moreUpdates) {
    auto* orvo = dynamic_cast<OrvoDialog*>(&dialog);
    for (int i = 0; i < 300 && orvo != nullptr && orvo->mZoomCurve.IsRunning(); ++i)
        dialog.Update();
    for (int i = 0; i < moreUpdates; ++i)
        dialog.Update();
}

// The help pages a player can open, found by their modes.
std::vector<int> HelpModes() {
    std::vector<int> modes;
    for (int mode = 0; mode < 64; ++mode)
        if (HelpDialog::FindPage(mode) != nullptr)
            modes.push_back(mode);
    return modes;
}

// The records' high-score tables, some rows with long names, as a player who
// has played a while sees them.
void FillHighScores(HighScoreMgr& scores) {
    const struct {
        const wchar_t* mName;
        int mScore;
    } rows[] = {{L"Maribel", 1250400},
                {L"A player whose name is far too long for its row", 980050},
                {L"WWWWWWWWWWWWWWWWWWWW", 402000},
                {L"Ines", 96500}};
    for (const wchar_t* table : kEndTables)
        for (const auto& row : rows)
            scores.GetTable(table).Submit(row.mName, row.mScore);
}

TEST_P(ScreenLayoutGLTest, EveryDialogAndRecordsPageKeepsEachTextInItsBoxAndEachPanelInTheWindow) {
    OrvoApp& app = mScene->App();
    app.mFactories.mCreateNewUserDialog = [](bool rename, bool withCancel) {
        return new NewUserDialog(rename, withCancel);
    };
    app.mFactories.mCreateWelcomeDialog = [] { return new WelcomeDialog(); };
    app.mFactories.mCreateUserSelectionDialog = [] { return new UserSelectionDialog(); };
    app.mProfile->mUserNames = {L"Ada", L"A player whose name is far too long", L"WWWWWWWWWWWWWWWWWWWW"};
    FillHighScores(*app.mHighScoreMgr);

    // The dialogs the title opens, each shown by the application as a click
    // shows it.
    const struct {
        const char* mName;
        int mId;
        void (*mOpen)(OrvoApp&);
    } asked[] = {
        {"quit", kDialogQuit, [](OrvoApp& a) { a.DoQuitDialog(); }},
        {"welcome", kDialogNewUser, [](OrvoApp& a) { a.DoWelcomeDialog(); }},
        {"new-user", kDialogNewUser, [](OrvoApp& a) { a.DoNewUserDialog(); }},
        {"users", kDialogUserSelection, [](OrvoApp& a) { a.DoUserSelectionDialog(); }},
    };
    for (const auto& dialogCase : asked) {
        SCOPED_TRACE(dialogCase.mName);
        dialogCase.mOpen(app);
        Dialog* dialog = app.GetDialog(dialogCase.mId);
        ASSERT_NE(dialog, nullptr);
        SettleDialog(*dialog, 20);
        CheckScreen(Look(*dialog, nullptr, dialogCase.mName), Margin());
        mScene->CloseDialogs();
    }

    for (const int mode : HelpModes()) {
        SCOPED_TRACE(testing::Message() << "how to play " << mode);
        auto* help = new HelpDialog(mode, false);
        app.AddDialog(help);
        SettleDialog(*help, 0);
        // The page comes once a frame has been drawn at rest, then fades in.
        mScene->Draw(*help);
        SettleDialog(*help, 120);
        help->mKeptPicture.Drop();
        CheckScreen(Look(*help, nullptr, "help-" + std::to_string(mode)), Margin());
        mScene->CloseDialogs();
    }

    {
        RecordsScreen records;
        records.Resize(0, 0, mScene->mWidth, mScene->mHeight);
        app.mWidgetManager->AddWidget(&records);
        for (int tab = 0; tab < RecordsScreen::kTabCount; ++tab) {
            records.SetTab(tab);
            const int pages = tab == 0 ? HighScoresTab::kModeCount : 1;
            for (int page = 0; page < pages; ++page) {
                SCOPED_TRACE(testing::Message() << "records tab " << tab << " page " << page);
                if (tab == 0)
                    records.mHighScoresTab->SetMode(page);
                for (int i = 0; i < 60; ++i)
                    mScene->Step();
                CheckScreen(Look(records, nullptr, "records-" + std::to_string(tab) + "-" + std::to_string(page)),
                            Margin());
            }
        }
        app.mWidgetManager->RemoveWidget(&records);
    }
}

// One update of the application as its loop runs it, the clock its timed
// fades follow moved on with it: the menus fade by that clock.
void StepApplication(Testing::HeightScene& scene) {
    scene.App().UpdateFrames();
    scene.App().ProcessSafeDeleteWidgets();
}

// Steps the application until settled holds, waiting a little between
// updates while a screen's backdrop still loads on its worker; false when it
// has not held within the bound.
bool StepUntilSettled(Testing::HeightScene& scene, const std::function<bool()>& settled,
                      const std::function<bool()>& loading) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (int i = 0; i < 20000 && !settled() && std::chrono::steady_clock::now() < giveUp; ++i) {
        StepApplication(scene);
        if (loading())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return settled();
}

// The title at rest with a player's name on it, and the mode picker over it
// with each orb's words as a player hovering it reads them.
TEST_P(ScreenLayoutGLTest, TheTitleAndTheModePickerKeepEachTextInItsBoxAndEachPictureInTheWindow) {
    OrvoApp& app = mScene->App();
    app.mFactories.mCreateMainMenu = [] { return new MainMenu(); };
    // The widest name a player can choose.
    app.mProfile->mUserName = L"WWWWWWWWWWWWWWWWWWWW";
    // The scene has loaded what the loading thread loads.
    app.mLoaderWrapUpDone = true;
    app.ShowMainMenu();
    auto* menu = dynamic_cast<MainMenu*>(app.mMainMenu);
    ASSERT_NE(menu, nullptr);
    const auto backdropsLoading = [menu] {
        return menu->mMainBackground == nullptr || menu->mMainBackground->mLoadStage < 3 ||
               menu->mOverworldBackground == nullptr || menu->mOverworldBackground->mLoadStage < 3;
    };
    ASSERT_TRUE(StepUntilSettled(
        *mScene,
        [menu] {
            return menu->mReady && menu->mPanelsCreated && menu->mIntro.GetOutValue() == 0.0 &&
                   !menu->mLoaderGroupPending;
        },
        backdropsLoading))
        << "the title has not come to rest";
    // The title, the player's name and the corner buttons fade in after the
    // flight.
    for (int i = 0; i < 800; ++i)
        StepApplication(*mScene);
    CheckScreen(LookAtAll("title"), Margin());

    menu->ButtonDepress(MainMenu::kPlayId);
    PlayMenu* picker = menu->mPlayMenu;
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(StepUntilSettled(
        *mScene,
        [picker] {
            return picker->mShow.GetOutValue() == 1.0 && !picker->mShow.IsRunning() &&
                   !picker->mButtonsAlpha.IsRunning();
        },
        backdropsLoading))
        << "the picker has not come to rest";
    for (int mode = 0; mode < PlayMenu::kModeCount; ++mode) {
        SCOPED_TRACE(testing::Message() << "picker, orb " << mode);
        picker->ButtonMouseEnter(mode);
        for (int i = 0; i < 120 && picker->mBlurbAlpha.IsRunning(); ++i)
            StepApplication(*mScene);
        CheckScreen(LookAtAll("picker-" + std::to_string(mode)), Margin());
    }
}

// The quest map as a new player first opens it, and as one who has revealed
// every relic sees it, each in a scene of its own.
TEST_P(ScreenLayoutGLTest, TheQuestMapKeepsEachTextInItsBoxAndEachPictureInTheWindow) {
    for (const bool revealed : {false, true}) {
        SCOPED_TRACE(revealed ? "every relic revealed" : "new player");
        if (revealed)
            NewScene();
        OrvoApp& app = mScene->App();
        app.mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
        if (revealed)
            for (auto& relic : app.mProfile->mQuestDone)
                for (int quest = 0; quest < 5; ++quest)
                    relic[quest] = 1;
        app.ShowQuestMenu(true);
        auto* map = dynamic_cast<QuestMenu*>(app.mQuestMenu);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(StepUntilSettled(
            *mScene,
            [map] { return !map->IsBusy() && (map->mBackground == nullptr || map->mBackground->mLoadStage >= 3); },
            [map] { return map->mBackground != nullptr && map->mBackground->mLoadStage < 3; }))
            << "the map has not come to rest";
        // Its title slides down and its navigation and panes come in.
        for (int i = 0; i < 900; ++i)
            StepApplication(*mScene);
        mScene->CloseDialogs();
        // The pane drawn plainly, not laid from the picture kept of it at
        // rest: the picture kept of the frame without its texts would be
        // laid in the frame with them.
        map->mKeptPane.Drop();
        CheckScreen(LookAtAll(revealed ? "quest-map-revealed" : "quest-map"), Margin());
    }
}

// Each mode's end of game: its end dialog, counted up, and the badge gallery
// it opens.
TEST_P(ScreenLayoutGLTest, EveryModesEndDialogAndItsBadgeGalleryKeepEachTextInItsBox) {
    OrvoApp& app = mScene->App();
    FillHighScores(*app.mHighScoreMgr);
    for (size_t m = 0; m < std::size(kEndModes); ++m) {
        const Testing::ModeStart& mode = kEndModes[m];
        SCOPED_TRACE(mode.mName);
        Board* board = mScene->Bring(mode.mStart, 0);
        ASSERT_NE(board, nullptr);
        // A game played a while, its statistics the panels show.
        board->mPoints = board->mDispPoints = 512300;
        board->mGameStats[kStatPoints] = board->mPoints;
        board->mLevel = 6;
        board->mPointMultiplier = 4;
        for (const auto& [stat, value] :
             {std::pair{kStatSecondsPlayed, 754}, {kStatFlameGemsMade, 12}, {kStatStarGemsMade, 5},
              {kStatHypercubesMade, 2}, {kStatLargestSet, 9}, {kStatBestMove, 18450}, {kStatButterfliesFreed, 87},
              {kStatBestButterflyMove, 6}})
            board->mGameStats[stat] = value;
        app.mHighScoreMgr->GetTable(kEndTables[m]).Submit(app.mProfile->mUserName, board->mPoints);
        auto* dialog = dynamic_cast<EndLevelDialog*>(CreateEndLevelDialogFor(board, kEndTables[m]));
        ASSERT_NE(dialog, nullptr);
        app.AddDialog(EndLevelDialog::kId, dialog);
        SettleDialog(*dialog, EndLevelDialog::kCountUpUpdates + 40);
        for (int i = 0; i < 5000 && dialog->mRankBar != nullptr &&
                        (dialog->mRankBar->mDispRankPoints < app.mProfile->mRankPoints ||
                         dialog->mRankBar->mHoldTicks > 0);
             ++i)
            dialog->mRankBar->Update();
        dialog->mKeptPicture.Drop();
        CheckScreen(Look(*dialog, nullptr, std::string(mode.mName) + "-end"), Margin());
        if (m == 0) {
            SCOPED_TRACE("badges");
            dialog->ButtonDepress(EndLevelDialog::Button_Badges);
            Dialog* gallery = app.GetDialog(EndLevelDialog::kBadgeGalleryId);
            ASSERT_NE(gallery, nullptr);
            SettleDialog(*gallery, 60);
            CheckScreen(Look(*gallery, nullptr, "badges"), Margin());
        }
        mScene->CloseDialogs();
        mScene->Discard();
    }
}

// A gem of the board's drawn above its top row, at least partly seen.
bool GemsFallIn(Board& board) {
    if (board.GetPieceAlpha() < 0.5f)
        return false;
    for (auto& row : board.mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && piece->GetScreenY() < board.GetBoardY() - kCellSize / 4)
                return true;
    return false;
}

TEST_P(ScreenLayoutGLTest, GemsFallingInAreDrawnOnlyOnTheBoard) {
    int caught = 0;
    for (const Testing::ModeStart& mode : Testing::kModeStarts) {
        SCOPED_TRACE(mode.mName);
        Board* board = mScene->Bring(mode.mStart, 0, GemsFallIn);
        if (board != nullptr) {
            ++caught;
            mScene->Draw(*board);
            CheckGemsOnBoard(Look(*board, board, std::string(mode.mName) + "-falling"));
        }
        mScene->Discard();
    }
    // Classic at least drops its first gems in from above.
    EXPECT_GT(caught, 0);
}

// A score or counter font with the layer colours a mode writes it in.
struct DigitFont {
    const char* mName;
    std::vector<std::pair<const char*, Color>> mLayers;
};

const DigitFont kDigitFonts[] = {
    // Classic's, Lightning's and the quests' score and clock, in the pink
    // the game tints it.
    {"FONT_DIALOG_HEADER", {}},
    {"FONT_MULTIPLIER", {}},
    // Zen's and Poker's score and Zen's level.
    {"FONT_SCORE", {{"GLOW", Color(0, 0, 0, 255)}}},
    // Lightning's and Ice Storm's score and the mine's treasure.
    {"FONT_SCORE_LARGE", {{"GLOW", Color(0, 0, 0, 159)}}},
    // Poker's hands left.
    {"FONT_CARD_COUNT", {{"GLOW", Color(192, 0, 0, 96)}, {"OUTLINE", Color(0, 0, 0)}}},
    // Poker's pay table.
    {"FONT_TOOLTIP", {}},
    {"FONT_ICE_STORM_MULTIPLIER",
     {{"MAIN", Color(255, 255, 255)}, {"LAYER_2", Color(0, 0, 0, 150)}, {"LAYER_3", Color(0, 0, 0, 0)}}},
    {"FONT_DIALOG_QUEST_DIG_DEPTH_TEXT", {}},
    {"FONT_TIMER_SMALL", {{"GLOW", Color(0, 0, 0)}}},
    {"FONT_BUTTERFLY_COUNT",
     {{"MAIN", Color(255, 255, 253)}, {"LAYER_2", Color(136, 17, 68, 192)}, {"LAYER_3", Color(255, 119, 221, 64)}}},
    // The end dialogs' chart legends, counting the special gems made.
    {"FONT_GAMEOVER_DIALOG_SMALL", {{"OUTLINE", Color(64, 64, 32, 15)}}},
};

// Where the middle of each hole of a digit lies, as shares of the digit's
// ink box across and down.
struct Hole {
    wchar_t mDigit;
    double mX, mY;
};
constexpr Hole kHoles[] = {{L'0', 0.5, 0.5}, {L'6', 0.5, 0.68}, {L'8', 0.5, 0.26},
                           {L'8', 0.5, 0.74}, {L'9', 0.5, 0.32}};

// The digits 0, 6, 8 and 9 of every score and counter font, written as the
// modes write them over a dark plate: each hole keeps a dark pixel near its
// middle, where a rim or glow grown into it would make a blot of the digit.
TEST_P(ScreenLayoutGLTest, EveryScoreAndCounterFontKeepsTheHolesOfItsDigitsOpen) {
    const Color plate(16, 8, 24);
    for (const DigitFont& digitFont : kDigitFonts) {
        SCOPED_TRACE(digitFont.mName);
        auto* font = dynamic_cast<ImageFont*>(GetFontById(GetResourceIdByName(digitFont.mName)));
        ASSERT_NE(font, nullptr);
        for (const auto& [layer, colour] : digitFont.mLayers)
            font->PushLayerColor(layer, colour);
        for (const Hole& hole : kHoles) {
            SCOPED_TRACE(testing::Message() << static_cast<char>(hole.mDigit) << " at " << hole.mX << ","
                                            << hole.mY);
            const std::wstring digit(1, hole.mDigit);
            const Testing::HudPicture picture = mScene->Draw([&](Graphics& g) {
                g.SetColor(plate);
                g.FillRect(0, 0, mScene->mWidth, mScene->mHeight);
                g.SetFont(font);
                g.SetColor(Color(255, 255, 255));
                g.WriteString(digit, mScene->mWidth / 2, mScene->mHeight / 2, -1, 0, true, 0, -1, -1);
            });
            // The face: the bright pixels, looked for about where the digit
            // is written (its baseline at the middle).
            Box face{1e9, 1e9, -1e9, -1e9};
            const int art = GetParam();
            const int middleX = picture.mWidth / 2, middleY = picture.mHeight / 2;
            for (int y = middleY - art / 6; y < middleY + art / 12; ++y)
                for (int x = middleX - art / 6; x < middleX + art / 6; ++x)
                    if (picture.Channel(x, y, 0) > 170 && picture.Channel(x, y, 1) > 170 &&
                        picture.Channel(x, y, 2) > 170)
                        face = face.Joined({static_cast<double>(x), static_cast<double>(y), x + 1.0, y + 1.0});
            ASSERT_FALSE(face.Empty()) << "the digit is drawn";
            const double height = face.mBottom - face.mTop;
            // Legible at every height: a digit at least 9 pixels high.
            EXPECT_GE(height, 9);
            const int cx = static_cast<int>(face.mLeft + hole.mX * (face.mRight - face.mLeft));
            const int cy = static_cast<int>(face.mTop + hole.mY * height);
            // The hole's middle is looked for a little up and down: the
            // faces place their bowls differently.
            const int reach = std::max(1, static_cast<int>(height / 12));
            const int reachY = std::max(1, static_cast<int>(height / 10));
            int darkest = 255;
            for (int y = cy - reachY; y <= cy + reachY; ++y)
                for (int x = cx - reach; x <= cx + reach; ++x)
                    darkest = std::min(darkest, std::max({picture.Channel(x, y, 0), picture.Channel(x, y, 1),
                                                          picture.Channel(x, y, 2)}));
            EXPECT_LT(darkest, 100) << "the hole about " << cx << "," << cy << " of the digit " << face
                                    << " is filled";
        }
        for (auto it = digitFont.mLayers.rbegin(); it != digitFont.mLayers.rend(); ++it)
            font->PopLayerColor(it->first);
    }
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, ScreenLayoutGLTest, testing::Values(600, 768, 1200),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
} // namespace Gliv
