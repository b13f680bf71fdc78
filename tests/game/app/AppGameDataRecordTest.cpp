// The "GameData" statistics record, byte for byte.

#include "foundation/Buffer.h"
#include "game/app/GameDataRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace Gliv {
namespace {

// Copies the bytes out, because the buffer and the memory behind its data pointer end with this
// function.
std::vector<unsigned char> Record(const GameDataStats& stats) {
    Buffer buffer;
    WriteGameDataRecord(stats, &buffer);
    return std::vector<unsigned char>(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
}

TEST(AppGameDataRecord, FieldsSitAtTheirOffsetsLittleEndian) {
    GameDataStats stats;
    stats.mIdentifier = "81985529216486895"; // 0x0123456789ABCDEF
    stats.mUserCount = 3;
    stats.mPlaySeconds = 7200;               // 120 minutes
    stats.mFirstCounter = 0x0102;
    stats.mSecondCounter = 0x0304;
    // The record holds whole thousands: the 999 is dropped by the division and 0x12345678 remains,
    // written as 78 56 34 12.
    stats.mRankPoints = 0x12345678LL * 1000 + 999;
    // Nineteen bytes: the identifier at 0, the user count at 8, the minutes at 9, then the second
    // counter at 11 ahead of the first at 13, and the thousands at 15.
    EXPECT_EQ(Record(stats), (std::vector<unsigned char>{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 3, 120, 0,
                                                         0x04, 0x03, 0x02, 0x01, 0x78, 0x56, 0x34, 0x12}));
}

TEST(AppGameDataRecord, ValuesAreCutToTheirFields) {
    GameDataStats stats;
    // The number at the front is parsed and the words after it ignored; -2 fills the eight bytes
    // in two's complement, lowest byte FE.
    stats.mIdentifier = "-2 and more";
    // One more than a byte can hold: the count wraps to 0 instead of stopping at 255.
    stats.mUserCount = 256;
    stats.mPlaySeconds = 4'000'000; // 66,666 minutes: above the cap
    stats.mFirstCounter = 70'000;
    stats.mSecondCounter = 65'535;
    stats.mRankPoints = (int64_t{1} << 40) * 1000;
    const std::vector<unsigned char> record = Record(stats);
    ASSERT_EQ(record.size(), 19u);
    EXPECT_EQ(std::vector<unsigned char>(record.begin(), record.begin() + 8),
              (std::vector<unsigned char>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(record[8], 0);
    // Unlike the user count, these three 16-bit fields stop at their maximum: 70,000 becomes
    // 65,535, where wrapping would have left 4,464.
    EXPECT_EQ(std::vector<unsigned char>(record.begin() + 9, record.begin() + 15),
              (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Only the low 32 bits of the thousands are kept.
    EXPECT_EQ(std::vector<unsigned char>(record.begin() + 15, record.end()),
              (std::vector<unsigned char>{0, 0, 0, 0}));

    // Text with no number at the front gives an identifier of zero.
    stats.mIdentifier = "player";
    const std::vector<unsigned char> named = Record(stats);
    EXPECT_EQ(std::vector<unsigned char>(named.begin(), named.begin() + 8), std::vector<unsigned char>(8, 0));
}

} // namespace
} // namespace Gliv
