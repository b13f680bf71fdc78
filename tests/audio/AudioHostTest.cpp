// The output path's stages on their own: the format converter's sample
// decoding and rate conversion, and the formats it turns away.

#include "audio/host/AudioTypes.h"
#include "audio/host/FormatConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Gliv {
namespace {

using namespace AudioHost;

// A packet is one frame, so the two byte sizes agree by construction. An interleaved frame holds a
// sample of each channel, a non-interleaved one a single sample: stereo 32-bit float takes 2 * 32
// / 8 = 8 bytes interleaved and 4 bytes otherwise.
StreamFormat Pcm(double rate, uint32_t channels, uint32_t bits, uint32_t flags) {
    StreamFormat format;
    format.mSampleRate = rate;
    format.mFormatID = kFormatLinearPCM;
    format.mFormatFlags = flags | kFormatFlagIsPacked;
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = bits;
    format.mBytesPerFrame = (flags & kFormatFlagIsNonInterleaved ? 1 : channels) * bits / 8;
    format.mBytesPerPacket = format.mBytesPerFrame;
    return format;
}

// Hands out its bytes once, as one interleaved buffer.
struct OneShotInput {
    // The buffer handed out points into this vector, so it has to stay alive and unchanged until
    // Fill returns.
    std::vector<uint8_t> bytes;
    uint32_t packetBytes;
    bool given = false;

    static int Feed(FormatConverter*, uint32_t* packets, SampleBufferList* buffers, void* ref) {
        auto* input = static_cast<OneShotInput*>(ref);
        // A second request gets zero packets with the same status 0 as a good read, so the end of
        // the input is told by the count and not by an error.
        if (input->given) {
            *packets = 0;
            return 0;
        }
        // Whatever a request smaller than the input leaves over is never delivered, so a test has
        // to keep its input short.
        input->given = true;
        // Counts whole packets: with 2-byte packets, 5 bytes make 2 packets and the odd byte is
        // dropped.
        const auto available = static_cast<uint32_t>(input->bytes.size() / input->packetBytes);
        *packets = std::min(*packets, available);
        (*buffers)[0] = {1, *packets * input->packetBytes, input->bytes.data()};
        return 0;
    }
};

// Converts to interleaved float at outputRate and returns every frame produced.
std::vector<float> Convert(const StreamFormat& source, std::vector<uint8_t> bytes, double outputRate,
                           uint32_t outputChannels, uint32_t room = 64) {
    StreamFormat output = Pcm(outputRate, outputChannels, 32, kFormatFlagIsFloat);
    auto converter = FormatConverter::Create(source, output);
    // A refused format gives an empty vector, which fails the comparison with a non-empty
    // expectation.
    if (!converter)
        return {};
    OneShotInput input{std::move(bytes), source.mBytesPerPacket};
    std::vector<float> out(static_cast<size_t>(room) * outputChannels);
    SampleBufferList list = {{outputChannels, static_cast<uint32_t>(out.size() * sizeof(float)), out.data()}};
    // Goes in as the room in frames and comes back as the number produced; the resize below cuts
    // the unused tail by it.
    uint32_t frames = room;
    converter->Fill(&OneShotInput::Feed, &input, &frames, &list);
    out.resize(static_cast<size_t>(frames) * outputChannels);
    return out;
}

TEST(FormatConverter, DecodesEverySampleLayout) {
    const struct {
        const char* label;
        uint32_t bits;
        uint32_t flags;
        std::vector<uint8_t> bytes;
        std::vector<float> expected;
    } cases[] = {
        {"unsigned 8", 8, 0, {0x00, 0x80, 0xC0}, {-1.0f, 0.0f, 0.5f}},
        {"signed 8", 8, kFormatFlagIsSignedInteger, {0x80, 0x00, 0x40}, {-1.0f, 0.0f, 0.5f}},
        {"16 little", 16, kFormatFlagIsSignedInteger, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
        {"16 big", 16, kFormatFlagIsSignedInteger | kFormatFlagIsBigEndian, {0x40, 0x00, 0xC0, 0x00}, {0.5f, -0.5f}},
        {"24 little", 24, kFormatFlagIsSignedInteger, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}, {0.5f, -0.25f}},
        {"32 little", 32, kFormatFlagIsSignedInteger, {0, 0, 0, 0x40, 0, 0, 0, 0x80}, {0.5f, -1.0f}},
        {"float big", 32, kFormatFlagIsFloat | kFormatFlagIsBigEndian, {0x3F, 0x00, 0x00, 0x00}, {0.5f}},
        {"double little", 64, kFormatFlagIsFloat, {0, 0, 0, 0, 0, 0, 0xD0, 0xBF}, {-0.25f}},
    };
    for (const auto& c : cases) {
        // Equal rates and one channel on both sides leave the decoding alone to be measured.
        // Unsigned 0xC0 is (192 - 128) / 128 = 0.5, and the 24-bit bytes 00 00 E0 are -0x200000 /
        // 0x800000 = -0.25. The expected values are exact in float, so no tolerance is needed.
        const std::vector<float> out = Convert(Pcm(8000, 1, c.bits, c.flags), c.bytes, 8000, 1);
        EXPECT_EQ(out, c.expected) << c.label;
    }
}

TEST(FormatConverter, InterpolatesWhenRaisingTheRate) {
    const std::vector<uint8_t> bytes = {0x00, 0x00, 0x00, 0x40, 0x00, 0xC0};
    const std::vector<float> out = Convert(Pcm(22050, 1, 16, kFormatFlagIsSignedInteger), bytes, 44100, 1);
    // The input decodes to 0, 0.5 and -0.5, and doubling the rate steps through it by half a
    // sample: positions 0, 0.5, 1, 1.5 and 2. Nothing follows position 2, because 2.5 would need a
    // sample after the last.
    const std::vector<float> expected = {0.0f, 0.25f, 0.5f, 0.0f, -0.5f};
    EXPECT_EQ(out, expected);
}

TEST(FormatConverter, LeavesMissingOutputChannelsSilent) {
    const std::vector<uint8_t> bytes = {0x00, 0x40};
    const std::vector<float> out = Convert(Pcm(8000, 1, 16, kFormatFlagIsSignedInteger), bytes, 8000, 2);
    // The mono sample lands in the first channel and is not copied to the second.
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.0f}));
}

TEST(FormatConverter, RefusesFormatsItCannotStepThrough) {
    // Starts from a format the converter accepts and changes one property, so a refusal can be put
    // down to that change.
    auto broken = [](auto change) {
        StreamFormat format = Pcm(44100, 1, 16, kFormatFlagIsSignedInteger);
        change(format);
        return format;
    };
    const struct {
        const char* label;
        StreamFormat format;
    } cases[] = {
        {"no channels", broken([](StreamFormat& f) { f.mChannelsPerFrame = 0; })},
        {"four bits", broken([](StreamFormat& f) { f.mBitsPerChannel = 4; f.mBytesPerFrame = f.mBytesPerPacket = 0; })},
        {"twelve bits", broken([](StreamFormat& f) { f.mBitsPerChannel = 12; f.mBytesPerFrame = f.mBytesPerPacket = 1; })},
        {"zero rate", broken([](StreamFormat& f) { f.mSampleRate = 0; })},
        {"sizes disagree", broken([](StreamFormat& f) { f.mBytesPerPacket = 4; })},
        {"not PCM", broken([](StreamFormat& f) { f.mFormatID = 0x616C6163; })},
        {"unsigned 16", broken([](StreamFormat& f) { f.mFormatFlags = kFormatFlagIsPacked; })},
    };
    const StreamFormat output = Pcm(44100, 2, 32, kFormatFlagIsFloat | kFormatFlagIsNonInterleaved);
    for (const auto& c : cases)
        EXPECT_EQ(FormatConverter::Create(c.format, output), nullptr) << c.label;
    // The unchanged base format must be accepted, or the refusals above would prove nothing.
    EXPECT_NE(FormatConverter::Create(Pcm(44100, 1, 16, kFormatFlagIsSignedInteger), output), nullptr);
}

} // namespace
} // namespace Gliv
