// Every mode's screen, and the options dialog over it, at each art height the
// game ships, drawn through OpenGL on the built data and checked against
// rules that need no recorded picture:
// - each text's ink lies inside every picture or panel it stands on, a
//   margin clear of its edges, and no later picture or text covers it;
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
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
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

    // Whether the target pixel's middle lies on an opaque pixel of the
    // picture.
    bool Covers(int x, int y) const {
        if (mImage == nullptr)
            return x + 0.5 > mQuad.mLeft && x + 0.5 < mQuad.mRight && y + 0.5 > mQuad.mTop && y + 0.5 < mQuad.mBottom;
        const double det = mXX * mYY - mXY * mYX;
        if (std::abs(det) < 1e-9)
            return false;
        const double dx = x + 0.5 - mX, dy = y + 0.5 - mY;
        const int sx = mSrc.mX + static_cast<int>(std::floor((mYY * dx - mXY * dy) / det));
        const int sy = mSrc.mY + static_cast<int>(std::floor((-mYX * dx + mXX * dy) / det));
        if (sx < mSrc.mX || sy < mSrc.mY || sx >= mSrc.mX + mSrc.mWidth || sy >= mSrc.mY + mSrc.mHeight ||
            sx < 0 || sy < 0 || sx >= mImage->GetWidth() || sy >= mImage->GetHeight())
            return false;
        const std::uint32_t* bits = mImage->GetBits();
        return bits != nullptr && (bits[static_cast<size_t>(sy * mImage->GetWidth() + sx)] >> 24) >= 128;
    }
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

// Pictures made to run past the window's edge: the web and the spider's
// thread hang from its top, and the mine's rock and drill run under its
// sides and bottom as the mine goes on past them.
bool Bleeds(const std::string& what) {
    for (const char* name : {"web.png", "spider_thread", "back_wall.png", "drill_cover.png", "dig/layout_"})
        if (what.find(name) != std::string::npos)
            return true;
    return false;
}

// The rules every screen keeps. margin: how far a text's ink keeps from the
// edges of what it stands on.
void CheckScreen(const Screen& screen, double margin) {
    const Box window = screen.mWindow;
    for (const Draw& d : screen.mDraws) {
        if (d.mFont || d.mOpaque.Empty() || Bleeds(d.mWhat))
            continue;
        // A picture reaching past the window by a pixel is rounding.
        EXPECT_TRUE(window.Grown(1).Contains(d.mOpaque)) << Short(d.mWhat) << " " << d.mOpaque
                                                         << " lies past the window " << window;
    }
    CheckGemsOnBoard(screen);
    for (size_t t = 0; t < screen.mTexts.size(); ++t) {
        const Text& text = screen.mTexts[t];
        if (text.mInk.Empty())
            continue;
        const Box room = text.mInk.Grown(margin);
        EXPECT_TRUE(window.Contains(room)) << text.mFont << " text " << text.mInk << " lies past the window";
        // Its box: the last picture or panel under it that takes in its ink
        // with the margin. What was drawn before that lies under the box;
        // what was drawn after it, and what is drawn after the text, must
        // leave the ink alone.
        size_t box = 0;
        for (size_t i = 0; i < text.mFirst; ++i) {
            const Draw& d = screen.mDraws[i];
            if (!d.mFont && !d.mAdditive && d.mOpaque.Contains(room))
                box = i + 1;
        }
        const auto inked = [&text](const Draw& d) {
            return std::count_if(text.mInkPixels.begin(), text.mInkPixels.end(),
                                 [&d](const std::pair<int, int>& p) { return d.Covers(p.first, p.second); });
        };
        for (size_t i = box; i < screen.mDraws.size(); ++i) {
            const Draw& d = screen.mDraws[i];
            if ((i >= text.mFirst && i <= text.mLast) || d.mFont || d.mAdditive || !d.mOpaque.Meets(text.mInk))
                continue;
            const long covered = inked(d);
            if (covered == 0)
                continue;
            if (i < text.mFirst)
                ADD_FAILURE() << text.mFont << " text " << text.mInk << " is not " << margin
                              << " px inside the edge of " << Short(d.mWhat) << " " << d.mOpaque << " (" << covered
                              << " pixels of ink on it)";
            else
                ADD_FAILURE() << Short(d.mWhat) << " " << d.mOpaque << " is drawn over " << covered
                              << " pixels of " << text.mFont << " text " << text.mInk;
        }
        // Texts of one font meeting are its layers, or a paragraph's lines.
        for (size_t u = t + 1; u < screen.mTexts.size(); ++u) {
            const Text& other = screen.mTexts[u];
            EXPECT_FALSE(!other.mInk.Empty() && other.mFont != text.mFont && other.mInk.Meets(text.mInk))
                << other.mFont << " text " << other.mInk << " is drawn over " << text.mFont << " text " << text.mInk;
        }
    }
}

// The target's margin round the window, in pixels.
int Pad(int art) { return art / 8; }

class ScreenLayoutGLTest : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("screen layout", 1600, 1600); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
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
        const Testing::HudPicture without = mScene->Draw(widget);
        mDevice->mNoting = false;
        mDevice->mWithoutText = false;
        const Testing::HudPicture with = mScene->Draw(widget);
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
        // A score a few minutes' play makes.
        board->mPoints = board->mDispPoints = 4000;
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
