#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace Gliv::Testing {

// A destination of width x height pixels of type Word inside a band of guard
// pixels on every side; pitch may carry extra bytes the fillers must cut away.
template <typename Word>
class BasicGuardedCanvas {
public:
    static constexpr int kSize = static_cast<int>(sizeof(Word));

    BasicGuardedCanvas(int width, int height, int guard, int extraPitchBytes = 0)
        : mWidth(width), mHeight(height), mGuard(guard),
          mPitch((width + 2 * guard) * kSize + extraPitchBytes), mRowStep(mPitch / kSize * kSize),
          mWords(static_cast<std::size_t>(mRowStep / kSize) * (height + 2 * guard))
    {
    }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Pitch() const { return mPitch; }
    void* Origin() { return &mWords[Index(0, 0)]; }

    // x and y may lie in the guard band.
    Word At(int x, int y) const { return mWords[Index(x, y)]; }
    Word& At(int x, int y) { return mWords[Index(x, y)]; }

    void Fill(Word word) { std::fill(mWords.begin(), mWords.end(), word); }
    void FillRandom(std::mt19937& random)
    {
        for (Word& word : mWords)
            word = static_cast<Word>(random());
    }

    // Every word of the buffer, guard band and pitch padding included.
    const std::vector<Word>& Words() const { return mWords; }

    // The pixels of the canvas proper, row after row.
    std::vector<std::uint32_t> Pixels() const
    {
        std::vector<std::uint32_t> pixels;
        pixels.reserve(static_cast<std::size_t>(mWidth) * mHeight);
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }

    // Counts the words that differ from before outside the rectangle
    // [left, right) x [top, bottom) of canvas coordinates.
    int CountChangedOutside(const std::vector<Word>& before, int left, int top, int right, int bottom) const
    {
        int changed = 0;
        const int rowWords = mRowStep / kSize;
        for (std::size_t i = 0; i < mWords.size(); ++i) {
            const int x = static_cast<int>(i % rowWords) - mGuard;
            const int y = static_cast<int>(i / rowWords) - mGuard;
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            if (!inside && mWords[i] != before[i])
                ++changed;
        }
        return changed;
    }

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y + mGuard) * (mRowStep / kSize) + static_cast<std::size_t>(x + mGuard);
    }

    int mWidth;
    int mHeight;
    int mGuard;
    int mPitch;
    int mRowStep;
    std::vector<Word> mWords;
};

using GuardedCanvas = BasicGuardedCanvas<std::uint32_t>;
using GuardedCanvas16 = BasicGuardedCanvas<std::uint16_t>;

} // namespace Gliv::Testing
