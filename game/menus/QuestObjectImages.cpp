#include "game/menus/QuestObject.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/UnlockDialog.h"
#include "game/menus/BorderEffect.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/StreamerEffect.h"
#include "game/resources/ResourceTable.h"
#include "framework/ButtonWidget.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv {

namespace {

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

template <typename T>
void DeleteAll(std::vector<T*>& items) {
    for (T* item : items)
        delete item;
    items.clear();
}

// Advances one grey copy by up to budget; returns what is left of it.
float AdvanceGreyCopy(Image* source, MemoryImage*& copy, float& progress, float brightness, float gamma,
                      float budget) {
    if (progress >= 1.0f)
        return budget;
    if (copy == nullptr) {
        copy = new MemoryImage();
        // Only the device needs the grey pixels once they are uploaded.
        copy->mWantPurge = true;
        copy->SetImageMode(true, true);
        copy->Create(source->GetWidth(), source->GetHeight());
    }
    const float step = std::min(1.0f - progress, budget);
    QuestObject::GreyPixelRange(source, copy, brightness, gamma, progress, progress + step);
    // Exactly 1 when the step was the rest, so the copy is committed once.
    progress = step == 1.0f - progress ? 1.0f : progress + step;
    if (progress == 1.0f)
        copy->CommitBits();
    return budget - step;
}

} // namespace

void DeleteFloatyOrbs(std::vector<FloatyOrb*>& orbs) {
    for (FloatyOrb* orb : orbs) {
        delete orb->mEffect;
        delete orb;
    }
    orbs.clear();
}

void QuestObject::GreyPixelRange(Image* source, MemoryImage* dest, float brightness, float gamma, float from,
                                 float to) {
    MemoryImage* memory = source != nullptr ? source->AsMemoryImage() : nullptr;
    if (memory == nullptr || dest == nullptr)
        return;
    const float n = static_cast<float>(source->GetWidth()) * static_cast<float>(source->GetHeight());
    const int count = std::min(source->GetWidth() * source->GetHeight(), dest->GetWidth() * dest->GetHeight());
    const int first = std::max(0, static_cast<int>(from * n));
    const int last = std::min(count, static_cast<int>(n * to));
    if (first >= last)
        return;
    const std::uint32_t* in = memory->GetBits();
    std::uint32_t* out = dest->GetBits();
    const double b = brightness;
    for (int i = first; i < last; ++i) {
        const std::uint32_t pixel = in[i];
        const double red = (pixel >> 16) & 0xFF;
        const double green = (pixel >> 8) & 0xFF;
        const double blue = pixel & 0xFF;
        int v = static_cast<int>(0.59 * green * b) + static_cast<int>(0.3 * red * b) + static_cast<int>(0.11 * blue * b);
        if (gamma != 1.0f)
            v = static_cast<int>(std::pow(v / 255.0, static_cast<double>(gamma)) * 255.0);
        const std::uint32_t grey = static_cast<std::uint32_t>(std::min(v, 255));
        out[i] = (pixel & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
    }
}

float QuestObject::MakeGreyImages(float budget) {
    if (!(budget > 0.0f))
        return budget;
    // A relic picture that failed to load has nothing to grey.
    Image* source = GetImageById(mInfo.mImageId);
    if (source == nullptr || source->GetWidth() <= 0 || source->GetHeight() <= 0)
        return budget;
    budget = AdvanceGreyCopy(source, mPaleImage, mPaleProgress, 2.0f, 0.5f, budget);
    if (!(budget > 0.0f))
        return budget;
    return AdvanceGreyCopy(source, mDarkImage, mDarkProgress, 1.1f, 4.0f, budget);
}

void QuestObject::FreeGreyImages() {
    delete mPaleImage;
    delete mDarkImage;
    mPaleImage = nullptr;
    mDarkImage = nullptr;
    mPaleProgress = 0.0f;
    mDarkProgress = 0.0f;
}

void QuestObject::TranslateToRelic(Graphics* g) {
    Image* image = GetImageById(mInfo.mImageId);
    if (image == nullptr)
        return;
    const int k = ArtHeight();
    g->Translate((mInfo.mOffsetA.mX - GetImageOffsetXById(mInfo.mImageId)) * k / 1200 - image->GetWidth() / 2,
                 (mInfo.mOffsetA.mY - GetImageOffsetYById(mInfo.mImageId)) * k / 1200 - image->GetHeight() / 2);
}

void QuestObject::ClearEffects(bool first, bool second, bool streamers, bool borders) {
    if (first) {
        if (streamers)
            DeleteAll(mStreamers1);
        if (borders)
            DeleteAll(mBorders1);
    }
    if (second) {
        if (streamers)
            DeleteAll(mStreamers2);
        if (borders)
            DeleteAll(mBorders2);
    }
}

bool QuestObject::IsBusy() { return !mFloatyOrbs.empty() || mState == kRevealing || mState == kCompleting; }

bool QuestObject::WantsGreyImages() {
    return mState == kRevealing || mState == kRevealed || (mState == kGhost && mDoneCount == 3);
}

bool QuestMenu::CanShowNextGlow() {
    if (!mShowNextGlow)
        return false;
    QuestObject* relic = mRelics[mCurrentRelic];
    if (relic != nullptr && relic->IsBusy())
        return false;
    if (mAnnouncementTicks > 0)
        return false;
    if (!(mNavSlide.GetOutValue() < 0.5))
        return false;
    if (gOrvoApp != nullptr && gOrvoApp->GetDialog(UnlockDialog::kDialogId) != nullptr)
        return false;
    if (gOrvoApp != nullptr && gOrvoApp->mBoard != nullptr)
        return false;
    int done = 0;
    for (QuestObject* each : mRelics)
        done += each != nullptr ? each->mDoneCount : 0;
    if (done == kQuestCount)
        return false;
    return mNextButton != nullptr && !mNextButton->mDisabled;
}

} // namespace Gliv
