/*
 * Compares MersenneTwister with published MT19937 values and with std::mt19937, whose outputs it
 * must match except that bit 31 is cleared. Further tests take the state out as a string, change
 * or damage it, and check which sequence a generator continues with afterwards. That string is an
 * index followed by 624 words, and PutLe32 edits it in place to set up chosen positions. The last
 * test covers a static permission counter shared by all generators.
 */
#include "foundation/MersenneTwister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using Gliv::MersenneTwister;

namespace {

// Overwrites four bytes, low byte first, in a string that must already be long enough. In a state
// string the index is at offset 0 and the first word at offset 4.
void PutLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Takes the generator by reference, so the draws also move the caller's generator forward.
std::vector<uint32_t> Draw(MersenneTwister& mt, int count)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(mt.Next());
    return out;
}

} // namespace

TEST(MersenneTwister, MatchesReferenceSequenceWithBit31Cleared)
{
    // Published MT19937 outputs for the reference seed 5489.
    const uint32_t reference[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    // Clearing bit 31 subtracts 2147483648 from large values: 3499211612 becomes 1351727964, while
    // 581869302 is unchanged.
    MersenneTwister mt(5489);
    for (uint32_t expected : reference)
        EXPECT_EQ(mt.Next(), expected & 0x7FFFFFFFu);

    MersenneTwister tenThousand(5489);
    uint32_t v = 0;
    for (int i = 0; i < 10000; ++i)
        v = tenThousand.Next();
    EXPECT_EQ(v, 4123659995u & 0x7FFFFFFFu);
}

TEST(MersenneTwister, FollowsReferenceGeneratorAcrossSeveralBlocks)
{
    // Seed 0 is not in the list because MersenneTwister replaces it by its default seed, which
    // std::mt19937 does not do.
    for (unsigned seed : {1u, 4357u, 0x12345678u, 0xFFFFFFFFu}) {
        MersenneTwister mt(seed);
        std::mt19937 ref(seed);
        // These 1877 draws need four blocks of 624 words, so the step from one block to the next
        // is crossed three times.
        for (int i = 0; i < 3 * 624 + 5; ++i) {
            const uint32_t expected = uint32_t(ref()) & 0x7FFFFFFFu;
            ASSERT_EQ(mt.Next(), expected) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(MersenneTwister, ZeroAndDefaultSeedGiveTheDefaultSequence)
{
    MersenneTwister byDefault;
    MersenneTwister zero(0);
    MersenneTwister explicitDefault(4357);
    MersenneTwister reseeded(99);
    reseeded.Next();
    reseeded.Seed(0);
    // 700 draws reach beyond the first 624 words and so compare a regenerated block as well.
    const auto expected = Draw(byDefault, 700);
    EXPECT_EQ(Draw(zero, 700), expected);
    EXPECT_EQ(Draw(explicitDefault, 700), expected);
    EXPECT_EQ(Draw(reseeded, 700), expected);
}

// The two generators stay in step only if each ranged or float draw uses exactly one Next. That
// includes Next(1), whose result is 0 whatever was drawn.
TEST(MersenneTwister, RangedAndFloatDrawsDeriveFromNext)
{
    MersenneTwister a(77), b(77);
    for (int i = 0; i < 200; ++i) {
        const uint32_t v = a.Next();
        switch (i % 3) {
        case 0: EXPECT_EQ(b.Next(7), v % 7); break;
        case 1: EXPECT_EQ(b.Next(1), 0u); break;
        default: EXPECT_EQ(b.NextFloat(10.0f), float(double(v) / 2147483647.0 * 10.0)); break;
        }
    }
}

TEST(MersenneTwister, NextFloatReachesBothEnds)
{
    // A state whose next word tempers to 0x7FFFFFFF (or 0) makes the float
    // draw land exactly on the range's ends. Untemper to find those words.
    auto untemper = [](uint32_t y) {
        // Undoes the tempering steps in reverse order. A right shift by 18 cancels itself when
        // applied again, since the top 18 bits were never changed. The masked left shift by 15
        // does too: its lowest changed bit is 17, fed from bit 2.
        y ^= y >> 18;
        y ^= (y << 15) & 0xEFC60000u;
        uint32_t t = y;
        // Starting with 7 correct low bits, each pass restores 7 more, so five passes cover all
        // 32. The loop below does the same from the top, 11 bits at a time.
        for (int i = 0; i < 5; ++i)
            t = y ^ ((t << 7) & 0x9D2C5680u);
        y = t;
        t = y;
        for (int i = 0; i < 3; ++i)
            t = y ^ (t >> 11);
        return t;
    };
    for (uint32_t tempered : {0x7FFFFFFFu, 0u}) {
        std::string state = MersenneTwister().GetState();
        // Index 0 makes the next draw use the first word as it stands, without generating a new
        // block first. 0x7FFFFFFF divided by 2147483647 is exactly 1.
        PutLe32(state, 0, 0);
        PutLe32(state, 4, untemper(tempered));
        MersenneTwister mt;
        ASSERT_TRUE(mt.SetState(state));
        EXPECT_EQ(mt.NextFloat(1.0f), tempered ? 1.0f : 0.0f);
    }
}

TEST(MersenneTwister, FreshStateStringStartsWithIndex624AndSeed)
{
    const std::string state = MersenneTwister(0x01020304).GetState();
    // 4 bytes of index and 624 words of 4 bytes make 2500. The index 624 is 0x270, stored as 70 02
    // 00 00, and means that the block is used up.
    ASSERT_EQ(state.size(), 2500u);
    const std::string head("\x70\x02\x00\x00\x04\x03\x02\x01", 8);
    EXPECT_EQ(state.substr(0, 8), head);
}

TEST(MersenneTwister, StateRoundTripContinuesTheSequence)
{
    // The counts lie around the block boundary at 624, where the saved index changes from used up
    // to the start of a new block.
    for (int drawn : {0, 1, 623, 624, 625, 1500}) {
        MersenneTwister original(2024);
        Draw(original, drawn);
        MersenneTwister copy(5);
        EXPECT_TRUE(copy.SetState(original.GetState())) << drawn;
        EXPECT_EQ(copy.GetState(), original.GetState());
        EXPECT_EQ(Draw(copy, 1000), Draw(original, 1000)) << drawn;
    }
}

TEST(MersenneTwister, StringConstructorRegeneratesFromRestoredWords)
{
    MersenneTwister original(31337);
    Draw(original, 10);
    const std::string saved = original.GetState();

    MersenneTwister restored(saved);
    // Index 625 forces a new block, so the draw is not the saved position's.
    EXPECT_EQ(restored.GetState().substr(0, 4), std::string("\x71\x02\x00\x00", 4));
    // SetState keeps the index it is given, so writing 624 there forces the same new block that
    // the string constructor forces with 625.
    MersenneTwister expected;
    std::string forced = saved;
    PutLe32(forced, 0, 624);
    ASSERT_TRUE(expected.SetState(forced));
    EXPECT_EQ(Draw(restored, 700), Draw(expected, 700));

    // Its own state string is accepted back.
    MersenneTwister again(saved);
    MersenneTwister copy;
    EXPECT_TRUE(copy.SetState(again.GetState()));
    EXPECT_EQ(Draw(copy, 10), Draw(again, 10));
}

// Unlike an impossible index, a wrong length does not keep the old state: the generator falls back
// to the default sequence although SetState returns false.
TEST(MersenneTwister, WrongLengthStateReseedsWithDefault)
{
    const std::string good = MersenneTwister(8).GetState();
    for (size_t length : {size_t(0), size_t(2499), size_t(2501)}) {
        std::string bad = good;
        bad.resize(length, '\x55');
        MersenneTwister mt(12345);
        Draw(mt, 3);
        EXPECT_FALSE(mt.SetState(bad)) << length;
        MersenneTwister fresh;
        EXPECT_EQ(Draw(mt, 700), Draw(fresh, 700)) << length;
    }
}

TEST(MersenneTwister, StateWithImpossibleIndexIsRefusedAndStateKept)
{
    // 625 is the largest index accepted, because the string constructor produces it; 626 is the
    // first one refused. The two values with the top bit set would be negative as signed numbers.
    for (uint32_t index : {0xFFFFFFFFu, 0x80000000u, 626u, 0x7FFFFFFFu}) {
        std::string bad = MersenneTwister(3).GetState();
        PutLe32(bad, 0, index);
        MersenneTwister mt(12345);
        Draw(mt, 17);
        const std::string before = mt.GetState();
        EXPECT_FALSE(mt.SetState(bad)) << index;
        EXPECT_EQ(mt.GetState(), before) << index;

        // A constructor has no earlier state to keep, so a refused string gives the default
        // sequence.
        MersenneTwister fromString(bad);
        MersenneTwister fresh;
        EXPECT_EQ(Draw(fromString, 700), Draw(fresh, 700)) << index;
    }
}

TEST(MersenneTwister, RandomGuardNestsAndNeverGoesBelowZero)
{
    ASSERT_TRUE(MersenneTwister::IsRandomAllowed());
    // This surplus call must not be counted. If it took the counter to -1, the next
    // SetRandomAllowed(false) would only bring it back to 0 and randomness would still be allowed.
    MersenneTwister::SetRandomAllowed(true);
    MersenneTwister::SetRandomAllowed(false);
    EXPECT_FALSE(MersenneTwister::IsRandomAllowed());
    MersenneTwister::SetRandomAllowed(false);
    MersenneTwister::SetRandomAllowed(true);
    EXPECT_FALSE(MersenneTwister::IsRandomAllowed());

    MersenneTwister a(9), b(9);
    EXPECT_EQ(a.Next(), b.Next());

    // The counter is static, so the test must undo both of its false calls or later tests would
    // start with randomness disallowed.
    MersenneTwister::SetRandomAllowed(true);
    EXPECT_TRUE(MersenneTwister::IsRandomAllowed());
}
