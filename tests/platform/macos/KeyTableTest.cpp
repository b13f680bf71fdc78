// The key table: virtual key codes to framework key codes.

#include "platform/macos/KeyTable.h"

#include <gtest/gtest.h>

#include <set>

namespace Gliv {
namespace {

TEST(KeyTable, TranslatesKeysByPosition) {
    struct Case {
        uint16_t mVirtual;
        int mExpected;
    };
    const Case cases[] = {
        {0, 'A'},  {1, 'S'},   {6, 'Z'},    {22, '6'},   {23, '5'},   {29, '0'},   {36, 13},   {48, 9},
        {49, 32},  {50, 192},  {51, 8},     {53, 27},    {57, 20},    {58, 18},    {59, 17},   {82, 96},
        {92, 105}, {99, 114},  {109, 121},  {111, 123},  {122, 112},  {123, 37},   {124, 39},  {125, 40},
        {126, 38}, {115, 36},  {119, 35},   {116, 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateKeyCode(c.mVirtual), c.mExpected) << "virtual key " << c.mVirtual;
}

TEST(KeyTable, SharedCodesAreShared) {
    // Quote and Page Down; Period, Keypad ".", Keypad Clear, Forward Delete;
    // Minus and Keypad "-"; Equal and Keypad "="; Slash and Keypad "/";
    // Return and Keypad Enter.
    const std::set<uint16_t> groups[] = {{39, 121}, {47, 65, 71, 117}, {27, 78}, {24, 81}, {44, 75}, {36, 76}};
    const int codes[] = {34, 46, 45, 61, 47, 13};
    for (size_t i = 0; i < std::size(groups); ++i) {
        for (uint16_t key : groups[i])
            EXPECT_EQ(TranslateKeyCode(key), codes[i]) << "virtual key " << key;
    }
}

TEST(KeyTable, LeavesOutExactlyTheUnlistedKeys) {
    const std::set<int> expected = {10, 52, 54, 55, 56, 60, 61, 62, 63, 64, 66, 68, 70, 72, 73, 74, 77,
                                    79, 80, 90, 93, 94, 95, 102, 104, 105, 106, 107, 108, 110, 112, 113, 114};
    std::set<int> missing;
    for (int key = 0; key <= 126; ++key) {
        if (TranslateKeyCode(static_cast<uint16_t>(key)) < 0)
            missing.insert(key);
    }
    EXPECT_EQ(missing, expected);
    for (int key : {127, 128, 179, 0x7FFF, 0xFFFF})
        EXPECT_EQ(TranslateKeyCode(static_cast<uint16_t>(key)), -1) << key;
}

} // namespace
} // namespace Gliv
