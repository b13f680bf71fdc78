/*
 * Flies a swarm of gem copies between a piece and a card slot, each copy paired with a particle
 * effect that follows it. Positions are kept as offsets from the slot, and one curve value shared
 * by the swarm multiplies them, so the same factor moves all copies together. Update moves the
 * sparkles in design units, while Draw repeats the sum in screen pixels for the pictures. The
 * effect has to join a manager before copies are added, and it ends itself once the curve has run
 * out.
 */
#include "game/modes/CardGemEffect.h"

#include "foundation/Transform2D.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Piece.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/ParticleEffect.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"

namespace Gliv {

namespace {

// The gems' pictures in colour order.
const char* const kGemImages[] = {"IMAGE_GEMS_RED",    "IMAGE_GEMS_WHITE",  "IMAGE_GEMS_GREEN", "IMAGE_GEMS_YELLOW",
                                  "IMAGE_GEMS_PURPLE", "IMAGE_GEMS_ORANGE", "IMAGE_GEMS_BLUE"};
constexpr int kGemImageCount = static_cast<int>(sizeof(kGemImages) / sizeof(kGemImages[0]));

Image* NamedImage(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetImageById(id) : nullptr;
}

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

} // namespace

CardGemEffect::CardGemEffect(Piece* piece, int targetX, int targetY)
    : Effect(TYPE_CUSTOM), mTargetX(targetX), mTargetY(targetY), mGemColor(piece->mColor) {
    // The start is stored relative to the slot, so a curve value of 1 puts the swarm on the piece
    // and 0 puts it on the slot. A piece at 500 with the slot at 300 gives 200, and at 0.5 the
    // swarm stands at 200 * 0.5 + 300 = 400.
    mX = piece->GetScreenCenterX() - static_cast<float>(targetX);
    mY = piece->GetScreenCenterY() - static_cast<float>(targetY);
    mCurve2.SetCurve("b;0,1,0.013333,1,~###         ~#P##");
}

Color CardGemEffect::SparkleColor(int gemColor) {
    static const Color kColors[] = {Color(255, 128, 128), Color(255, 255, 255), Color(128, 255, 128),
                                    Color(255, 255, 128), Color(255, 128, 255), Color(255, 192, 128),
                                    Color(128, 192, 255)};
    return gemColor >= 0 && gemColor < 7 ? kColors[gemColor] : Color(255, 255, 255);
}

void CardGemEffect::AddGemParticle(Piece* piece) {
    if (mFXManager == nullptr)
        return;
    const int id = GetResourceIdByName("PIEFFECT_CARD_GEM_SPARKLE");
    auto* sparkle = new ParticleEffect(id >= 0 ? GetPIEffectById(id) : nullptr);
    sparkle->SetEmitting(true);
    sparkle->SetEmitterColor(0, 0, SparkleColor(piece->mColor));
    mFXManager->AddEffect(sparkle);
    Gem gem;
    // Only the serial is kept, and Update looks the sparkle up again on each call, so one that has
    // left the manager is simply skipped.
    gem.mParticleSerial = sparkle->mSerial;
    mGems.push_back(gem);
}

void CardGemEffect::Update() {
    const float p = static_cast<float>(mCurve2.GetOutValue());
    for (Gem& gem : mGems) {
        // The random step changes the speed, not the place, so the drift builds up smoothly and
        // each copy wanders off on a path of its own. The curve value scales this drift as well,
        // which is why the copies still meet at the slot.
        gem.mVX += Utils::RandFloat() * 2 - 1;
        gem.mVY += Utils::RandFloat() * 2 - 1;
        gem.mX += gem.mVX;
        gem.mY += gem.mVY;
        if (Effect* sparkle = mFXManager != nullptr ? mFXManager->FindEffect(gem.mParticleSerial) : nullptr) {
            sparkle->mX = (mX + gem.mX) * p + static_cast<float>(mTargetX);
            sparkle->mY = (mY + gem.mY) * p + static_cast<float>(mTargetY);
        }
    }
    if (mCurve2.HasReachedEnd()) {
        // The sparkles are separate effects in the manager, so marking this one for deletion does
        // not stop them; each has to be told before the list of serials goes.
        for (const Gem& gem : mGems)
            if (auto* sparkle = dynamic_cast<ParticleEffect*>(
                    mFXManager != nullptr ? mFXManager->FindEffect(gem.mParticleSerial) : nullptr))
                sparkle->Stop();
        mDeleteMe = true;
    }
}

void CardGemEffect::Draw(Graphics* g) {
    const int height = ArtHeight();
    const float s = static_cast<float>(height) / 1200.0f;
    const float p = static_cast<float>(mCurve2.GetOutValue());
    // The size and flash curves are read at the flight curve's input, which keeps them in step
    // with the flight without any state of their own.
    const double in = mCurve2.GetInValue();
    CurvedVal scaleCurve("b+0,2,0,1,P6h{dg###     iC###  *C### KL###");
    CurvedVal flashCurve("b+0,1,0,1,#### ]~###v####l~###q####m~###s####o~###k####f~### h####");
    const float scale = static_cast<float>(scaleCurve.GetOutValue(in));
    const int flash = static_cast<int>(255 * flashCurve.GetOutValue(in));
    Transform2D transform;
    transform.Scale(scale, scale);
    Image* gemImage = mGemColor >= 0 && mGemColor < kGemImageCount ? NamedImage(kGemImages[mGemColor]) : nullptr;
    Image* blue = NamedImage("IMAGE_GEMS_BLUE");
    // The wild picture is looked up for negative colours only, so a colour past the end of the
    // table draws nothing.
    Image* wild = mGemColor < 0 ? NamedImage("IMAGE_CARDS_WILD") : nullptr;
    for (const Gem& gem : mGems) {
        const float x = static_cast<float>(height * mTargetX / 1200) + s * (mX + gem.mX) * p;
        const float y = static_cast<float>(height * mTargetY / 1200) + s * (mY + gem.mY) * p;
        if (gemImage != nullptr && blue != nullptr) {
            // The first cel of the blue strip supplies the source rectangle for every colour, so
            // the gem strips have to share its cel layout.
            const TRect<int> src = blue->GetCelRect(0);
            g->DrawImageTransformF(gemImage, transform, src, x, y);
            // The second pass adds the same picture tinted by a grey level: 0 adds nothing, and
            // 255 adds the picture at full strength.
            g->SetDrawMode(DrawMode_Additive);
            g->SetColorizeImages(true);
            g->SetColor(Color(flash, flash, flash));
            g->DrawImageTransformF(gemImage, transform, src, x, y);
            g->SetDrawMode(DrawMode_Normal);
            g->SetColorizeImages(false);
            g->SetColor(Color(255, 255, 255));
        } else if (wild != nullptr) {
            g->PushState();
            g->SetColorizeImages(true);
            g->SetColor(mColor);
            g->DrawImageTransformF(wild, transform, x, y);
            g->PopState();
        }
    }
    g->SetDrawMode(DrawMode_Normal);
    g->SetColorizeImages(false);
    g->SetColor(Color(255, 255, 255));
}

} // namespace Gliv
