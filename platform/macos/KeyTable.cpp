/*
 * Turns a virtual key code into a framework key code by one array lookup. The list of pairs is
 * spread at compile time into an array indexed by virtual key code, with -1 in the gaps, and
 * TranslateKeyCode reads it after a range check. Nothing is written at run time, so calls need no
 * set-up.
 */
#include "platform/macos/KeyTable.h"

#include <array>

namespace Gliv {

namespace {

struct KeyEntry {
    uint16_t mVirtualKeyCode;
    int mKeyCode;
};

// Several keys share a code: Quote and Page Down (34); Period, Keypad ".",
// Keypad Clear and Forward Delete (46); Minus and Keypad "-" (45); Equal and
// Keypad "=" (61); Slash and Keypad "/" (47); Return and Keypad Enter (13).
constexpr KeyEntry kKeyEntries[] = {
    {0, 'A'},   {1, 'S'},   {2, 'D'},   {3, 'F'},   {4, 'H'},   {5, 'G'},   {6, 'Z'},   {7, 'X'},
    {8, 'C'},   {9, 'V'},   {11, 'B'},  {12, 'Q'},  {13, 'W'},  {14, 'E'},  {15, 'R'},  {16, 'Y'},
    {17, 'T'},  {18, '1'},  {19, '2'},  {20, '3'},  {21, '4'},  {22, '6'},  {23, '5'},  {24, 61},
    {25, '9'},  {26, '7'},  {27, 45},   {28, '8'},  {29, '0'},  {30, 93},   {31, 'O'},  {32, 'U'},
    {33, 91},   {34, 'I'},  {35, 'P'},  {36, 13},   {37, 'L'},  {38, 'J'},  {39, 34},   {40, 'K'},
    {41, 59},   {42, 92},   {43, 44},   {44, 47},   {45, 'N'},  {46, 'M'},  {47, 46},   {48, 9},
    {49, 32},   {50, 192},  {51, 8},    {53, 27},   {57, 20},   {58, 18},   {59, 17},   {65, 46},
    {67, 42},   {69, 43},   {71, 46},   {75, 47},   {76, 13},   {78, 45},   {81, 61},   {82, 96},
    {83, 97},   {84, 98},   {85, 99},   {86, 100},  {87, 101},  {88, 102},  {89, 103},  {91, 104},
    {92, 105},  {96, 116},  {97, 117},  {98, 118},  {99, 114},  {100, 119}, {101, 120}, {103, 122},
    {109, 121}, {111, 123}, {115, 36},  {116, 33},  {117, 46},  {118, 115}, {119, 35},  {120, 113},
    {121, 34},  {122, 112}, {123, 37},  {124, 39},  {125, 40},  {126, 38},
};

// One more than the highest listed code, 126; a pair with a higher code needs a larger size.
constexpr int kTableSize = 127;

// Evaluated by the compiler, so a pair beyond the array stops the build.
constexpr std::array<int, kTableSize> BuildTable() {
    std::array<int, kTableSize> table{};
    // Gaps must be filled first: left at zero they would read as key code 0.
    for (int& entry : table)
        entry = -1;
    for (const KeyEntry& entry : kKeyEntries)
        table[entry.mVirtualKeyCode] = entry.mKeyCode;
    return table;
}

constexpr std::array<int, kTableSize> kTable = BuildTable();

} // namespace

// 123 gives 37; 10 has no pair and 127 fails the bound, so both give -1.
int TranslateKeyCode(uint16_t virtualKeyCode) {
    return virtualKeyCode < kTableSize ? kTable[virtualKeyCode] : -1;
}

} // namespace Gliv
