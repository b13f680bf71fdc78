/*
 * Builds a kind's picture from images found by name and draws it with glitter on its parts. The
 * constructor probes numbered resource names and fills mParts, which UpdateSparkles and Draw then
 * share: the former ages, drops and adds sparkles, the latter turns position and age into pixels
 * and alpha. Drawing changes no sparkle, so the glitter moves at the update rate whatever the
 * frame rate.
 */
#include "game/effects/DiamondEffect.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"

#include <cstdlib>

namespace Gliv {

namespace {

constexpr int kSparkleRoom = 64;
constexpr int kSparkleLife = 100;
// Masking of a part: the part writes the mask, the sparkles draw inside it.
constexpr float kMaskDepth = 0.25f;
constexpr float kDrawDepth = 0.5f;

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

int IdOf(const std::string& name) { return GetResourceIdByName(name); }

} // namespace

DiamondEffect::DiamondEffect(int kind) : mKind(kind) {
    const std::string stem = StrFormat("IMAGE_QUEST_DIG_BOARD_DIAMOND%d", kind);
    mImageId = IdOf(stem);
    mDirtImageId = IdOf(stem + "_DIRT");
    // Numbers must run on from 1 without a gap: the first name without an id ends the list, so
    // with _1, _2 and _4 present two parts are kept.
    for (int n = 1;; ++n) {
        const int id = IdOf(stem + StrFormat("_%d", n));
        if (id == -1)
            break;
        SubImage part;
        part.mImageId = id;
        part.mSparkles.reserve(kSparkleRoom);
        mParts.push_back(part);
    }
    while (IdOf(stem + StrFormat("_PART%d", mPartImageCount + 1)) != -1)
        ++mPartImageCount;
}

void DiamondEffect::DrawDirt(Graphics* g) {
    if (Image* dirt = GetImageById(mDirtImageId))
        g->DrawImage(dirt, 0, 0);
}

// A trapezoid over the life. With amax 30.4, age 10 gives 15, ages 20 to 80 give 30, age 90 gives
// 15 again and age 100 gives 0.
int DiamondEffect::SparkleAlpha(int age, float amax) {
    if (age < 20)
        return static_cast<int>(static_cast<float>(age) / 20.0f * amax);
    if (age > 80)
        return static_cast<int>(static_cast<float>(kSparkleLife - age) / 20.0f * amax);
    return static_cast<int>(amax);
}

void DiamondEffect::Draw(Graphics* g, bool withParts) {
    Image* whole = GetImageById(mImageId);
    if (whole != nullptr)
        g->DrawImage(whole, 0, 0);
    if (!withParts)
        return;
    g->SetColorizeImages(true);
    const Color tint = mKind >= 1 && mKind <= 4 ? Color(224, 192, 160, 255) : Color(255, 255, 255, 255);
    Graphics3D* device = g->Get3D();
    Image* sparkleImage = GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_DIAMONDPART"));
    const int art = ArtHeight();
    for (SubImage& part : mParts) {
        Image* image = GetImageById(part.mImageId);
        if (image == nullptr)
            continue;
        g->SetColor(tint);
        if (device != nullptr)
            device->SetMasking(2, 0, kMaskDepth, kDrawDepth);
        // Resource offsets are in units of a 1200-high layout, so the part's distance from the
        // whole image is scaled to the art in use: 30 units become 15 pixels at art height 600.
        const int x = (GetImageOffsetXById(part.mImageId) - GetImageOffsetXById(mImageId)) * art / 1200;
        const int y = (GetImageOffsetYById(part.mImageId) - GetImageOffsetYById(mImageId)) * art / 1200;
        const int w = image->GetWidth();
        const int h = image->GetHeight();
        g->SetDrawMode(DrawMode_Normal);
        g->DrawImage(image, x, y);
        g->SetDrawMode(DrawMode_Additive);
        g->SetColor(Color(255, 255, 255, static_cast<int>(0.15f * 255)));
        if (device == nullptr)
            continue;
        device->SetMasking(3, 0, kMaskDepth, kDrawDepth);
        // Read before the loop, which overwrites the alpha of the current colour. The white set
        // above has alpha 38, so the sparkles peak at about 30.
        const float amax = 0.8f * static_cast<float>(g->GetColor().mAlpha);
        if (sparkleImage != nullptr) {
            for (const Sparkle& sparkle : part.mSparkles) {
                Color color = g->GetColor();
                color.mAlpha = SparkleAlpha(sparkle.mAge, amax);
                g->SetColor(color);
                g->DrawImage(sparkleImage, static_cast<int>(x + sparkle.mX * w - sparkleImage->GetWidth() / 2),
                             static_cast<int>(y + sparkle.mY * h - sparkleImage->GetHeight() / 2));
            }
        }
        device->SetMasking(1, 0, 1.0f, kDrawDepth);
        g->SetColor(Color(255, 255, 255, 255));
        g->FillRect(x - 20, y - 20, w + 40, h + 40);
        device->SetMasking(0, 0, kMaskDepth, kDrawDepth);
    }
    g->SetDrawMode(DrawMode_Normal);
    g->SetColor(Color(255, 255, 255, 255));
}

void DiamondEffect::UpdateSparkles() {
    for (SubImage& part : mParts) {
        std::vector<Sparkle>& sparkles = part.mSparkles;
        for (size_t i = 0; i < sparkles.size();) {
            if (sparkles[i].mAge < kSparkleLife) {
                ++sparkles[i].mAge;
                ++i;
            } else {
                // The last sparkle takes the place of the expired one, and i stays put so that the
                // moved one is aged in this pass too. Order in the list doesn't matter.
                sparkles[i] = sparkles.back();
                sparkles.pop_back();
            }
        }
        if (Rand() % 15 == 0) {
            Sparkle sparkle;
            sparkle.mX = static_cast<float>(static_cast<double>(std::rand()) / 2147483647.0);
            sparkle.mY = static_cast<float>(static_cast<double>(std::rand()) / 2147483647.0);
            sparkles.push_back(sparkle);
        }
    }
}

int DiamondEffect::GetPartImageId(int index) const {
    // The count is tested first because it is the divisor below. With three loose parts, index 5
    // gives 5 % 3 + 1, so _PART3.
    if (mPartImageCount <= 0 || index < 0)
        return mImageId;
    return GetResourceIdByName(StrFormat("IMAGE_QUEST_DIG_BOARD_DIAMOND%d_PART%d", mKind, index % mPartImageCount + 1));
}

} // namespace Gliv
