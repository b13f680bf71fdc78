#include "game/effects/GoldifyEffect.h"

#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Gliv {

namespace {

// The flash: it rises to 0.75 at once and dies away over 50 ticks.
constexpr const char* kFadeCurve = "b;0,0.75,0.02,1,~###  f~####~###       ;#@U3";
constexpr float kPeriodSpread[4] = {24, 10, 20, 5};

MemoryImage* CellImage(int id) {
    Image* image = GetImageById(id);
    return image != nullptr ? image->AsMemoryImage() : nullptr;
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

std::uint32_t Pack(int red, int green, int blue) {
    return 0xFF000000u | static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue);
}

// How far a pixel at step v (0..255) of its change has gone: f = v / 255,
// the pull towards red-orange at the front (f below 0.4) and the mix
// towards the target, f to the power 0.75. The steps are whole numbers, so
// the table holds every value the repaint needs.
struct ChangeStep {
    float glow = 0;
    float mix = 0;
};

const std::array<ChangeStep, 256>& ChangeSteps() {
    static const std::array<ChangeStep, 256> steps = [] {
        std::array<ChangeStep, 256> table;
        for (size_t v = 0; v < table.size(); ++v) {
            const float f = static_cast<float>(v) / 255.0f;
            table[v].glow = f < 0.4f ? (0.4f - f) / 0.4f : 0.0f;
            table[v].mix = std::pow(f, 0.75f);
        }
        return table;
    }();
    return steps;
}

// The pixel between source and target at one step of its change.
std::uint32_t Blend(std::uint32_t source, std::uint32_t target, const ChangeStep& step) {
    float red = static_cast<float>(Channel(source, 16));
    float green = static_cast<float>(Channel(source, 8));
    float blue = static_cast<float>(Channel(source, 0));
    if (step.glow > 0) {
        const float g = step.glow;
        red = std::trunc(red * (1 - g) + 195 * g);
        green = std::trunc(green * (1 - g) + 42 * g);
        blue = std::trunc(blue * (1 - g) + 12 * g);
    }
    const float h = step.mix;
    return Pack(static_cast<int>(red * (1 - h) + static_cast<float>(Channel(target, 16)) * h),
                static_cast<int>(green * (1 - h) + static_cast<float>(Channel(target, 8)) * h),
                static_cast<int>(blue * (1 - h) + static_cast<float>(Channel(target, 0)) * h));
}

} // namespace

GoldifyEffect::GoldifyEffect(int mode) : Effect(TYPE_CUSTOM), mMode(mode) {
    // The manager's alpha fade must not end it: its own flash curve does.
    mDAlpha = 0;
}

GoldifyEffect::~GoldifyEffect() { delete mWorkImage; }

void GoldifyEffect::Init() {
    mStartTick = mFXManager != nullptr ? mFXManager->mUpdateCnt : 0;

    MemoryImage* gold = CellImage(IMAGE_QUEST_LEAD2GOLD_GOLD);
    MemoryImage* lead = CellImage(IMAGE_QUEST_LEAD2GOLD_LEAD);
    if (gold == nullptr || lead == nullptr) {
        mDeleteMe = true;
        return;
    }
    delete mWorkImage;
    mWorkImage = new MemoryImage();
    mWorkImage->Create(gold->GetWidth(), gold->GetHeight());
    mWorkImage->SetImageMode(false, false);
    // The lead picture is opaque, so drawing it in is a copy of what fits.
    std::uint32_t* work = mWorkImage->GetBits();
    const std::uint32_t* leadBits = lead->GetBits();
    const int rows = std::min(mWorkImage->GetHeight(), lead->GetHeight());
    const int cols = std::min(mWorkImage->GetWidth(), lead->GetWidth());
    for (int i = 0; i < rows; ++i)
        std::copy_n(leadBits + static_cast<std::ptrdiff_t>(i) * lead->GetWidth(), cols,
                    work + static_cast<std::ptrdiff_t>(i) * mWorkImage->GetWidth());
    mWorkImage->BitsChanged();

    if (mFXManager != nullptr)
        mFade.mUpdateCountSource = &mFXManager->mUpdateCnt;
    mFade.SetCurve(kFadeCurve);

    // Four sine periods of random sign and length; the draw order of rand()
    // is part of the pattern.
    float periods[4];
    for (int k = 0; k < 4; ++k) {
        const int sign = std::rand();
        const int spread = std::rand();
        periods[k] = static_cast<float>(sign % 2 != 0 ? -12 : 12) +
                     static_cast<float>(spread % 1000000) / 1000000.0f * kPeriodSpread[k];
        // Only an exact cancellation gives 0, which would make the wave
        // undefined; such a period keeps its base length.
        if (periods[k] == 0)
            periods[k] = 12;
    }
    for (int i = 0; i < kPlasmaSize; ++i) {
        for (int j = 0; j < kPlasmaSize; ++j) {
            const double wave = std::sin(static_cast<float>(i) / periods[0]) +
                                std::sin(static_cast<float>(j) / periods[1]) +
                                std::sin(static_cast<float>(i + j) / periods[2]) +
                                std::sin(std::sqrt(static_cast<double>(i * i + j * j)) / periods[3]);
            mPlasma[i][j] = static_cast<int>(128 * wave + 512) / 4;
        }
    }
}

bool GoldifyEffect::Repaint() {
    if (mWorkImage == nullptr || mFXManager == nullptr)
        return false;
    MemoryImage* source = CellImage(mMode == 0 ? IMAGE_QUEST_LEAD2GOLD_BLACK : IMAGE_QUEST_LEAD2GOLD_LEAD);
    MemoryImage* target = CellImage(mMode == 0 ? IMAGE_QUEST_LEAD2GOLD_LEAD : IMAGE_QUEST_LEAD2GOLD_GOLD);
    if (source == nullptr || target == nullptr)
        return false;

    // Every picture is read only where all three exist and the plasma has a
    // value: a cell picture of another size is cut, never overrun.
    const int width = mWorkImage->GetWidth();
    const int rows = std::min({mWorkImage->GetHeight(), source->GetHeight(), target->GetHeight(), kPlasmaSize});
    const int cols = std::min({width, source->GetWidth(), target->GetWidth(), kPlasmaSize});
    std::uint32_t* work = mWorkImage->GetBits();
    const std::uint32_t* from = source->GetBits();
    const std::uint32_t* to = target->GetBits();
    const int sourceWidth = source->GetWidth();
    const int targetWidth = target->GetWidth();

    const int base = static_cast<int>((mFXManager->mUpdateCnt - mStartTick) * 12.0 - 255.0);
    const std::array<ChangeStep, 256>& steps = ChangeSteps();
    for (int i = 0; i < rows; ++i) {
        std::uint32_t* out = work + static_cast<std::ptrdiff_t>(i) * width;
        const std::uint32_t* src = from + static_cast<std::ptrdiff_t>(i) * sourceWidth;
        const std::uint32_t* dst = to + static_cast<std::ptrdiff_t>(i) * targetWidth;
        for (int j = 0; j < cols; ++j) {
            // Not begun below 0, final above 255.
            const int v = base + mPlasma[i][j];
            if (v > 255)
                out[j] = dst[j];
            else if (v >= 0)
                out[j] = Blend(src[j], dst[j], steps[static_cast<size_t>(v)]);
        }
    }
    mWorkImage->BitsChanged();
    return true;
}

void GoldifyEffect::Draw(Graphics* g) {
    if (mFade.HasReachedEnd() || !Repaint()) {
        mDeleteMe = true;
        return;
    }
    const float s = GetEffectArtScale();
    const int x = static_cast<int>(s * mX);
    const int y = static_cast<int>(s * mY);
    g->DrawImage(mWorkImage, x, y);

    g->SetDrawMode(1);
    g->SetColor(Color::WhiteWithAlpha(static_cast<float>(mFade.GetOutValue())));
    g->SetColorizeImages(true);
    g->DrawImage(mWorkImage, x, y);
    g->SetColorizeImages(false);
    g->SetColor(Color::White);
    g->SetDrawMode(0);
}

} // namespace Gliv
