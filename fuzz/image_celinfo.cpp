/*
 * Builds an animation from arbitrary delays, frame maps and grid sizes, lets Compute settle it,
 * and checks that the result is consistent. The finished AnimInfo then moves into an Image, which
 * is asked for cels and rectangles at edge times and at times taken from the remaining input.
 * Last, a copied image and one given only the attributes must agree with the source.
 */
#include "graphics/Image.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

using Gliv::AnimInfo;
using Gliv::Image;

namespace {

// The resource layer checks the cel grid against the image before it gets
// here; no image side is longer than this.
constexpr int kMaxGrid = 16384;
constexpr int kMaxListLength = 256;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Map entries are arbitrary integers, even negative ones, so with a map the cel need only be one
// of them; without one it must lie in 0 to mNumCels - 1.
void CheckCel(const AnimInfo& anim, int cel)
{
    if (anim.mFrameMap.empty())
        Check(cel >= 0 && cel < anim.mNumCels);
    else
        Check(std::find(anim.mFrameMap.begin(), anim.mFrameMap.end(), cel) != anim.mFrameMap.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);

    Image image;
    image.mWidth = in.ConsumeIntegral<int>();
    image.mHeight = in.ConsumeIntegral<int>();
    image.mNumRows = in.ConsumeIntegralInRange<int>(-2, kMaxGrid);
    image.mNumCols = in.ConsumeIntegralInRange<int>(-2, kMaxGrid);

    auto anim = std::make_unique<AnimInfo>();
    anim->mAnimType = in.ConsumeIntegralInRange<int>(0, 3);
    anim->mFrameDelay = in.ConsumeIntegral<int>();
    const int beginDelay = in.ConsumeIntegral<int>();
    const int endDelay = in.ConsumeIntegral<int>();
    const int delayCount = in.ConsumeIntegralInRange<int>(0, kMaxListLength);
    for (int i = 0; i < delayCount; ++i)
        anim->mPerFrameDelay.push_back(in.ConsumeIntegral<int>());
    const int mapCount = in.ConsumeIntegralInRange<int>(0, kMaxListLength);
    for (int i = 0; i < mapCount; ++i)
        anim->mFrameMap.push_back(in.ConsumeIntegral<int>());
    // The index may be -1 or lie past the list: with no delays read, 256 is still possible.
    if (in.ConsumeBool())
        anim->SetPerFrameDelay(in.ConsumeIntegralInRange<int>(-1, kMaxListLength), in.ConsumeIntegral<int>());

    // Both grid sides can be as low as -2, so the count passed in may be below 1, yet at least one
    // cel must come out.
    anim->Compute(std::max(image.mNumRows, image.mNumCols), beginDelay, endDelay);
    Check(anim->mNumCels >= 1 && anim->mFrameDelay >= 1 && anim->mTotalAnimTime >= 1);
    Check(anim->mFrameMap.empty() || anim->mFrameMap.size() == static_cast<size_t>(anim->mNumCels));
    Check(anim->mPerFrameDelay.empty() || anim->mPerFrameDelay.size() == static_cast<size_t>(anim->mNumCels));
    for (int delay : anim->mPerFrameDelay)
        Check(delay >= 1);
    image.mAnimInfo = std::move(anim);
    // Moving the pointer leaves the object where it was; this reference reads it through its new
    // owner.
    const AnimInfo& info = *image.mAnimInfo;

    Check(image.GetCelCount() >= 1);
    // The total and the total less one sit on either side of the cycle's end; the total is at
    // least 1, so the subtraction cannot overflow.
    const int fixedTimes[] = {0, 1, -1, INT_MAX, INT_MIN, info.mTotalAnimTime, info.mTotalAnimTime - 1};
    for (int time : fixedTimes) {
        CheckCel(info, image.GetAnimCel(time));
        image.GetAnimCelRect(time);
        image.GetCelRect(image.GetAnimCel(time));
    }
    // Each pass uses up four bytes, so the loop ends with the input.
    while (in.remaining_bytes() >= sizeof(int)) {
        const int time = in.ConsumeIntegral<int>();
        const int cel = image.GetAnimCel(time);
        CheckCel(info, cel);
        image.GetAnimCelRect(time);
        image.GetCelRect(cel);
        // Here the time also serves as a raw argument, unrelated to the cel.
        image.GetCelRect(time, cel);
    }

    const Image copy(image);
    Check(copy.mAnimInfo && copy.mAnimInfo->mFrameMap == info.mFrameMap &&
          copy.mAnimInfo->mTotalAnimTime == info.mTotalAnimTime);
    Image target;
    target.CopyAttributes(&image);
    Check(target.GetAnimCel(info.mTotalAnimTime / 2) == image.GetAnimCel(info.mTotalAnimTime / 2));
    return 0;
}
