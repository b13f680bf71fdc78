/*
 * Works out which cel of an image to show at a given time and where it lies in the image. AnimInfo
 * is filled in first, then Compute settles its delays, frame map and cycle length, and GetCel
 * turns a time into a cel using them. Image turns cels into rectangles from its grid, widening
 * products to 64 bits and clamping them so that large values do not wrap.
 */
#include "graphics/Image.h"

#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <climits>

namespace Gliv {

namespace {

int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Cel grids come from resource attributes; a count below one means one.
int AtLeastOne(int count)
{
    return count < 1 ? 1 : count;
}

} // namespace

// Gaps are filled with 0, which Compute later replaces by mFrameDelay.
void AnimInfo::SetPerFrameDelay(int frame, int delay)
{
    if (frame < 0)
        return;
    const size_t index = static_cast<size_t>(frame);
    if (index >= mPerFrameDelay.size())
        mPerFrameDelay.resize(index + 1, 0);
    mPerFrameDelay[index] = delay;
}

void AnimInfo::Compute(int numCels, int beginFrameTime, int endFrameTime)
{
    mNumCels = numCels > 0 ? numCels : 1;
    if (mFrameDelay <= 0)
        mFrameDelay = 1;

    // Runs up and back without repeating either end: four cels give 0 1 2 3 2 1. From here on
    // mNumCels counts frames of the map, not cels.
    if (mAnimType == AnimType_PingPong && mNumCels > 1) {
        mFrameMap.clear();
        mFrameMap.reserve(2 * static_cast<size_t>(mNumCels) - 2);
        for (int i = 0; i < mNumCels; ++i)
            mFrameMap.push_back(i);
        for (int i = mNumCels - 2; i >= 1; --i)
            mFrameMap.push_back(i);
    }
    if (!mFrameMap.empty())
        mNumCels = ClampToInt(static_cast<long long>(mFrameMap.size()));
    const size_t numCelsSize = static_cast<size_t>(mNumCels);

    if (beginFrameTime > 0) {
        if (mPerFrameDelay.empty())
            mPerFrameDelay.resize(1, 0);
        mPerFrameDelay[0] = beginFrameTime;
    }
    // Written after the first frame's time, so with a single frame this one wins.
    if (endFrameTime > 0) {
        if (mPerFrameDelay.size() < numCelsSize)
            mPerFrameDelay.resize(numCelsSize, 0);
        mPerFrameDelay[numCelsSize - 1] = endFrameTime;
    }

    // Delays come from resource files: sum wide so a long animation cannot
    // wrap to a zero or negative cycle.
    if (mPerFrameDelay.empty()) {
        mTotalAnimTime = ClampToInt(static_cast<long long>(mFrameDelay) * mNumCels);
    } else {
        // Fits the list to one delay per frame. With mFrameDelay 10, four frames and a begin time
        // of 50, the cycle is 50 + 10 + 10 + 10 = 80.
        mPerFrameDelay.resize(numCelsSize, 0);
        long long total = 0;
        for (int& delay : mPerFrameDelay) {
            if (delay <= 0)
                delay = mFrameDelay;
            total += delay;
        }
        mTotalAnimTime = ClampToInt(total);
    }

    if (!mFrameMap.empty())
        mFrameMap.resize(numCelsSize);
}

// Subtracts delays until the time runs out: with delays 50, 10, 10, time 55 leaves 5, then -5,
// which is frame 1. Times past the end give the last frame.
int AnimInfo::GetPerFrameCel(int time) const
{
    if (mNumCels <= 0)
        return mNumCels - 1;
    const int frames = std::min(mNumCels, static_cast<int>(mPerFrameDelay.size()));
    if (frames == 0)
        return mNumCels - 1;
    int frame = 0;
    int t = time - mPerFrameDelay[0];
    while (t >= 0) {
        ++frame;
        if (frame >= frames)
            return mNumCels - 1;
        t -= mPerFrameDelay[static_cast<size_t>(frame)];
    }
    return frame;
}

int AnimInfo::GetCel(int time) const
{
    int frame;
    // A one-shot animation holds its last frame once its time is up.
    if (mAnimType == AnimType_Once && time >= mTotalAnimTime) {
        if (!mFrameMap.empty())
            return mFrameMap.back();
        frame = mNumCels - 1;
    } else if (mTotalAnimTime <= 0 || mNumCels <= 0 || mFrameDelay <= 0) {
        // Not computed yet.
        frame = 0;
    } else {
        // Times before the start wrap into the cycle like later ones, so the
        // frame stays within the map.
        int t = time % mTotalAnimTime;
        // The remainder keeps the sign of the time: in a cycle of 80, -10 becomes 70.
        if (t < 0)
            t += mTotalAnimTime;
        if (mPerFrameDelay.empty())
            frame = (t / mFrameDelay) % mNumCels;
        else
            frame = GetPerFrameCel(t);
    }
    // Frames outside the map are returned unmapped, which also covers an empty map.
    if (frame >= 0 && static_cast<size_t>(frame) < mFrameMap.size())
        return mFrameMap[static_cast<size_t>(frame)];
    return frame;
}

Image::Image() = default;

Image::Image(const Image& other)
    : mFlags(other.mFlags),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimInfo(other.mAnimInfo ? std::make_unique<AnimInfo>(*other.mAnimInfo) : nullptr)
{
}

Image::~Image() = default;

MemoryImage* Image::AsMemoryImage()
{
    return nullptr;
}

int Image::GetCelWidth() const
{
    // Division rounds down, so 100 pixels in 3 columns give cels of 33 and the last pixel belongs
    // to none.
    return mWidth / AtLeastOne(mNumCols);
}

int Image::GetCelHeight() const
{
    return mHeight / AtLeastOne(mNumRows);
}

int Image::GetCelCount() const
{
    return ClampToInt(static_cast<long long>(AtLeastOne(mNumRows)) * AtLeastOne(mNumCols));
}

TRect<int> Image::GetCelRect(int column, int row) const
{
    const int celWidth = GetCelWidth();
    const int celHeight = GetCelHeight();
    return TRect<int>(ClampToInt(static_cast<long long>(column) * celWidth),
                      ClampToInt(static_cast<long long>(row) * celHeight), celWidth, celHeight);
}

TRect<int> Image::GetCelRect(int cel) const
{
    const int cols = AtLeastOne(mNumCols);
    // With 4 columns, cel 5 is column 1 of row 1.
    return GetCelRect(cel % cols, cel / cols);
}

int Image::GetAnimCel(int time) const
{
    return mAnimInfo ? mAnimInfo->GetCel(time) : 0;
}

TRect<int> Image::GetAnimCelRect(int time) const
{
    const long long cel = GetAnimCel(time);
    if (mNumCols < 2) {
        const int celHeight = GetCelHeight();
        return TRect<int>(0, ClampToInt(cel * celHeight), mWidth, celHeight);
    }
    const int celWidth = GetCelWidth();
    // The row count is ignored here: cel 3 at a cel width of 64 starts at x 192 and spans the full
    // height.
    return TRect<int>(ClampToInt(cel * celWidth), 0, celWidth, mHeight);
}

void Image::CopyAttributes(Image* from)
{
    mNumCols = from->mNumCols;
    mNumRows = from->mNumRows;
    // The animation is cloned, so later changes to one image's timing do not reach the other.
    mAnimInfo = from->mAnimInfo ? std::make_unique<AnimInfo>(*from->mAnimInfo) : nullptr;
}

void Image::CreateRenderData()
{
    // Does nothing unless this is a memory image and the application, driver and 3D device all
    // exist.
    MemoryImage* memoryImage = AsMemoryImage();
    if (!memoryImage || !gGraphicsApp)
        return;
    IGraphicsDriver* driver = gGraphicsApp->GetGraphicsDriver();
    if (!driver)
        return;
    if (RenderDevice3D* device = driver->GetRenderDevice3D())
        device->CreateImageRenderData(memoryImage);
}

} // namespace Gliv
