// The banners of the digging goal: "CLEARED!" when the upper rows are free of
// tiles and "ALL CLEAR" when the whole board is, each over its particle burst.
// The text slides across the board, swells and fades along fixed curves of
// the ticks since the signal.

#include "game/quest/DigGoal.h"

#include "foundation/GlivTransform2D.h"
#include "framework/GlivAppBase.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Art height in pixels. Without an application it falls back to 1200, the design height, which
// makes Px and PxF return their argument unscaled.
int ArtRes() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }
// Multiplies before dividing, so only the final result is cut to a whole pixel: at an art height
// of 768, Px(100) is 76800 / 1200 = 64.
int Px(int design) { return design * ArtRes() / 1200; }
float PxF(float design) { return design * static_cast<float>(ArtRes()) / 1200.0f; }

// One pass of banner text: where it stands, how large, how opaque, its colour.
struct BannerCurves {
    // Fraction of the 1024-unit board width, so 0.5 puts the text on the board's middle.
    CurvedVal mX;
    CurvedVal mScale;
    // Besides the opacity, the end of this curve sets how long the banner lasts; see
    // GetBannerTicks.
    CurvedVal mAlpha;
    // Read in two ways: for "CLEARED!" its fractional part is a place on the colour strip, for
    // "ALL CLEAR" its value is a hue.
    CurvedVal mColor;
};

BannerCurves MakeCurves(const char* x, const char* scale, const char* alpha, const char* color) {
    BannerCurves curves;
    curves.mX.SetCurve(x);
    curves.mScale.SetCurve(scale);
    curves.mAlpha.SetCurve(alpha);
    curves.mColor.SetCurve(color);
    return curves;
}

// Shared by every goal, made on first use.
BannerCurves& ClearedFirstPass() {
    // One set of curves can serve every goal because DrawBannerText passes the time in with each
    // lookup; the tick of the signal stays in the goal.
    static BannerCurves curves = MakeCurves(
        "b+0.5,0.5,0.01,3,####   TP###   RP###  x~###", "b+0.25,1.0,0.01,3,####   /~###   t~###  |####",
        "b+0,1,0.01,3,####V#### Q~###      -~### <####S####", "b+0.5,2.5,0.01,3,####         ~~###");
    return curves;
}

BannerCurves& ClearedSecondPass() {
    static BannerCurves curves = MakeCurves(
        "b+0.5,0.5,0.01,3,####   TP###   RP###  x~###", "b+1.0,4.5,0.01,3,~### O}o>m R####      }####",
        "b+0,0.75,0.01,3,#### V#### X~###X~### ;####    }####", "b+0.5,2.5,0.01,3,####         ~~###");
    return curves;
}

BannerCurves& AllClearPass() {
    static BannerCurves curves = MakeCurves(
        "b+-0.5,1.5,0.01,6,####  &P###     }P### |~###", "b+0.45,1.25,0.01,6,####7#### j~cWR      %~hsT ]####B####",
        "b+0,1,0.01,6,####D#### `~###     k~### t####=####", "b+10,30,0.01,0.6,####    k~###     6#P##");
    return curves;
}

// The colour strip's pixel at fraction f of its width, as opaque RGB.
Color StripColor(double f) {
    // Only the first pixel row is read. A strip that can't be found, has no pixels or isn't a
    // memory image gives white, so the banner still shows.
    Image* strip = GetImageById(GetResourceIdByName("IMAGE_DIAMOND_MINE_TEXT_CYCLE"));
    MemoryImage* bits = strip != nullptr ? strip->AsMemoryImage() : nullptr;
    if (bits == nullptr || bits->mWidth <= 0 || bits->mHeight <= 0)
        return Color(255, 255, 255, 255);
    const std::uint32_t* pixels = bits->GetBits();
    if (pixels == nullptr)
        return Color(255, 255, 255, 255);
    // A fraction of 1 would land one pixel past the row, so the index is clamped: with a width of
    // 256, f = 1 reads pixel 255.
    const int x = std::clamp(static_cast<int>(bits->mWidth * f), 0, bits->mWidth - 1);
    const std::uint32_t pixel = pixels[x];
    return Color((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, 255);
}

// The position goes through the graphics state, which is popped again, while the scale goes into
// the effect's own transform and stays there until the next draw sets it.
void DrawSignalEffect(Graphics* g, PIEffect* effect, int x, int y, float scaleX, float scaleY) {
    if (effect == nullptr || !effect->IsActive())
        return;
    g->PushState();
    g->Translate(x, y);
    GlivTransform2D place;
    place.Scale(scaleX, scaleY);
    effect->mDrawTransform = place;
    effect->Draw(g);
    g->PopState();
}

} // namespace

// Curve time runs at 100 ticks to the unit, so an opacity curve ending at 3 lasts 300 ticks;
// rounding keeps a bound stored slightly low from losing a tick. For "CLEARED!" the first pass
// decides for both, so a longer curve in the second would be cut off.
int DigGoal::GetBannerTicks(bool allClear) {
    BannerCurves& curves = allClear ? AllClearPass() : ClearedFirstPass();
    return static_cast<int>(std::lround(100 * curves.mAlpha.mInMax));
}

void DigGoal::DrawClearedBanner(Graphics* g, bool allClear) {
    const float res = static_cast<float>(ArtRes()) / 1200.0f;
    Font* font = GetFontById(GetResourceIdByName("FONT_DIG_LINE_TEXT_BIG"));
    if (!allClear) {
        // Drawn outside the tick test below: the burst runs for as long as the effect itself is
        // active, whether or not the text is still showing.
        DrawSignalEffect(g, mRowsClearEffect, (GetBoardX() + 512) * ArtRes() / 1200,
                         (mQuestBoard->GetBoardY() + 830) * ArtRes() / 1200, 0.9f * res, res);
        const int ticks = mUpdateCount - mRowsClearTick;
        // The signal tick is -1 until the rows are first cleared. Without the test for a positive
        // tick, the difference would be a small number early in the game and the banner would show
        // with nothing cleared.
        if (mRowsClearTick > 0 && ticks < GetBannerTicks(false)) {
            BannerCurves& first = ClearedFirstPass();
            BannerCurves& second = ClearedSecondPass();
            DrawBannerText(g, font, 100, L"CLEARED!", ticks, first.mX, first.mScale, first.mAlpha, first.mColor,
                           false);
            DrawBannerText(g, font, 100, L"CLEARED!", ticks, second.mX, second.mScale, second.mAlpha, second.mColor,
                           false);
            g->SetDrawMode(DrawMode_Normal);
        }
        return;
    }
    DrawSignalEffect(g, mAllClearEffect, (GetBoardX() + 512) * ArtRes() / 1200,
                     (mQuestBoard->GetBoardY() + 1116) * ArtRes() / 1200, res, res);
    const int ticks = mUpdateCount - mAllClearTick;
    // Same guard as for the upper rows: an unset signal tick of -1 must not pass for a recent one.
    if (mAllClearTick > 0 && ticks < GetBannerTicks(true)) {
        BannerCurves& all = AllClearPass();
        DrawBannerText(g, font, 230, L"ALL CLEAR", ticks, all.mX, all.mScale, all.mAlpha, all.mColor, true);
    }
}

// Draws one pass for the given age in ticks. Position and size are worked out in design units and
// turned into pixels just before the text is scaled and written.
void DigGoal::DrawBannerText(Graphics* g, Font* font, int y, const std::wstring& text, int ticks, CurvedVal& xCurve,
                             CurvedVal& scaleCurve, CurvedVal& alphaCurve, CurvedVal& colorCurve, bool rainbow) {
    const double t = ticks / 100.0;
    const double alpha = alphaCurve.GetOutValue(t);
    const double scale = scaleCurve.GetOutValue(t);
    const double x = mQuestBoard->GetBoardX() + xCurve.GetOutValue(t) * 1024;

    g->PushState();
    // Cuts the text at the edges of the board square, so it appears to slide in and out there
    // rather than over the side panel.
    g->ClipRect(Px(GetBoardX()), Px(GetBoardY()), Px(1024), Px(1024));
    g->SetFont(font);
    g->Translate(0, y * ArtRes() / 1200);

    Color color;
    if (rainbow) {
        const double end = colorCurve.mInMax;
        // The time wraps at the end of the colour curve, so the hues repeat while the banner
        // lasts: a curve ending at 0.6 starts over every 60 ticks. A curve of no length is read at
        // t itself, since fmod by zero gives no number.
        const double hue = colorCurve.GetOutValue(end > 0 ? std::fmod(t, end) : t);
        color = Color(static_cast<int>(GlivAppBase::HSLToRGB(static_cast<int>(hue), 250, 110)));
        color.mAlpha = 200;
    } else {
        const double v = colorCurve.GetOutValue(t);
        // Dropping the whole part lets the curve run through the strip several times: 1.25 and
        // 2.25 both read the pixel a quarter of the way along.
        color = StripColor(v - std::trunc(v));
        color.mAlpha = 200;
    }
    // The graphics state is already pushed here, so this early way out has to pop it too.
    if (alpha <= 0.01 || font == nullptr) {
        g->PopState();
        return;
    }

    // The fade is carried by this colour's alpha; the tint comes from the font's layer colours set
    // below.
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
    g->SetColorizeImages(alpha < 1);
    const double ascent = font->GetAscent() * 1200.0 / ArtRes();
    // A larger scale lifts the baseline: with an ascent of 100, scale 1 gives 950 - 50 - 50 = 850
    // and scale 2 gives 800. The translation above then moves it down by y.
    const double baseline = 950 - ascent / 2 - scale * ascent / 2;
    const float px = PxF(static_cast<float>(x));
    const float py = PxF(static_cast<float>(baseline));
    Utils::PushScale(g, static_cast<float>(scale), static_cast<float>(scale), px, py);

    auto* layered = dynamic_cast<ImageFont*>(font);
    const bool big = font == GetFontById(GetResourceIdByName("FONT_DIG_LINE_TEXT_BIG"));
    if (layered != nullptr && big) {
        const Color opaque(color.mRed, color.mGreen, color.mBlue, 255);
        // The big font's layers are addressed by index and set afresh before each write, so the
        // second "CLEARED!" pass doesn't inherit the colours of the first.
        Utils::SetFontLayerColorByIndex(layered, 0, Color(0, 0, 0, 255));
        Utils::SetFontLayerColorByIndex(layered, 1, Color(color.mRed, color.mGreen, color.mBlue, color.mAlpha));
        Utils::SetFontLayerColorByIndex(layered, 2, Utils::LerpColor(opaque, Color(255, 255, 255, 255), 0.7f));
    } else if (layered != nullptr) {
        layered->PushLayerColor("MAIN", color);
        layered->PushLayerColor("OUTLINE", Color(0, 0, 0, 255));
        layered->PushLayerColor("GLOW", Color(0, 0, 0, 255));
    }
    Utils::WriteStringF(g, text, px, py, 0, 0, true, 0, -1, -1);
    // Must mirror the condition of the named pushes above, in reverse order, or layer colours
    // would pile up on the font.
    if (layered != nullptr && !big) {
        layered->PopLayerColor("GLOW");
        layered->PopLayerColor("OUTLINE");
        layered->PopLayerColor("MAIN");
    }
    Utils::PopScale(g);
    g->PopState();
}

} // namespace Gliv
