#pragma once

// Writes four-byte-cell tracker modules (the 31-sample ".mod" layout): 8-bit
// signed samples, patterns of 64 rows, an order list of up to 128 entries and
// 1 to 32 channels. The game's music and the music tests are made with it.

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv {

struct ModuleCell {
    // 0 is C in the lowest of the three octaves, 35 the B of the highest; -1 none.
    int mNote = -1;
    // 1-based sample number; 0 keeps the channel's sample.
    int mSample = 0;
    int mEffect = 0;
    int mParam = 0;
};

class ModuleWriter {
public:
    static constexpr int kRows = 64;
    static constexpr int kMaxChannels = 32;
    static constexpr int kMaxSamples = 31;
    static constexpr int kMaxOrders = 128;
    static constexpr int kMaxPatterns = 128;
    static constexpr int kNoteCount = 36;

    // Effects used by the generators.
    static constexpr int kEffectSetVolume = 0xC;
    static constexpr int kEffectPatternBreak = 0xD;
    // Parameters below 0x20 set ticks per row, others beats per minute.
    static constexpr int kEffectSetSpeed = 0xF;

    // Channels outside 1..32 make Build fail.
    explicit ModuleWriter(int channels);

    void SetTitle(const std::string& title);
    // Returns the sample's 1-based number, or 0 when the table is full or the
    // data is longer than the format holds. Odd lengths are padded with a zero
    // byte; a loop length of 0 means no loop. Volume 0..64.
    int AddSample(const std::string& name, std::vector<int8_t> data, int volume, int loopStart = 0,
                  int loopLength = 0);
    // An empty pattern; returns its index, or -1 when the table is full.
    int AddPattern();
    // False outside the pattern, row, channel or value ranges.
    bool SetCell(int pattern, int row, int channel, const ModuleCell& cell);
    // False when the order list is full or the pattern does not exist.
    bool AddOrder(int pattern);

    int GetChannelCount() const { return mChannels; }

    // Empty when the module cannot be written: bad channel count or no order.
    std::vector<uint8_t> Build() const;
    // Written to a temporary file beside the path, then renamed over it.
    bool WriteFile(const std::string& path) const;

private:
    struct Sample {
        std::string mName;
        std::vector<int8_t> mData;
        int mVolume = 64;
        int mLoopStart = 0;
        int mLoopLength = 0;
    };

    int mChannels;
    std::string mTitle;
    std::vector<Sample> mSamples;
    std::vector<std::vector<ModuleCell>> mPatterns;
    std::vector<uint8_t> mOrders;
};

// One period of a square wave, the given number of bytes long, at full level.
std::vector<int8_t> MakeSquareCycle(int length, int amplitude = 100);

} // namespace Gliv
