/*
 * Compares the exact bytes PIEffectWriter puts out for curves and short strings. Written gives a
 * test's lambda a writer on a temporary file and returns what reached the file, while KeysFrom and
 * Float build the input curves and the expected bytes.
 */
#include "particles/PIEffectWriter.h"

#include "ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes Written(const std::function<void(PIEffectWriter&)>& write)
{
    FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (!file)
        return {};
    PIEffectWriter writer(file);
    write(writer);
    // The position after writing is the byte count, so it must be taken before the rewind.
    Bytes bytes(static_cast<size_t>(std::ftell(file)));
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

// Copies the float in the machine's own byte order, so a match also depends on the writer using
// that order.
Bytes Float(float value)
{
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Keys lie one time unit apart and only the first takes firstValue: (2, 0.5, 0.25) gives {0.5,
// 0.25} and {1.5, 0.5}.
PIValue KeysFrom(int count, float firstTime, float firstValue)
{
    PIValue value;
    for (int i = 0; i < count; ++i)
        value.mKeys.push_back({firstTime + static_cast<float>(i), i == 0 ? firstValue : 0.5f});
    return value;
}

TEST(PIEffectWriterTest, CurveFlagsAndCountsAreWrittenAsTheFormatGives)
{
    // Seven keys have six gaps, with two control points for each.
    PIValue smoothSeven = KeysFrom(7, 0.5f, 0.25f);
    smoothSeven.mControlPoints.assign(12, TPoint<double>(1.0, 1.0));
    // Up to six keys, the count sits in the first byte. Seven there means that the count follows
    // in two bytes, low byte first. Smooth keys add 0x08 and 16 bytes per key, so that case takes
    // 3 + 56 + 112 = 171 bytes.
    const struct {
        const char* name;
        PIValue value;
        Bytes head;
        size_t size;
    } cases[] = {
        {"one key at time 0 of value 1", Testing::Keys({{0.0f, 1.0f}}), {0x51}, 1},
        {"no keys", PIValue(), {0x00}, 1},
        {"six plain keys", KeysFrom(6, 0.5f, 0.25f), {0x06}, 1 + 6 * 8},
        {"seven plain keys", KeysFrom(7, 0.5f, 0.25f), {0x07, 0x07, 0x00}, 3 + 7 * 8},
        {"seven smooth keys", smoothSeven, {0x0F, 0x07, 0x00}, 3 + 7 * 8 + 7 * 16},
        {"first value 2 at time 3", KeysFrom(1, 3.0f, 2.0f), {0x61, 0x00, 0x00, 0x40, 0x40}, 5},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Written([&](PIEffectWriter& w) { w.WriteCurve(c.value); });
        ASSERT_GE(bytes.size(), c.head.size()) << c.name;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.head.size())), c.head) << c.name;
        EXPECT_EQ(bytes.size(), c.size) << c.name;
    }
}

TEST(PIEffectWriterTest, FirstKeyIsStoredWhenItsTimeOrValueIsNotImplied)
{
    const Bytes bytes = Written([](PIEffectWriter& w) { w.WriteCurve(KeysFrom(2, 0.5f, 0.25f)); });
    Bytes expected = {0x02};
    for (float f : {0.5f, 0.25f, 1.5f, 0.5f}) {
        const Bytes b = Float(f);
        expected.insert(expected.end(), b.begin(), b.end());
    }
    EXPECT_EQ(bytes, expected);
}

TEST(PIEffectWriterTest, LongShortStringsAreCutToTheirLengthByte)
{
    // One length byte can count to 255, so 300 characters become 1 + 255 bytes with no terminator.
    const Bytes bytes = Written([](PIEffectWriter& w) { w.PutShortString(std::string(300, 'x')); });
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[255], 'x');
}

} // namespace
} // namespace Gliv
