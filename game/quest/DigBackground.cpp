/*
 * Draws the mine shaft straight from images: a flat fill, then tinted walls, layout art and the
 * drill cover. Draw and GetBackgroundImage both go through DrawAll, so the widget and the
 * off-screen copy show the same picture. Scroll and brightness are worked out afresh from the
 * goal's current depth; only the layout ids and the layout period in pixels are kept between
 * draws.
 */
#include "game/quest/DigBackground.h"

#include "foundation/StrFormat.h"
#include "game/quest/DigGoal.h"
#include "game/quest/DigGoalSupport.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

namespace Gliv {

using namespace DigSupport;

namespace {

// The right edge of the mirrored walls, and the drill cover's two places.
constexpr int kWallsRight = 2320;
constexpr int kDrillCoverLeft = 455;
constexpr int kDrillCoverRight = 1645;

int ScreenWidth() { return gOrvoApp != nullptr && gOrvoApp->mScreenPlacement.mWidth > 0 ? gOrvoApp->mScreenPlacement.mWidth : AppWidth(); }
int ScreenHeight() { return gOrvoApp != nullptr && gOrvoApp->mScreenPlacement.mHeight > 0 ? gOrvoApp->mScreenPlacement.mHeight : AppHeight(); }

} // namespace

// The still is not loaded on a worker: there is none, and a worker calling
// this object before its construction ends would see the base class.
DigBackground::DigBackground(DigGoal* goal) : Background(L"", false, false), mGoal(goal) {
    // The names are numbered from 1 and the first one missing ends the list, so a gap would cut
    // off the later images.
    for (int n = 1;; ++n) {
        const int id = GetResourceIdByName(StrFormat("IMAGE_QUEST_DIG_BACK_LAYOUT_%d", n));
        if (id == -1)
            break;
        mLayoutImageIds.push_back(id);
    }
}

DigBackground::~DigBackground() = default;

void DigBackground::LoadAnimation() {}

void DigBackground::Draw(Graphics* g) { DrawAll(g); }

void DigBackground::DrawAll(Graphics* g) {
    DrawBackdrop(g);
    DrawDepthLayers(g);
}

void DigBackground::DrawBackdrop(Graphics* g) {
    g->SetColor(Color(190, 150, 95, 255));
    g->FillRect(Px(620), 0, Px(1200), Px(1200));
    g->SetColor(Color(255, 255, 255, 255));
}

// The depth is cut to whole rows first, so brightness changes in steps: depth 24.9 counts as 24, t
// is 0.5 and the level is 177.
int DigBackground::DepthLevel(double depth) {
    const float t = static_cast<float>(static_cast<int>(depth) - 4) / 40.0f;
    if (t < 0)
        return 255;
    if (t > 1)
        return 100;
    return static_cast<int>(255 - 155 * t);
}

// Scroll 700 over walls 300 high gives -100: the first tile starts above the top edge, leaving no
// gap.
int DigBackground::WallStart(int scroll, int height) { return height > 0 ? -(scroll % height) : 0; }

void DigBackground::DrawDepthLayers(Graphics* g) {
    const double depth = mGoal != nullptr ? mGoal->GetCurrentDepth() : 0;
    g->PushState();
    g->SetColorizeImages(true);
    const int level = DepthLevel(depth);
    g->SetColor(Color(level, level, level, 255));
    const int scroll = static_cast<int>(depth * 128 * ArtHeight() / 1200.0);

    // A missing or empty wall picture leaves the walls out.
    Image* wall = NamedImage("IMAGE_QUEST_DIG_BOARD_BG");
    if (wall != nullptr && wall->GetHeight() > 0) {
        const int w = wall->GetWidth();
        const int h = wall->GetHeight();
        for (int y = WallStart(scroll, h); y < ScreenHeight(); y += h) {
            g->DrawImage(wall, 0, y);
            g->DrawImageMirror(wall, Px(kWallsRight) - w / 2 - w / 2, y);
        }
    }
    DrawLayoutImages(g, scroll, scroll + AppHeight());
    if (Image* cover = NamedImage("IMAGE_QUEST_DIG_BOARD_DRILL_COVER")) {
        g->DrawImage(cover, Px(kDrillCoverLeft), Px(1200) - cover->GetHeight());
        g->DrawImageMirror(cover, Px(kDrillCoverRight), Px(1200) - cover->GetHeight());
    }
    g->PopState();
}

void DigBackground::DrawLayoutImages(Graphics* g, int top, int bottom) {
    if (mLayoutPeriodPixels == 0)
        mLayoutPeriodPixels = Px(kLayoutPeriod);
    const int period = mLayoutPeriodPixels;
    if (period <= 0)
        return;
    // Whole periods come off both ends: with period 6000, the window 13000 to 14200 becomes 1000
    // to 2200.
    if (top > period) {
        const int k = top / period;
        top -= k * period;
        bottom -= k * period;
    }
    for (;;) {
        for (int id : mLayoutImageIds) {
            Image* image = GetImageById(id);
            const int y = Px(GetImageOffsetYById(id));
            // This stops at the first image below the window, so the ids must run in order of
            // rising y offset.
            if (bottom < y)
                break;
            if (image != nullptr && y + image->GetHeight() >= top)
                g->DrawImage(image, Px(GetImageOffsetXById(id)), y - top);
        }
        if (bottom < period)
            break;
        // The window reaches into the next copy. For 5500 to 6700 the second pass uses -500 to
        // 700, and an image at y 100 lands at 600.
        top -= period;
        bottom -= period;
    }
}

SharedImageRef DigBackground::GetBackgroundImage(bool /*wait*/, bool /*releaseAnim*/) {
    if (gOrvoApp == nullptr)
        return mImage;
    // Without a target the image from the last successful call is handed back, which may be none.
    DeviceImage* target = mRenderTarget.Lock(ScreenWidth(), ScreenHeight(), 0, nullptr);
    if (target == nullptr)
        return mImage;
    mImage = static_cast<MemoryImage*>(target);
    {
        Graphics canvas(target);
        canvas.Translate(-Px(160) - gOrvoApp->mScreenPlacement.mX, gOrvoApp->mScreenPlacement.mY);
        DrawAll(&canvas);
    }
    return mImage;
}

} // namespace Gliv
