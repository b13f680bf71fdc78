/*
 * Collects samples, patterns and an order list and lays them out as a tracker module in the MOD
 * format. The calls build on one another: samples and patterns must exist before SetCell may refer
 * to them, and a pattern before AddOrder may list it. These checks on entry let Build pack the
 * values without checking again. Build assembles the bytes in memory, and WriteFile puts them on
 * disk through a temporary file.
 */
#include "tools/modules/ModuleWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace Gliv {

namespace {

// Amiga periods of the three octaves, finetune 0.
constexpr uint16_t kPeriods[ModuleWriter::kNoteCount] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// Lengths are stored as a 16-bit count of two-byte words, which gives 131070 bytes at most.
constexpr size_t kMaxSampleBytes = 0xFFFF * 2;

void PutBigEndian16(std::vector<uint8_t>* out, unsigned value) {
    out->push_back(static_cast<uint8_t>(value >> 8));
    out->push_back(static_cast<uint8_t>(value));
}

// Fills exactly width bytes: longer text is cut, shorter text is padded with zeros. Text that
// fills the field has no terminator.
void PutText(std::vector<uint8_t>* out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out->push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// The tag must come to four characters: 4 gives M.K., 8 gives 8CHN and 16 gives 16CH, so the
// suffix loses a letter once the number has two digits.
std::string ChannelTag(int channels) {
    if (channels == 4)
        return "M.K.";
    char tag[16];
    if (channels < 10)
        std::snprintf(tag, sizeof tag, "%dCHN", channels);
    else
        std::snprintf(tag, sizeof tag, "%dCH", channels);
    return tag;
}

} // namespace

ModuleWriter::ModuleWriter(int channels) : mChannels(channels) {}

void ModuleWriter::SetTitle(const std::string& title) {
    mTitle = title;
}

// Returns the sample's number counted from 1, the value a cell uses; 0 means it was refused.
int ModuleWriter::AddSample(const std::string& name, std::vector<int8_t> data, int volume, int loopStart,
                            int loopLength) {
    if (mSamples.size() >= kMaxSamples || data.size() > kMaxSampleBytes)
        return 0;
    // Padded to a whole number of words before the loop is fitted. The limit is even, so the extra
    // byte cannot exceed it.
    if (data.size() % 2 != 0)
        data.push_back(0);
    Sample sample;
    sample.mName = name;
    sample.mVolume = std::clamp(volume, 0, 64);
    const int size = static_cast<int>(data.size());
    // Loop bounds are cut to the data and rounded down to even bytes. With 100 bytes, a start of
    // 91 and a length of 20 become 90 and 10.
    sample.mLoopStart = std::clamp(loopStart, 0, size) & ~1;
    sample.mLoopLength = std::clamp(loopLength, 0, size - sample.mLoopStart) & ~1;
    sample.mData = std::move(data);
    mSamples.push_back(std::move(sample));
    return static_cast<int>(mSamples.size());
}

// Returns the index from 0, or -1 when refused. The constructor accepts any channel count, so it
// is checked here before it sizes the pattern.
int ModuleWriter::AddPattern() {
    if (mPatterns.size() >= kMaxPatterns || mChannels < 1 || mChannels > kMaxChannels)
        return -1;
    mPatterns.emplace_back(static_cast<size_t>(kRows * mChannels));
    return static_cast<int>(mPatterns.size()) - 1;
}

bool ModuleWriter::SetCell(int pattern, int row, int channel, const ModuleCell& cell) {
    if (pattern < 0 || pattern >= static_cast<int>(mPatterns.size()) || row < 0 || row >= kRows || channel < 0 ||
        channel >= mChannels)
        return false;
    // A note of -1 and a sample of 0 mean none. The upper bounds keep the effect in 4 bits, the
    // parameter in 8 and the note inside kPeriods.
    if (cell.mNote < -1 || cell.mNote >= kNoteCount || cell.mSample < 0 ||
        cell.mSample > static_cast<int>(mSamples.size()) || cell.mEffect < 0 || cell.mEffect > 0xF ||
        cell.mParam < 0 || cell.mParam > 0xFF)
        return false;
    // Cells are stored row by row: with 4 channels, row 2 and channel 1 is cell 9.
    mPatterns[static_cast<size_t>(pattern)][static_cast<size_t>(row * mChannels + channel)] = cell;
    return true;
}

bool ModuleWriter::AddOrder(int pattern) {
    if (mOrders.size() >= kMaxOrders || pattern < 0 || pattern >= static_cast<int>(mPatterns.size()))
        return false;
    mOrders.push_back(static_cast<uint8_t>(pattern));
    return true;
}

// Returns an empty vector when the channel count is out of range or no order was added; WriteFile
// takes that as failure.
std::vector<uint8_t> ModuleWriter::Build() const {
    if (mChannels < 1 || mChannels > kMaxChannels || mOrders.empty())
        return {};
    std::vector<uint8_t> out;
    PutText(&out, mTitle, 20);
    for (int i = 0; i < kMaxSamples; ++i) {
        if (i < static_cast<int>(mSamples.size())) {
            const Sample& sample = mSamples[static_cast<size_t>(i)];
            PutText(&out, sample.mName, 22);
            // Length, loop start and loop length are halved because the header counts words. The
            // values are even by now, so nothing is lost.
            PutBigEndian16(&out, static_cast<unsigned>(sample.mData.size() / 2));
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(sample.mVolume));
            PutBigEndian16(&out, static_cast<unsigned>(sample.mLoopStart / 2));
            // A loop length of one word is the format's way of saying that the sample does not
            // loop.
            PutBigEndian16(&out, sample.mLoopLength > 0 ? static_cast<unsigned>(sample.mLoopLength / 2) : 1u);
        } else {
            // Unused slots still take their full 30 bytes, because what follows is found at a
            // fixed offset.
            PutText(&out, std::string(), 22);
            PutBigEndian16(&out, 0);
            out.push_back(0);
            out.push_back(0);
            PutBigEndian16(&out, 0);
            PutBigEndian16(&out, 1);
        }
    }
    out.push_back(static_cast<uint8_t>(mOrders.size()));
    out.push_back(127);
    for (int i = 0; i < kMaxOrders; ++i)
        out.push_back(i < static_cast<int>(mOrders.size()) ? mOrders[static_cast<size_t>(i)] : 0);
    PutText(&out, ChannelTag(mChannels), 4);

    // Every pattern up to the highest one the orders use is stored.
    const int patternCount = *std::max_element(mOrders.begin(), mOrders.end()) + 1;
    for (int p = 0; p < patternCount; ++p) {
        for (const ModuleCell& cell : mPatterns[static_cast<size_t>(p)]) {
            const unsigned period = cell.mNote >= 0 ? kPeriods[cell.mNote] : 0;
            const auto sample = static_cast<unsigned>(cell.mSample);
            // Four bytes hold a cell, with the sample number split around the 12-bit period.
            // Sample 17, note 12 (period 428, 0x1AC), effect 0xC and parameter 0x20 become 11 AC
            // 1C 20.
            out.push_back(static_cast<uint8_t>((sample & 0xF0) | (period >> 8)));
            out.push_back(static_cast<uint8_t>(period));
            out.push_back(static_cast<uint8_t>((sample & 0x0F) << 4 | static_cast<unsigned>(cell.mEffect)));
            out.push_back(static_cast<uint8_t>(cell.mParam));
        }
    }
    // The raw data follows in header order without separators; a reader finds the borders from the
    // lengths above.
    for (const Sample& sample : mSamples)
        for (int8_t value : sample.mData)
            out.push_back(static_cast<uint8_t>(value));
    return out;
}

bool ModuleWriter::WriteFile(const std::string& path) const {
    const std::vector<uint8_t> bytes = Build();
    if (bytes.empty())
        return false;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            // Failure removes the partial file and leaves the target as it was.
            std::remove(temporary.c_str());
            return false;
        }
    }
    // Runs after the inner scope has closed the stream, so the file is complete when it takes its
    // final name.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::vector<int8_t> MakeSquareCycle(int length, int amplitude) {
    // A negative length gives an empty cycle. For an odd length the low half is longer: 5 gives
    // two high and three low values.
    std::vector<int8_t> cycle(static_cast<size_t>(std::max(length, 0)));
    // Capped at 127 so that the negated level fits in int8_t as well.
    const auto level = static_cast<int8_t>(std::clamp(amplitude, 0, 127));
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = i < cycle.size() / 2 ? level : static_cast<int8_t>(-level);
    return cycle;
}

} // namespace Gliv
