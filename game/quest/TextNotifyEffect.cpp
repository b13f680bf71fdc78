#include "game/quest/TextNotifyEffect.h"

#include "foundation/CurvedVal.h"
#include "foundation/Transform2D.h"
#include "game/app/OrvoApp.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <cmath>

namespace Gliv {

namespace {

float ArtScale() {
    return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? static_cast<float>(gOrvoApp->mArtRes) / 1200.0f : 1.0f;
}

// Shared by every notice: grow past full size and settle, and shrink away,
// each over 0.2 in-units (20 updates at 100 per second).
CurvedVal& PopInCurve() {
    static CurvedVal curve("b+0,1.3,0,0.2,#6g<     8~###    ii###");
    return curve;
}

CurvedVal& PopOutCurve() {
    static CurvedVal curve("b+0,1,0,0.2,~###         ~#>Hu");
    return curve;
}

} // namespace

TextNotifyEffect::TextNotifyEffect() : Effect(TYPE_CUSTOM) {
    mDAlpha = 0;
    mOwnsImage = true;
    mFont = GetFontById(FONT_HUGE);
}

void TextNotifyEffect::Update() {
    if (mDelay > 0) {
        mDelay -= 1;
        return;
    }
    ++mTicks;
    if (mImage == nullptr) {
        RenderText();
        return;
    }
    if (mTicks >= mLifetime)
        mDeleteMe = true;
}

void TextNotifyEffect::RenderText() {
    const int width = mFont != nullptr ? mFont->StringWidth(mText) : 0;
    // Nothing to show: the notice ends rather than hold an empty image.
    if (mText.empty() || width <= 0) {
        mDeleteMe = true;
        return;
    }
    const float s = ArtScale();
    auto* image = new MemoryImage();
    image->Create(width, mFont->GetHeight() + static_cast<int>(10 * s));
    image->SetImageMode(true, true);
    mImage = image;
    Graphics g(image);
    g.SetColor(Color(255, 255, 255, 255));
    g.SetFont(mFont);
    // DrawString, not the tag-reading writer: a notice shows its text as it is.
    g.DrawString(mText, image->mWidth / 2 - width / 2, image->mHeight / 2 + static_cast<int>(10 * s));
}

bool TextNotifyEffect::ScaleAt(int ticks, int lifetime, float* scale) {
    // Float divisions: the curves run over fractions of a second.
    const double t = ticks / 100.0;
    CurvedVal& popIn = PopInCurve();
    if (t < popIn.mInMax) {
        *scale = static_cast<float>(popIn.GetOutValue(t));
        return true;
    }
    const double u = (ticks - (lifetime - kPopOutTicks)) / 100.0;
    if (u > 0) {
        *scale = static_cast<float>(PopOutCurve().GetOutValue(u));
        return true;
    }
    return false;
}

void TextNotifyEffect::Draw(Graphics* g) {
    if (mImage == nullptr)
        return;
    const float s = ArtScale();
    const float x = mX * s;
    const float y = mY * s;
    float scale = 1;
    if (ScaleAt(mTicks, mLifetime, &scale) && std::fabs(scale - 1) > 0.005f) {
        Transform2D transform;
        transform.Scale(scale, scale);
        g->DrawImageTransform(mImage, transform, x, y);
    } else {
        g->DrawImage(mImage, static_cast<int>(x) - mImage->mWidth / 2, static_cast<int>(y) - mImage->mHeight / 2);
    }
}

} // namespace Gliv
