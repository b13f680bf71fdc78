#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Gliv {

// MT19937 generator with 31-bit outputs; its state travels in saves as a
// 2500-byte binary string (little-endian index, then the 624 words).
class MersenneTwister {
public:
    static constexpr int kStateWords = 624;
    static constexpr size_t kStateBytes = 4 + 4 * kStateWords;
    static constexpr unsigned kDefaultSeed = 4357;

    MersenneTwister();
    explicit MersenneTwister(unsigned seed);
    // Restores the words of a state string but always regenerates before the
    // first draw, so it does not continue the saved sequence (SetState does).
    explicit MersenneTwister(const std::string& state);

    // Seed 0 means the default seed.
    void Seed(unsigned seed);

    // 0 .. 0x7FFFFFFF: the standard MT19937 output with bit 31 cleared.
    uint32_t Next();
    // Next() % range; range must be at least 1.
    uint32_t Next(unsigned range);
    // 0 .. range, both ends reachable.
    float NextFloat(float range);

    std::string GetState() const;
    // A string of the wrong length re-seeds with the default seed and returns
    // false. A string whose index no generator can hold is refused: the state
    // is kept and the result is false.
    bool SetState(const std::string& state);

    // Opens (false) or closes (true) a region in which random draws are not
    // expected; regions nest. Purely a marker: draws never consult it.
    static void SetRandomAllowed(bool allowed);
    static bool IsRandomAllowed();

private:
    void Regenerate();

    uint32_t mState[kStateWords];
    int mIndex;
};

} // namespace Gliv
