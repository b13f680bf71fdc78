// Finding and decoding sound files, and the cache of decoded Ogg sounds.
// Fixtures are written by the tests, with libsndfile or byte by byte.

#include "audio/SoundLoader.h"
#include "audio/SoundSlot.h"
#include "foundation/DataFile.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using AudioHost::kFormatFlagIsFloat;
using AudioHost::kFormatFlagIsSignedInteger;
using AudioTest::ReadBytes;
using AudioTest::WriteBytes;
using AudioTest::WriteSoundFile;
using Bytes = std::vector<uint8_t>;

// Access and modification time get the same whole second with no microseconds, so the stamp a
// cache file should hold can be worked out exactly. A failed assertion returns only from this
// helper; the calling test runs on.
void SetFileTime(const std::string& path, time_t seconds) {
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

// Reads an unsigned little-endian number from its highest byte down: 44 AC 00 00 gives 0xAC44,
// which is 44100. Reading past the end makes at() throw, which fails the test.
uint64_t Little(const Bytes& bytes, size_t offset, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes.at(offset + i);
    return value;
}

// Unlike Little, this checks no bounds: offset plus size must lie inside bytes, which the cache
// test makes sure of by asserting the size first.
std::string Text(const Bytes& bytes, size_t offset, size_t size) {
    return std::string(bytes.begin() + static_cast<ptrdiff_t>(offset),
                       bytes.begin() + static_cast<ptrdiff_t>(offset + size));
}

// Copies the first buffer, where these tests expect all of a slot's samples. mBuffers must be set,
// so call it only after a load that succeeded.
Bytes SlotBytes(const SoundSlot& slot) {
    const AudioHost::SampleBuffer& buffer = slot.mBuffers->GetList().at(0);
    const auto* data = static_cast<const uint8_t*>(buffer.mData);
    return Bytes(data, data + buffer.mDataByteSize);
}

// The slot's samples as -1..1, for the sample formats the readers produce.
std::vector<float> SlotSamples(const SoundSlot& slot) {
    const Bytes bytes = SlotBytes(slot);
    const AudioHost::StreamFormat& format = slot.mSourceFormat;
    std::vector<float> samples;
    // Float is told by its flag, 8-bit by its width; whatever is left is taken as signed 16-bit
    // little-endian.
    if (format.mFormatFlags & kFormatFlagIsFloat) {
        samples.resize(bytes.size() / 4);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    } else if (format.mBitsPerChannel == 8) {
        // Unsigned bytes have their zero at 128, so 0 becomes -1 and 255 becomes 127/128.
        for (uint8_t byte : bytes)
            samples.push_back((byte - 128) / 128.0f);
    } else {
        // The two bytes are joined as an int and the cast brings back the sign: 00 80 is 0x8000,
        // so -32768 and then -1.0. The bound leaves out an odd last byte.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8) / 32768.0f);
    }
    return samples;
}

// Two channels differ, so a swap or a lost channel shows.
std::vector<float> TestSignal(int channels, int frames) {
    const std::vector<float> tone = AudioTest::Sine(441.0, frames);
    std::vector<float> samples;
    // Samples are interleaved, so 4410 stereo frames give 8820 values; the second channel is the
    // first one inverted at half its height.
    for (float sample : tone) {
        samples.push_back(sample);
        if (channels == 2)
            samples.push_back(-0.5f * sample);
    }
    return samples;
}

// Builds a big-endian AU file: the four magic bytes and five 32-bit words make the 24-byte header,
// whose first word gives 24 as the place where data starts. declaredSize is separate from
// data.size() so that a test can claim more bytes than there are. The rate is always 8000.
Bytes MakeAu(uint32_t encoding, uint32_t channels, const Bytes& data, uint32_t declaredSize) {
    Bytes out = {'.', 's', 'n', 'd'};
    for (uint32_t value : {24u, declaredSize, encoding, 8000u, channels}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The file object is gone when this returns, so the slot that the tests look at afterwards has to
// stand without it. The name passed along is what the reader records in mFileName.
bool ReadWavBytes(SoundSlot* slot, const Bytes& bytes) {
    MemoryDataFile file(bytes);
    return ReadWavSound(slot, &file, "memory.wav");
}

bool ReadAuBytes(SoundSlot* slot, const Bytes& bytes) {
    MemoryDataFile file(bytes);
    return ReadAuSound(slot, &file, "memory.au");
}

// GoogleTest builds a new fixture for each test. Data() gives paths where sources are looked for,
// Save() paths under which the cache is written.
class SoundLoading : public testing::Test {
protected:
    AudioTest::ScopedFolders mFolders;
};

// Each case writes a signal with libsndfile, loads it by a name without extension and compares
// format and samples. A flag of 0 stands for unsigned 8-bit data, and a tolerance of 0 selects the
// average error instead of the worst one. The 1/64 allowed for 8-bit files is two of their steps
// of 1/128.
TEST_F(SoundLoading, DecodesEachFileKind) {
    const struct {
        const char* label;
        int format;
        int channels;
        const char* extension;
        uint32_t bits;
        uint32_t flag;
        float tolerance;
    } cases[] = {
        {"8-bit mono WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, ".wav", 8, 0, 1.0f / 64},
        {"8-bit stereo WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, ".wav", 8, 0, 1.0f / 64},
        {"16-bit mono WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, ".wav", 16, kFormatFlagIsSignedInteger, 1e-4f},
        {"16-bit stereo WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, ".wav", 16, kFormatFlagIsSignedInteger, 1e-4f},
        {"mu-law AU", SF_FORMAT_AU | SF_FORMAT_ULAW, 1, ".au", 16, kFormatFlagIsSignedInteger, 0.02f},
        {"16-bit stereo CAF", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, ".caf", 16, kFormatFlagIsSignedInteger, 1e-4f},
        {"float CAF", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 1, ".caf", 32, kFormatFlagIsFloat, 1e-6f},
        {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, ".ogg", 16, kFormatFlagIsSignedInteger, 0.0f},
    };
    int index = 0;
    for (const auto& c : cases) {
        // The name uses a backslash while the file is written with a slash, so the loader's path
        // conversion is covered too. index moves on here, hence the index - 1 below: the first
        // case is kind0 in both. A number per case keeps the loader from finding the file of an
        // earlier one.
        const std::string name = "sounds\\kind" + std::to_string(index++);
        const std::vector<float> signal = TestSignal(c.channels, 4410);
        ASSERT_TRUE(WriteSoundFile(mFolders.Data("sounds/kind" + std::to_string(index - 1) + c.extension), c.format,
                                   c.channels, 44100, signal))
            << c.label;
        SoundSlot slot;
        ASSERT_TRUE(LoadSoundFromSources(&slot, name)) << c.label;
        EXPECT_EQ(slot.mFileName, name + c.extension) << c.label;
        EXPECT_EQ(slot.mSourceFormat.mSampleRate, 44100.0) << c.label;
        EXPECT_EQ(slot.mSourceFormat.mChannelsPerFrame, static_cast<uint32_t>(c.channels)) << c.label;
        EXPECT_EQ(slot.mSourceFormat.mBitsPerChannel, c.bits) << c.label;
        EXPECT_EQ(slot.mSourceFormat.mFormatFlags & (kFormatFlagIsSignedInteger | kFormatFlagIsFloat), c.flag)
            << c.label;
        const std::vector<float> decoded = SlotSamples(slot);
        // This has to stop the test, since the loop below indexes signal by the size of decoded.
        ASSERT_EQ(decoded.size(), signal.size()) << c.label;
        double squares = 0.0;
        float worst = 0.0f;
        for (size_t i = 0; i < decoded.size(); ++i) {
            squares += (decoded[i] - signal[i]) * (decoded[i] - signal[i]);
            worst = std::max(worst, std::fabs(decoded[i] - signal[i]));
        }
        // Vorbis is lossy and single samples may stray, so it is judged by its root mean square
        // error; the other kinds must hold at each sample.
        if (c.tolerance > 0.0f)
            EXPECT_LE(worst, c.tolerance) << c.label;
        else
            EXPECT_LE(std::sqrt(squares / decoded.size()), 0.02) << c.label;
    }
}

// Checks the cache byte by byte. A 36-byte RIFF and format header is followed by a "dep " chunk
// (name length, name, 8-byte source time), an "xor " chunk with a one-byte key, and the data. With
// the 16 characters of the source name, L is 16: the time lies at 62, the key at 78 and the
// samples from 87 on.
TEST_F(SoundLoading, CacheFileHoldsTheDecodedOggAsDescribed) {
    const std::string name = "sounds\\voice";
    const std::string source = name + ".ogg";
    const std::string oggPath = mFolders.Data("sounds/voice.ogg");
    ASSERT_TRUE(WriteSoundFile(oggPath, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, TestSignal(1, 2205)));
    // The time must be set before the load, because the loader copies it into the cache it writes.
    SetFileTime(oggPath, 1600000000);
    SoundSlot slot;
    ASSERT_TRUE(LoadSoundFromSources(&slot, name));
    ASSERT_EQ(slot.mFileName, source);

    const Bytes cache = ReadBytes(mFolders.Save("cached/sounds/voice.wav"));
    const Bytes samples = SlotBytes(slot);
    const size_t L = source.size();
    const size_t N = samples.size();
    // Later steps read at fixed offsets and through Text, which checks no bounds, so a wrong size
    // ends the test here.
    ASSERT_EQ(cache.size(), 71 + L + N);
    const struct {
        size_t offset;
        int size;
        uint64_t value;
    } fields[] = {
        {4, 4, N + 36},  {16, 4, 16},       {20, 2, 1},          {22, 2, 1},      {24, 4, 22050},
        {28, 4, 44100},  {32, 2, 2},        {34, 2, 16},         {40, 4, L + 10}, {44, 2, L},
        {46 + L, 8, 1600000000ull * 10000000ull + 116444736000000000ull},
        {58 + L, 4, 1},  {67 + L, 4, N},
    };
    for (const auto& field : fields)
        EXPECT_EQ(Little(cache, field.offset, field.size), field.value) << "offset " << field.offset;
    const struct {
        size_t offset;
        const char* tag;
    } tags[] = {{0, "RIFF"}, {8, "WAVE"}, {12, "fmt "}, {36, "dep "}, {54 + L, "xor "}, {63 + L, "data"}};
    for (const auto& tag : tags)
        EXPECT_EQ(Text(cache, tag.offset, 4), tag.tag) << "offset " << tag.offset;
    EXPECT_EQ(Text(cache, 46, L), source);
    // The key is taken from the file, as the test does not prescribe its value. It must not be 0,
    // since XOR with 0 would leave the samples as they are; XOR with the same key again restores
    // them.
    const uint8_t key = cache[62 + L];
    EXPECT_NE(key, 0);
    for (size_t i = 0; i < N; ++i)
        ASSERT_EQ(cache[71 + L + i] ^ key, samples[i]) << i;
}

// A header the reader takes whose channels times bits overflow an int and
// whose frame size cannot be written back in 16 bits: no cache is written.
TEST_F(SoundLoading, CacheRefusesFormatsItsHeaderCannotHold) {
    SoundSlot slot;
    ASSERT_TRUE(ReadWavSound(&slot, std::string(GLIV_TEST_DATA_DIR) + "/readers/wav_overflowing_header.wav"));
    ASSERT_EQ(slot.mSourceFormat.mChannelsPerFrame, 65535u);
    const std::string cachePath = mFolders.Save("odd.wav");
    // A refusal must also leave no file behind, or a later load could come upon a partial cache.
    EXPECT_FALSE(WriteSoundCache(slot, cachePath, "odd.ogg"));
    EXPECT_FALSE(std::filesystem::exists(cachePath));

    // A plain stereo sound still gets its cache.
    SoundSlot plain;
    // Uses the same path as the refused write, which shows that the format and not the path was
    // the reason. A frame is 2 channels times 2 bytes, so 4, and a second takes 176400 bytes.
    ASSERT_TRUE(ReadWavBytes(&plain, AudioTest::MakeWav(2, 44100, 16, AudioTest::Pcm16({1, 2, 3, 4}))));
    ASSERT_TRUE(WriteSoundCache(plain, cachePath, "odd.ogg"));
    const Bytes cache = ReadBytes(cachePath);
    EXPECT_EQ(Little(cache, 28, 4), 44100u * 4);
    EXPECT_EQ(Little(cache, 32, 2), 4u);
}

// mFileName tells where each load came from: the .ogg name after decoding, the cache path after
// reading the cache. The four loads cover no cache yet, a matching cache, changed content under an
// unchanged time, and a changed time.
TEST_F(SoundLoading, LaterLoadsReadTheCacheUntilTheSourceChanges) {
    const std::string name = "sounds\\voice";
    const std::string oggPath = mFolders.Data("sounds/voice.ogg");
    ASSERT_TRUE(WriteSoundFile(oggPath, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, TestSignal(2, 4410)));
    SetFileTime(oggPath, 1600000000);
    SoundSlot first;
    ASSERT_TRUE(LoadSoundFromSources(&first, name));
    EXPECT_EQ(first.mFileName, name + ".ogg");

    const std::string cachePath = GetSoundCachePath(name);
    EXPECT_EQ(cachePath, mFolders.Save("cached\\sounds\\voice.wav"));
    SoundSlot second;
    ASSERT_TRUE(LoadSoundFromSources(&second, name));
    EXPECT_EQ(second.mFileName, cachePath);
    // The cache keeps the decoded samples exactly, so reading it must give the very bytes that
    // decoding gave.
    EXPECT_EQ(SlotBytes(second), SlotBytes(first));
    EXPECT_EQ(second.mSourceFormat.mChannelsPerFrame, 2u);

    // Same time, unreadable content: the cache still stands in for it.
    WriteBytes(oggPath, Bytes(100, 0x55));
    // Writing the file has moved its time to now, so it is set back; otherwise the cache would
    // count as out of date and the loader would try these 100 bytes.
    SetFileTime(oggPath, 1600000000);
    SoundSlot third;
    ASSERT_TRUE(LoadSoundFromSources(&third, name));
    EXPECT_EQ(third.mFileName, cachePath);

    // One channel instead of two shows that the new content was decoded. The time is 100 seconds
    // later, which raises the stamp by 1000000000.
    ASSERT_TRUE(WriteSoundFile(oggPath, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, TestSignal(1, 2000)));
    SetFileTime(oggPath, 1600000100);
    SoundSlot touched;
    ASSERT_TRUE(LoadSoundFromSources(&touched, name));
    EXPECT_EQ(touched.mFileName, name + ".ogg");
    EXPECT_EQ(touched.mSourceFormat.mChannelsPerFrame, 1u);
    // The reload must also replace the cache, or each later load would find the old stamp and
    // decode again.
    const Bytes cache = ReadBytes(mFolders.Save("cached/sounds/voice.wav"));
    const size_t L = std::string(name + ".ogg").size();
    EXPECT_EQ(Little(cache, 46 + L, 8), 1600000100ull * 10000000ull + 116444736000000000ull);
}

TEST_F(SoundLoading, AnUnwritableCacheCostsOnlyTheCache) {
    // A plain file takes the name of the cache folder, so no folder can be made there and writing
    // the cache fails. The load must still succeed from the source.
    WriteBytes(mFolders.Save("cached"), Bytes{1});
    ASSERT_TRUE(WriteSoundFile(mFolders.Data("sounds/voice.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100,
                               TestSignal(1, 1000)));
    SoundSlot slot;
    ASSERT_TRUE(LoadSoundFromSources(&slot, "sounds\\voice"));
    EXPECT_EQ(slot.mFileName, "sounds\\voice.ogg");
}

// Only the path text is checked; no file is needed. Names that climb with "..", start at the root
// or name a drive give an empty path, which means no cache. Accepted names keep their separators
// as given.
TEST_F(SoundLoading, CachePathStaysInsideTheSaveFolder) {
    const struct {
        const char* name;
        bool cached;
    } cases[] = {{"sounds\\click", true}, {"sounds/deep/click", true}, {"..\\click", false},
                 {"sounds\\..\\..\\click", false}, {"/tmp/click", false}, {"C:\\click", false}};
    for (const auto& c : cases) {
        const std::string path = GetSoundCachePath(c.name);
        if (c.cached)
            EXPECT_EQ(path, mFolders.Save("cached\\") + c.name + ".wav") << c.name;
        else
            EXPECT_EQ(path, "") << c.name;
    }
}

// A load that finds nothing leaves the slot as it was built, without buffers or name.
TEST_F(SoundLoading, MissingSourcesFailTheLoad) {
    SoundSlot slot;
    EXPECT_FALSE(LoadSoundFromSources(&slot, "sounds\\absent"));
    EXPECT_EQ(slot.mBuffers, nullptr);
    EXPECT_EQ(slot.mFileName, "");
}

TEST_F(SoundLoading, AuWithAnUnknownEncodingGivesWayToCaf) {
    // The declared size agrees with the eight data bytes, so the encoding alone makes the reader
    // refuse. The loader must then go on to the next extension under the same base name.
    WriteBytes(mFolders.Data("sounds/bell.au"), MakeAu(3, 1, Bytes(8, 0), 8));
    ASSERT_TRUE(WriteSoundFile(mFolders.Data("sounds/bell.caf"), SF_FORMAT_CAF | SF_FORMAT_PCM_16, 1, 44100,
                               TestSignal(1, 100)));
    SoundSlot slot;
    ASSERT_TRUE(LoadSoundFromSources(&slot, "sounds\\bell"));
    EXPECT_EQ(slot.mFileName, "sounds\\bell.caf");
}

TEST(WavReader, AcceptsOrRefusesHeaders) {
    const Bytes samples = AudioTest::Pcm16({100, 200, 300, 400});
    const Bytes plain = AudioTest::MakeWav(1, 44100, 16, samples);
    // Changes one byte of a valid file, so each refusal has a single cause. Offset 20 is the
    // format tag, 22 the channel count, 34 the bits per sample. Offset 41 is the second byte of
    // the data size: 8 becomes 264, more than the whole file holds.
    auto patched = [&](size_t offset, uint8_t value) {
        Bytes bytes = plain;
        bytes[offset] = value;
        return bytes;
    };
    const struct {
        const char* label;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"plain", plain, true},
        {"not RIFF", patched(3, 'X'), false},
        {"not WAVE", patched(11, 'X'), false},
        {"format 3", patched(20, 3), false},
        {"zero channels", patched(22, 0), false},
        {"four bits", patched(34, 4), false},
        {"zero bits", patched(34, 0), false},
        {"data past the end", patched(41, 1), false},
        {"no data chunk", Bytes(plain.begin(), plain.begin() + 36), false},
        {"truncated chunk header", Bytes(plain.begin(), plain.begin() + 40), false},
        {"empty", Bytes(), false},
    };
    for (const auto& c : cases) {
        SoundSlot slot;
        EXPECT_EQ(ReadWavBytes(&slot, c.bytes), c.loads) << c.label;
        // Buffers must exist exactly when the read succeeded, since callers can take a null
        // mBuffers as nothing loaded.
        EXPECT_EQ(slot.mBuffers != nullptr, c.loads) << c.label;
    }
}

TEST(WavReader, SkipsUnknownChunksAndDefaultsWithoutFormat) {
    const Bytes samples = AudioTest::Pcm16({100, -200, 300});
    Bytes withList = AudioTest::MakeWav(2, 48000, 16, samples);
    // The chunk has an odd size of 5 and no pad byte after it, so the reader must step on by
    // exactly that size to meet the data chunk. It goes in at 36, between format and data.
    const Bytes list = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'};
    withList.insert(withList.begin() + 36, list.begin(), list.end());
    SoundSlot slot;
    ASSERT_TRUE(ReadWavBytes(&slot, withList));
    // Three samples are one and a half stereo frames; the reader keeps all six bytes and does not
    // round down to whole frames.
    EXPECT_EQ(SlotBytes(slot), samples);
    EXPECT_EQ(slot.mSourceFormat.mChannelsPerFrame, 2u);
    EXPECT_EQ(slot.mSourceFormat.mSampleRate, 48000.0);
    EXPECT_EQ(slot.mFileName, "memory.wav");

    // The RIFF size of 0 does not stop the load, so the reader does not go by it. With no format
    // chunk the sound is taken as 22050 Hz, mono, 16-bit.
    Bytes bare = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 6, 0, 0, 0};
    bare.insert(bare.end(), samples.begin(), samples.end());
    SoundSlot defaults;
    ASSERT_TRUE(ReadWavBytes(&defaults, bare));
    EXPECT_EQ(defaults.mSourceFormat.mSampleRate, 22050.0);
    EXPECT_EQ(defaults.mSourceFormat.mChannelsPerFrame, 1u);
    EXPECT_EQ(defaults.mSourceFormat.mBitsPerChannel, 16u);
    EXPECT_EQ(defaults.mSourceFormat.mBytesPerFrame, 2u);
}

TEST(WavReader, EightBitSamplesAreUnsigned) {
    SoundSlot slot;
    // The lowest, middle and highest byte must come through unchanged; silence is 128 here, not 0.
    ASSERT_TRUE(ReadWavBytes(&slot, AudioTest::MakeWav(1, 8000, 8, Bytes{0, 128, 255})));
    EXPECT_EQ(slot.mSourceFormat.mFormatFlags & kFormatFlagIsSignedInteger, 0u);
    EXPECT_EQ(slot.mSourceFormat.mBytesPerPacket, 1u);
    EXPECT_EQ(SlotBytes(slot), (Bytes{0, 128, 255}));
}

// A cache file's own chunks: the key unscrambles the data; the source time
// must match the named file's (0 for a file that is missing).
TEST(WavReader, AppliesScrambleKeyAndChecksSourceTime) {
    const Bytes samples = AudioTest::Pcm16({1000, 2000});
    auto build = [&](uint64_t stamp) {
        Bytes bytes = AudioTest::MakeWav(1, 44100, 16, Bytes());
        // Cuts off the data chunk header, so that the cache's own chunks can come before the data.
        bytes.resize(36);
        const std::string source = "no\\such\\file.ogg";
        // The size covers two length bytes, the name and eight time bytes: 16 + 10 = 26. Only the
        // low byte of each size is filled in, which limits the name to 245 characters.
        const Bytes dep = {'d', 'e', 'p', ' ', static_cast<uint8_t>(source.size() + 10), 0, 0, 0,
                           static_cast<uint8_t>(source.size()), 0};
        bytes.insert(bytes.end(), dep.begin(), dep.end());
        bytes.insert(bytes.end(), source.begin(), source.end());
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(stamp >> (8 * i)));
        const Bytes xorChunk = {'x', 'o', 'r', ' ', 1, 0, 0, 0, 0x3C, 'd', 'a', 't', 'a', 4, 0, 0, 0};
        bytes.insert(bytes.end(), xorChunk.begin(), xorChunk.end());
        // Scrambles as a cache writer would: 1000 is E8 03 and becomes D4 3F under the key 3C.
        for (uint8_t byte : samples)
            bytes.push_back(byte ^ 0x3C);
        return bytes;
    };
    SoundSlot fresh;
    // The named file does not exist, so its time counts as 0 and the offset alone is the matching
    // stamp.
    ASSERT_TRUE(ReadWavBytes(&fresh, build(116444736000000000ull)));
    EXPECT_EQ(SlotBytes(fresh), samples);
    SoundSlot stale;
    // One second, or ten million units, is enough to refuse the file, though all else is equal.
    EXPECT_FALSE(ReadWavBytes(&stale, build(116444736000000000ull + 10000000ull)));
}

TEST(AuReader, ExpandsMuLawAndConvertsLinearEightBit) {
    SoundSlot mulaw;
    // The expected values follow from the inverted byte: top bit sign, three bits e, four bits m,
    // magnitude ((8m + 128) << e) - 128. 0x80 inverts to 0x7F, so e is 7, m is 15 and the result
    // 248 * 128 - 128 = 31616. 0xF0 and 0xEF lie on either side of the step from e = 0 to e = 1.
    ASSERT_TRUE(ReadAuBytes(&mulaw, MakeAu(1, 1, Bytes{0xFF, 0x80, 0x00, 0x7F, 0xF0, 0xEF, 0x70}, 7)));
    EXPECT_EQ(mulaw.mSourceFormat.mBitsPerChannel, 16u);
    EXPECT_EQ(mulaw.mSourceFormat.mSampleRate, 8000.0);
    const Bytes expanded = SlotBytes(mulaw);
    const int16_t expected[] = {0, 31616, -31616, 0, 120, 128, -120};
    ASSERT_EQ(expanded.size(), 14u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<int16_t>(expanded[2 * i] | expanded[2 * i + 1] << 8), expected[i]) << i;

    SoundSlot linear;
    // Linear AU bytes are signed but the slot's 8-bit samples are unsigned, so each byte moves up
    // by 128: 0x80, the lowest, becomes 0x00, and 0x00 becomes 0x80.
    ASSERT_TRUE(ReadAuBytes(&linear, MakeAu(2, 2, Bytes{0x00, 0x7F, 0x80, 0xFF}, 4)));
    EXPECT_EQ(linear.mSourceFormat.mBitsPerChannel, 8u);
    EXPECT_EQ(linear.mSourceFormat.mFormatFlags & kFormatFlagIsSignedInteger, 0u);
    EXPECT_EQ(SlotBytes(linear), (Bytes{0x80, 0xFF, 0x00, 0x7F}));
}

// A size of 0xFFFFFFFF, by which AU marks an unknown length, is refused as well and not read up to
// the end. A size just one byte too large is enough to refuse.
TEST(AuReader, RefusesWhatCannotPlay) {
    const struct {
        const char* label;
        Bytes bytes;
    } cases[] = {
        {"encoding 3", MakeAu(3, 1, Bytes(4, 0), 4)},
        {"zero channels", MakeAu(1, 0, Bytes(4, 0), 4)},
        {"data past the end", MakeAu(1, 1, Bytes(4, 0), 5)},
        {"unknown length", MakeAu(1, 1, Bytes(4, 0), 0xFFFFFFFF)},
        {"not AU", Bytes{'.', 's', 'n', 'x', 0, 0, 0, 24}},
        {"short header", Bytes{'.', 's', 'n', 'd', 0, 0, 0, 24}},
    };
    for (const auto& c : cases) {
        SoundSlot slot;
        EXPECT_FALSE(ReadAuBytes(&slot, c.bytes)) << c.label;
        EXPECT_EQ(slot.mBuffers, nullptr) << c.label;
    }
}

class ManagerLoading : public testing::Test {
protected:
    void WriteClick(const std::string& relative) {
        WriteBytes(mFolders.Data(relative), AudioTest::MakeWav(1, 44100, 16, AudioTest::Pcm16({1, 2, 3})));
    }

    // mFolders comes before mPulled, so the folders are in place when the manager is built and go
    // only after it.
    AudioTest::ScopedFolders mFolders;
    AudioTest::PulledManager mPulled;
};

// Loads by name take ids from 4095 downwards. A repeated name finds the loaded sound only if it
// equals the file name recorded, which has the extension; "sounds\\click" differs from
// "sounds\\click.wav" and is therefore loaded a second time, as 4094.
TEST_F(ManagerLoading, NamesLoadFromTheTopAndMatchTheFileRead) {
    WriteClick("sounds/click.wav");
    CoreAudioSoundManager& manager = mPulled.Manager();
    EXPECT_EQ(manager.LoadSound("sounds\\click"), 4095);
    EXPECT_EQ(manager.LoadSound("sounds\\click.wav"), 4095);
    EXPECT_EQ(manager.LoadSound("sounds\\click"), 4094);
    EXPECT_EQ(manager.LoadSound("sounds\\absent"), -1);
    EXPECT_EQ(manager.GetNumSounds(), 2);
    EXPECT_EQ(manager.GetFreeSoundId(), 0);
}

TEST_F(ManagerLoading, FreeIdIsTheLowestUnloaded) {
    WriteClick("sounds/click.wav");
    CoreAudioSoundManager& manager = mPulled.Manager();
    for (unsigned int id : {0u, 1u, 3u})
        ASSERT_TRUE(manager.LoadSound(id, "sounds\\click"));
    EXPECT_EQ(manager.GetFreeSoundId(), 2);
    // A failed load must not occupy its id, or 2 would no longer be free. Releasing 1 then makes
    // that the lowest, with 0 and 3 still loaded.
    EXPECT_FALSE(manager.LoadSound(2, "sounds\\absent"));
    EXPECT_EQ(manager.GetFreeSoundId(), 2);
    manager.ReleaseSound(1);
    EXPECT_EQ(manager.GetFreeSoundId(), 1);
    EXPECT_EQ(manager.GetNumSounds(), 2);
}

} // namespace
} // namespace Gliv
