/*
 * Tests the process-wide table that maps a triangle key to the function that fills it. They check
 * how keys are described and shared out among fillers, that each drawing slot changes pixels, and
 * that registration and dispatch build the key expected from their flags. Most tests call
 * InitSoftwareTriangleTable first, so they do not depend on run order. Tests that put their own
 * functions in the table hold a SavedTable, whose destructor puts the earlier contents back.
 */
#include "graphics/swraster/SoftwareTriangle.h"
#include "graphics/swraster/SoftwareTriangleVariant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>

namespace Gliv {
namespace {

using Shading = SoftwareTriangleShading;
using Destination = SoftwareTriangleDestination;

// Restores the process-wide table after a test that changes it.
class SavedTable {
public:
    // Must be constructed before the table is changed, since it copies whatever is there at that
    // moment. The restore runs in the destructor, so it also happens when a failed ASSERT leaves
    // the test early.
    SavedTable() { std::copy(std::begin(SoftwareTriangleTable), std::end(SoftwareTriangleTable), mSaved.begin()); }
    ~SavedTable() { std::copy(mSaved.begin(), mSaved.end(), std::begin(SoftwareTriangleTable)); }

private:
    std::array<SoftwareTriangleFiller, kSoftwareTriangleTableSize> mSaved;
};

// The low five bits of a key, as groups of the same shading.
struct LowBitsGroup {
    // An initializer_list only refers to its array. That array lives as long as kGroups because
    // the braces there initialise the member directly; a list assigned later from a temporary
    // would dangle.
    std::initializer_list<int> mLowBits;
    Shading mShading;
};

// The 32 low values must each appear exactly once, or the listed check in the first test fails.
// Untextured keys ignore 0x01 and 0x08, and without 0x04 they draw nothing, even with the 0x02
// bit.
const LowBitsGroup kGroups[] = {
    {{0x00, 0x01, 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B}, Shading::Nothing},
    {{0x04, 0x05, 0x0C, 0x0D}, Shading::VertexColour},
    {{0x06, 0x07, 0x0E, 0x0F}, Shading::VertexColourTinted},
    {{0x10, 0x12, 0x14, 0x16, 0x18, 0x1A, 0x1C, 0x1E}, Shading::PointSampled},
    {{0x11, 0x13, 0x15, 0x17, 0x19, 0x1B, 0x1D, 0x1F}, Shading::Bilinear},
};

// Builds the text that stands for a variant in the maps below, for example "point/565/add/alpha".
// Variants that differ must give different names, so a new variant field needs its own part here.
// The name arrays are indexed by enumerator value and must follow that order.
std::string VariantName(const SoftwareTriangleVariant& v)
{
    static const char* const kShadings[] = {"nothing", "vertex-colour", "vertex-colour-tinted", "point", "bilinear"};
    static const char* const kDestinations[] = {"8888", "888", "565", "555"};
    std::string name = std::string(kShadings[static_cast<int>(v.mShading)]) + "/" +
                       kDestinations[static_cast<int>(v.mDestination)];
    if (v.mAdditive)
        name += "/add";
    if (v.mColour)
        name += "/colour";
    if (v.mVertexColours)
        name += "/vertex";
    if (v.mAlpha)
        name += "/alpha";
    return name;
}

// Composes each key from four formats, the additive bit and the 32 low values, 256 in total, and
// compares its description with what the bits say. Two maps then check that fillers and variants
// match one to one.
TEST(SoftwareTriangleTable, EveryKeyReachesTheFillerOfItsFamily)
{
    InitSoftwareTriangleTable();
    std::array<bool, kSoftwareTriangleTableSize> listed{};
    std::map<SoftwareTriangleFiller, std::string> variantOfFiller;
    std::map<std::string, SoftwareTriangleFiller> fillerOfVariant;
    const Destination kDestinations[] = {Destination::Argb8888, Destination::Xrgb888, Destination::Rgb565,
                                         Destination::Rgb555};
    for (int format = 0; format < 4; ++format) {
        for (int additive : {0x00, 0x80}) {
            for (const LowBitsGroup& group : kGroups) {
                for (int low : group.mLowBits) {
                    const int key = (format << 5) | additive | low;
                    SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << key);
                    // Stops the test on a repeated key, which would otherwise hide a gap in
                    // kGroups.
                    ASSERT_FALSE(listed[key]);
                    listed[key] = true;

                    const SoftwareTriangleVariant variant = DescribeSoftwareTriangleKey(static_cast<SoftwareTriangleKey>(key));
                    const bool textured = (low & 0x10) != 0;
                    EXPECT_EQ(variant.mDestination, kDestinations[format]);
                    EXPECT_EQ(variant.mShading, group.mShading);
                    // Into 0x8888 the additive textured keys draw as the normal ones.
                    EXPECT_EQ(variant.mAdditive, textured && additive != 0 && format != 0);
                    EXPECT_EQ(variant.mColour, textured && (low & 0x02) != 0);
                    EXPECT_EQ(variant.mVertexColours, textured && (low & 0x04) != 0);
                    EXPECT_EQ(variant.mAlpha, textured && (low & 0x08) != 0);

                    // Keys that draw alike share one filler; no two variants share.
                    const SoftwareTriangleFiller filler = SoftwareTriangleTable[key];
                    ASSERT_NE(filler, nullptr);
                    EXPECT_EQ(filler, SelectSoftwareTriangleFiller(static_cast<SoftwareTriangleKey>(key)));
                    if (group.mShading == Shading::Nothing) {
                        EXPECT_EQ(filler, &NullSoftwareTriangleFiller);
                    } else {
                        EXPECT_NE(filler, &NullSoftwareTriangleFiller);
                        // emplace leaves an existing entry alone, so it->second is the name from
                        // the first key with this filler. A second variant reaching the same
                        // filler therefore shows up as a mismatch.
                        auto [it, inserted] = variantOfFiller.emplace(filler, VariantName(variant));
                        EXPECT_EQ(it->second, VariantName(variant));
                        // The opposite direction: two keys of one variant with different fillers
                        // fail here.
                        auto [back, added] = fillerOfVariant.emplace(VariantName(variant), filler);
                        EXPECT_EQ(back->second, filler);
                    }
                }
            }
        }
    }
    // Fails if the table has a slot that the loops above never composed.
    EXPECT_TRUE(std::all_of(listed.begin(), listed.end(), [](bool b) { return b; }));
}

// No slot of a drawing key is a stand-in: each one changes the pixels of an
// opaque, tinted, textured triangle over a dark destination.
TEST(SoftwareTriangleTable, EveryDrawingSlotDraws)
{
    InitSoftwareTriangleTable();
    // The texels have full alpha, so keys with texture alpha do not skip them as transparent.
    const std::uint32_t texels[4] = {0xFFC08040, 0xFF40C080, 0xFF8040C0, 0xFFFFFFFF};
    const SoftwareTriangleTexture texture{texels, 15, 1 << 16, 1 << 16, 2, 4, 2};
    const SoftwareTriangleColor colour{250, 200, 180, 160};
    SoftwareTriangleVertex triangle[3] = {};
    // Each row is x, y, u, v in whole units; the shift by 16 below turns them into 16.16. Vertex
    // alpha 0xFF0000 is 255.0, well above the limit under which nothing is drawn.
    const std::int32_t corners[3][4] = {{0, 0, 0, 0}, {12, 1, 2, 0}, {2, 11, 0, 2}};
    for (int i = 0; i < 3; ++i) {
        triangle[i] = {corners[i][0] << 16, corners[i][1] << 16, 0xFF0000, 0xE00000, 0xC00000, 0xA00000,
                       corners[i][2] << 16, corners[i][3] << 16};
    }
    // Slots that shade nothing are called as well, and must leave the buffer as it was.
    for (int key = 0; key < kSoftwareTriangleTableSize; ++key) {
        const bool draws = DescribeSoftwareTriangleKey(static_cast<SoftwareTriangleKey>(key)).mShading !=
                           Shading::Nothing;
        std::array<std::uint32_t, 16 * 16> pixels;
        // Refilled for each key, so no slot sees another's output. Both 16-bit halves of the word
        // are 0x2020, so a change to a single 16-bit pixel also alters the word compared below.
        pixels.fill(0x20202020);
        SoftwareTriangleTable[key](triangle, pixels.data(), 16 * 4, &texture, &colour);
        const bool changed = std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0x20202020; });
        EXPECT_EQ(changed, draws) << std::hex << key;
    }
}

// The additive bit matters only with a texture, so 0x84 and 0x04 must hold the same filler.
// Likewise 0x0D adds only the 0x01 and 0x08 bits to 0x04 and shares with it, while 0x06 brings in
// the constant colour and needs another. The keys here have format bits 0.
TEST(SoftwareTriangleTable, AdditiveUntexturedKeysShareTheNormalFillers)
{
    InitSoftwareTriangleTable();
    for (int low : {0x04, 0x05, 0x06, 0x07, 0x0C, 0x0D, 0x0E, 0x0F})
        EXPECT_EQ(SoftwareTriangleTable[0x80 | low], SoftwareTriangleTable[low]) << std::hex << low;
    EXPECT_EQ(SoftwareTriangleTable[0x04], SoftwareTriangleTable[0x0D]);
    EXPECT_NE(SoftwareTriangleTable[0x04], SoftwareTriangleTable[0x06]);
}

// Initialising again must be harmless, as nearly every test in the file does it on a table that
// may already be filled.
TEST(SoftwareTriangleTable, SecondInitStoresTheSameFillers)
{
    InitSoftwareTriangleTable();
    std::array<SoftwareTriangleFiller, kSoftwareTriangleTableSize> first;
    std::copy(std::begin(SoftwareTriangleTable), std::end(SoftwareTriangleTable), first.begin());
    InitSoftwareTriangleTable();
    EXPECT_TRUE(std::equal(first.begin(), first.end(), std::begin(SoftwareTriangleTable)));
}

// The last three codes are not recognised and give 0x00, the same bits as 0x8888, so the result
// cannot tell a caller that a code was unknown.
TEST(SoftwareTriangleTable, FormatBitsOfPixelFormatCodes)
{
    const struct {
        int mCode;
        SoftwareTriangleKey mBits;
    } cases[] = {{0x8888, 0x00}, {0x888, 0x20}, {0x565, 0x40}, {0x555, 0x60}, {0, 0x00}, {0x1555, 0x00}, {-1, 0x00}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSoftwareTriangleFormatBits(c.mCode), c.mBits) << std::hex << c.mCode;
}

// Recognised by its address; the registration test never calls it, so the body can stay empty.
void MarkerFiller(const SoftwareTriangleVertex*, void*, int, const SoftwareTriangleTexture*, const SoftwareTriangleColor*)
{
}

// The expected key is the OR of the flag bits, the format bits and the extra byte. In the first
// case that is 0x10 textured, 0x08 alpha, 0x60 for 0x555 and 0x01 extra, giving 0x79. In the last,
// 0x4444 is unrecognised and adds no bits, so 0x1E and 0x81 give 0x9F.
TEST(SoftwareTriangleTable, RegisterReplacesTheSlotOfTheBuiltKey)
{
    const struct {
        bool mTextured;
        bool mAlpha;
        bool mVertexColours;
        bool mColour;
        int mFormat;
        std::uint8_t mExtra;
        int mKey;
    } cases[] = {
        {true, true, false, false, 0x555, 0x01, 0x79},
        {false, false, true, true, 0x8888, 0x80, 0x86},
        {true, false, true, false, 0x565, 0x00, 0x54},
        {false, false, false, false, 0x888, 0x00, 0x20},
        {true, true, true, true, 0x4444, 0x81, 0x9F},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that each case's marker is removed before the next one
        // starts.
        SavedTable saved;
        InitSoftwareTriangleTable();
        std::array<SoftwareTriangleFiller, kSoftwareTriangleTableSize> before;
        std::copy(std::begin(SoftwareTriangleTable), std::end(SoftwareTriangleTable), before.begin());
        RegisterSoftwareTriangleFunc(c.mTextured, c.mAlpha, c.mVertexColours, c.mColour, c.mFormat, c.mExtra,
                                     &MarkerFiller);
        // Looks at the whole table, so a registration that also touched a neighbouring slot would
        // be caught.
        for (int key = 0; key < kSoftwareTriangleTableSize; ++key) {
            if (key == c.mKey)
                EXPECT_EQ(SoftwareTriangleTable[key], &MarkerFiller) << std::hex << key;
            else
                EXPECT_EQ(SoftwareTriangleTable[key], before[key]) << std::hex << key;
        }
    }
}

// Records which slot a dispatch reached.
SoftwareTriangleKey gReachedKey;
// A filler is a plain function pointer and is not told its key, so each key gets its own instance
// with the value compiled in.
template <SoftwareTriangleKey kKey>
void RecordKey(const SoftwareTriangleVertex*, void*, int, const SoftwareTriangleTexture*, const SoftwareTriangleColor*)
{
    gReachedKey = kKey;
}

// The fold over the comma operator assigns one recorder per index, in a single call.
template <unsigned... kKeys>
void FillWithRecorders(std::integer_sequence<unsigned, kKeys...>)
{
    ((SoftwareTriangleTable[kKeys] = &RecordKey<static_cast<SoftwareTriangleKey>(kKeys)>), ...);
}

// Each flag contributes one bit: the case ending in 0x9A is 0x10 textured, 0x08 blended, 0x02
// tinted and 0x80 additive. Its format 0, like 0x556 in the last case, is unrecognised and adds
// nothing.
TEST(SoftwareTriangleTable, DispatchReachesTheSlotOfItsFlags)
{
    SavedTable saved;
    FillWithRecorders(std::make_integer_sequence<unsigned, kSoftwareTriangleTableSize>{});
    const struct {
        bool mTextured;
        bool mBlended;
        bool mVertexColours;
        bool mTinted;
        int mFormat;
        bool mBilinear;
        bool mAdditive;
        int mKey;
    } cases[] = {
        {false, true, false, false, 0x8888, false, false, 0x08}, {true, true, true, true, 0x555, true, true, 0xFF},
        {true, false, false, false, 0x888, true, false, 0x31},   {false, false, true, true, 0x565, false, true, 0xC6},
        {true, true, false, true, 0, false, true, 0x9A},         {true, false, true, false, 0x556, false, false, 0x14},
    };
    for (const auto& c : cases) {
        // No expected key is 0, so a dispatch that calls nothing cannot pass on the value left by
        // the case before.
        gReachedKey = 0;
        // Null pointers will do here because the recorders read none of their arguments.
        DispatchSoftwareTriangle(c.mTextured, c.mBlended, c.mVertexColours, c.mTinted, nullptr, nullptr, 0, nullptr,
                                 nullptr, c.mFormat, c.mBilinear, c.mAdditive);
        EXPECT_EQ(gReachedKey, c.mKey) << std::hex << c.mKey;
    }
    // With empty slots, dispatch has to return without calling. The marker 0x55 must survive, and
    // SavedTable then replaces the null entries for later tests.
    std::fill(std::begin(SoftwareTriangleTable), std::end(SoftwareTriangleTable), nullptr);
    gReachedKey = 0x55;
    DispatchSoftwareTriangle(true, true, true, true, nullptr, nullptr, 0, nullptr, nullptr, 0x8888, true, true);
    EXPECT_EQ(gReachedKey, 0x55);
}

} // namespace
} // namespace Gliv
