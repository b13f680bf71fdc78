/*
 * Makes the two grey copies of a relic image in slices, frees a relic's owned effects and answers
 * a few questions about whether it is busy. MakeGreyImages spends a budget on the pale copy first
 * and hands the rest to the dark one; each slice goes through GreyPixelRange, which reads its
 * results from cached tables. The progress values remember where the next slice starts, so they
 * must be cleared together with the copies. The last function belongs to the menu and combines the
 * relics' state with that of the dialogs and buttons.
 */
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

// Greying a relic image is a slice of every update: the weighted channels
// and the gamma curve come from tables, which give exactly what the formula
// gives pixel by pixel.
struct GreyTables {
    float mBrightness = 0.0f;
    float mGamma = 0.0f;
    bool mReady = false;
    int mRed[256];
    int mGreen[256];
    int mBlue[256];
    std::uint8_t mCurve[256];

    // Truncates and caps at 255 but does not limit below 0; the callers do that. With gamma 0.5 a
    // value of 64 becomes 127, with gamma 4 a value of 128 becomes 16.
    static int Formula(int v, float gamma) {
        if (gamma != 1.0f)
            v = static_cast<int>(std::pow(v / 255.0, static_cast<double>(gamma)) * 255.0);
        return std::min(v, 255);
    }

    // Each weighted channel is truncated on its own before the three are summed. White at
    // brightness 2 gives 300 + 153 + 56 = 509, so the sum can lie past the end of mCurve, and
    // Curve has to deal with that.
    void Build(float brightness, float gamma) {
        const double b = brightness;
        for (int c = 0; c < 256; ++c) {
            mGreen[c] = static_cast<int>(0.59 * c * b);
            mRed[c] = static_cast<int>(0.3 * c * b);
            mBlue[c] = static_cast<int>(0.11 * c * b);
            mCurve[c] = static_cast<std::uint8_t>(std::max(0, Formula(c, gamma)));
        }
        mBrightness = brightness;
        mGamma = gamma;
        mReady = true;
    }

    std::uint32_t Curve(int v) const {
        if (v >= 0 && v < 256)
            return mCurve[v];
        // Above full white a rising curve only goes further over and is
        // limited; anything else is worked out.
        if (v > 255 && mGamma > 0.0f)
            return 255;
        return static_cast<std::uint32_t>(std::max(0, Formula(v, mGamma)));
    }
};

// The pale and the dark copy alternate: one table each.
const GreyTables& GetGreyTables(float brightness, float gamma) {
    // Two slots, refilled in turn. A returned reference keeps its settings only until its slot is
    // rebuilt, so a third pair of settings in regular use would cause rebuilding again and again.
    static GreyTables tables[2];
    static int next = 0;
    for (const GreyTables& each : tables)
        if (each.mReady && each.mBrightness == brightness && each.mGamma == gamma)
            return each;
    GreyTables& slot = tables[next];
    next = 1 - next;
    slot.Build(brightness, gamma);
    return slot;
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
    // With a budget of 0.3 the progress goes 0.3, 0.6, 0.9 and then 1; that last step costs about
    // 0.1 and the other 0.2 is returned for the next copy.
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
    // Both ends are truncated from the same product, so a slice starts at the pixel where the one
    // before it stopped. For 10000 pixels, 0.25 to 0.5 covers 2500 up to 4999.
    const int first = std::max(0, static_cast<int>(from * n));
    const int last = std::min(count, static_cast<int>(n * to));
    if (first >= last)
        return;
    const GreyTables& tables = GetGreyTables(brightness, gamma);
    const std::uint32_t* in = memory->GetBits();
    std::uint32_t* out = dest->GetBits();
    for (int i = first; i < last; ++i) {
        const std::uint32_t pixel = in[i];
        const int v = tables.mGreen[(pixel >> 8) & 0xFF] + tables.mRed[(pixel >> 16) & 0xFF] + tables.mBlue[pixel & 0xFF];
        const std::uint32_t grey = tables.Curve(v);
        // Alpha is carried over unchanged, so the grey copy keeps the outline of the source.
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
    // The dark copy gets only what the pale one left. With the pale copy at 0.9 and a budget of
    // 0.25, about 0.15 goes into the dark one.
    if (!(budget > 0.0f))
        return budget;
    return AdvanceGreyCopy(source, mDarkImage, mDarkProgress, 1.1f, 4.0f, budget);
}

void QuestObject::FreeGreyImages() {
    delete mPaleImage;
    delete mDarkImage;
    mPaleImage = nullptr;
    mDarkImage = nullptr;
    // Progress left at 1 would make AdvanceGreyCopy return at once, and the deleted copies would
    // not be built again.
    mPaleProgress = 0.0f;
    mDarkProgress = 0.0f;
}

void QuestObject::TranslateToRelic(Graphics* g) {
    Image* image = GetImageById(mInfo.mImageId);
    if (image == nullptr)
        return;
    const int k = ArtHeight();
    // The centre is scaled from a design height of 1200 to the art height, then half the image
    // size is taken off to reach the corner. A y of 50 less an image offset of 0 is 25 pixels at
    // an art height of 600.
    g->Translate((mInfo.mOffsetA.mX - GetImageOffsetXById(mInfo.mImageId)) * k / 1200 - image->GetWidth() / 2,
                 (mInfo.mOffsetA.mY - GetImageOffsetYById(mInfo.mImageId)) * k / 1200 - image->GetHeight() / 2);
}

// The first two flags choose the groups, the last two the kinds, and only what both select is
// deleted. (true, false, true, false) removes the transient streamers and leaves every border.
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
    // A ghost starts revealing at a count of 4, so asking at 3 lets the copies be built before the
    // sequence needs them.
    return mState == kRevealing || mState == kRevealed || (mState == kGhost && mDoneCount == 3);
}

// Every condition can veto the glow: a busy current relic, an announcement, the slide at 0.5 or
// more, the unlock dialog, a board in play, all quests done, or a missing or disabled button.
// mCurrentRelic must be a valid index, as it is used unchecked.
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
