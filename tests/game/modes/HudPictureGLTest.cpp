// Every mode's screen drawn through OpenGL on the built data at each art
// height the game ships: the picture at 768 and at 600 lines must be the
// 1200-line picture made smaller. The tall picture is resampled to the
// height (each pixel the mean of the tall pixels it covers) and held against
// what the game draws there. The art and the fonts of each height are made
// apart from the tall ones, so edges and letters are a little softer or
// sharper, and every place rounds to a whole pixel on its own: a pixel
// matches when a pixel of like colour lies within a pixel and a half of it
// in the other picture. What is left is what moved or went missing: a label
// a few pixels off, or not drawn at all, leaves a patch of mismatches along
// its letters that rounding never does.
// GLIV_HUD_PICTURES=<folder> writes each height's picture, its tall
// picture resampled and where they differ, to look at.

#include "framework/AppTestSupport.h"
#include "framework/Dialog.h"
#include "game/HeightScene.h"
#include "game/ModeStarts.h"
#include "game/board/Board.h"
#include "game/effects/GoldenPicture.h"
#include "game/modes/ChallengeBoards.h"
#include "game/modes/ZenIntroDialog.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"
#include "support/RequireGL.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <string_view>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kTallArt = 1200;

using Testing::HeightScene;
using Testing::HudPicture;

// The tall picture at a smaller size: each pixel the mean of the tall
// pixels it covers, in part or whole, weighed by how much of it they cover.
HudPicture Resampled(const HudPicture& tall, int width, int height) {
    HudPicture small{std::vector<std::uint32_t>(static_cast<size_t>(width * height)), width, height};
    const double sx = static_cast<double>(tall.mWidth) / width;
    const double sy = static_cast<double>(tall.mHeight) / height;
    for (int y = 0; y < height; ++y) {
        const double top = y * sy, bottom = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            const double left = x * sx, right = (x + 1) * sx;
            double sum[3] = {0, 0, 0};
            double area = 0;
            for (int ty = static_cast<int>(top); ty < std::min(tall.mHeight, static_cast<int>(std::ceil(bottom)));
                 ++ty) {
                const double h = std::min<double>(bottom, ty + 1) - std::max<double>(top, ty);
                for (int tx = static_cast<int>(left);
                     tx < std::min(tall.mWidth, static_cast<int>(std::ceil(right))); ++tx) {
                    const double w = (std::min<double>(right, tx + 1) - std::max<double>(left, tx)) * h;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += w * tall.Channel(tx, ty, c);
                    area += w;
                }
            }
            std::uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel |= static_cast<std::uint32_t>(std::lround(sum[c] / area)) << (16 - 8 * c);
            small.mPixels[static_cast<size_t>(y * width + x)] = pixel;
        }
    }
    return small;
}

// Each pixel the mean of the 3 x 3 pixels around it: a letter's stroke drawn
// crisp one pixel wide at the height, and spread over two by the resampling,
// look alike once both are softened the same way.
HudPicture Softened(const HudPicture& picture) {
    HudPicture soft = picture;
    for (int y = 0; y < picture.mHeight; ++y)
        for (int x = 0; x < picture.mWidth; ++x) {
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || py < 0 || px >= picture.mWidth || py >= picture.mHeight)
                        continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += picture.Channel(px, py, c);
                    ++count;
                }
            std::uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel |= static_cast<std::uint32_t>((sum[c] + count / 2) / count) << (16 - 8 * c);
            soft.mPixels[static_cast<size_t>(y * picture.mWidth + x)] = pixel;
        }
    return soft;
}

// How far apart two pixels' colours are: the largest difference of a channel.
int Distance(const HudPicture& a, int ax, int ay, const HudPicture& b, int bx, int by) {
    int worst = 0;
    for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(a.Channel(ax, ay, c) - b.Channel(bx, by, c)));
    return worst;
}

// A pixel of a's has its like in b within the reach of rounding: within
// kReach pixels, no channel more than kLike apart.
constexpr int kReach = 2;
constexpr int kLike = 48;

bool HasLikeNear(const HudPicture& a, int x, int y, const HudPicture& b) {
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const int bx = x + dx, by = y + dy;
            if (bx >= 0 && by >= 0 && bx < b.mWidth && by < b.mHeight && Distance(a, x, y, b, bx, by) <= kLike)
                return true;
        }
    return false;
}

// The pixels either picture has with no like near them in the other: what
// the one draws and the other does not draw there.
std::vector<bool> Mismatches(const HudPicture& seen, const HudPicture& expected) {
    std::vector<bool> stray(seen.mPixels.size(), false);
    for (int y = 0; y < seen.mHeight; ++y)
        for (int x = 0; x < seen.mWidth; ++x)
            stray[static_cast<size_t>(y * seen.mWidth + x)] =
                !HasLikeNear(seen, x, y, expected) || !HasLikeNear(expected, x, y, seen);
    return stray;
}

// Square patches of kPatch pixels; a patch with more than kStrayInPatch
// mismatches shows something moved or missing there.
constexpr int kPatch = 16;
constexpr int kStrayInPatch = 12;

struct Patch {
    int mX, mY, mStray;
};

std::vector<Patch> StrayPatches(const std::vector<bool>& stray, int width, int height) {
    std::vector<Patch> patches;
    for (int py = 0; py < height; py += kPatch / 2)
        for (int px = 0; px < width; px += kPatch / 2) {
            int count = 0;
            for (int y = py; y < std::min(height, py + kPatch); ++y)
                for (int x = px; x < std::min(width, px + kPatch); ++x)
                    count += stray[static_cast<size_t>(y * width + x)] ? 1 : 0;
            if (count > kStrayInPatch)
                patches.push_back({px, py, count});
        }
    return patches;
}

void WriteForLooking(const HudPicture& picture, const std::string& name) {
    const char* folder = std::getenv("GLIV_HUD_PICTURES");
    if (folder == nullptr)
        return;
    EXPECT_TRUE(Testing::WritePicturePng(picture.mPixels, picture.mWidth, picture.mHeight,
                                         std::string(folder) + "/" + name + ".png"));
}

// Updates played on once the board is in: Ice Storm's columns rise through
// the board for a while before the picture is taken.
int MoreUpdates(const Testing::ModeStart& mode) { return std::string_view(mode.mName) == "IceStorm" ? 2500 : 0; }

class HudPictures : public testing::Test {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("hud pictures", 1600, 1600); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
    }

    static inline std::unique_ptr<Testing::HiddenGLContext> sGL;
};

TEST_F(HudPictures, EveryModeAtEveryArtHeightIsTheTallPictureMadeSmaller) {
    std::map<std::string, HudPicture> tall;
    {
        HeightScene scene(kTallArt);
        ASSERT_TRUE(scene.mLoaded);
        for (const Testing::ModeStart& mode : Testing::kModeStarts) {
            SCOPED_TRACE(std::string(mode.mName) + " at 1200");
            tall[mode.mName] = scene.Play(mode.mStart, MoreUpdates(mode));
            ASSERT_FALSE(tall[mode.mName].mPixels.empty());
            WriteForLooking(tall[mode.mName], std::string(mode.mName) + "-1200");
        }
    }
    for (const int height : {768, 600}) {
        HeightScene scene(height);
        ASSERT_TRUE(scene.mLoaded);
        for (const Testing::ModeStart& mode : Testing::kModeStarts) {
            const std::string name = std::string(mode.mName) + "-" + std::to_string(height);
            SCOPED_TRACE(name);
            const HudPicture seen = scene.Play(mode.mStart, MoreUpdates(mode));
            ASSERT_FALSE(seen.mPixels.empty());
            const HudPicture expected = Resampled(tall[mode.mName], seen.mWidth, seen.mHeight);
            const std::vector<bool> stray = Mismatches(Softened(seen), Softened(expected));
            const std::vector<Patch> patches = StrayPatches(stray, seen.mWidth, seen.mHeight);
            WriteForLooking(seen, name);
            WriteForLooking(expected, name + "-expected");
            HudPicture marked = seen;
            for (size_t i = 0; i < stray.size(); ++i)
                if (stray[i])
                    marked.mPixels[i] = 0xFF00FF;
            WriteForLooking(marked, name + "-stray");
            for (size_t i = 0; i < patches.size() && i < 8; ++i)
                ADD_FAILURE() << patches[i].mStray << " pixels differ in the patch at " << patches[i].mX << ","
                              << patches[i].mY;
            EXPECT_TRUE(patches.empty()) << patches.size() << " patches differ";
        }
    }
}

} // namespace
} // namespace Gliv
