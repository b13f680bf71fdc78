/*
 * Turns 32-bit pixels into 8-bit indices plus a palette of up to 256 entries, in one pass. Each
 * pixel is looked up by bisection in a sorted side table, which leads back to the palette slot its
 * value got on first appearance.
 */
#include "graphics/Palette.h"

#include <cstdint>

namespace Gliv {

bool BuildPalette(const std::uint32_t* bits, int width, int height, std::uint8_t* indices, std::uint32_t* palette)
{
    // Widened before the multiplication, so large dimensions do not overflow int.
    const std::int64_t n = static_cast<std::int64_t>(width) * height;
    if (width <= 0 || height <= 0 || n <= 0)
        return true;

    // Palette values kept sorted, each with its palette index, for bisection.
    std::uint32_t sortedValues[256];
    std::uint8_t sortedIndex[256];
    int used = 0;

    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint32_t value = bits[i];
        int lo = 0;
        int hi = used;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (sortedValues[mid] < value)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < used && sortedValues[lo] == value) {
            indices[i] = sortedIndex[lo];
            continue;
        }
        if (used == 256)
            return false;
        // Entries move up last first, so none is overwritten. With 5 and 9 stored, 7 takes sorted
        // position 1 but palette index 2.
        for (int k = used; k > lo; --k) {
            sortedValues[k] = sortedValues[k - 1];
            sortedIndex[k] = sortedIndex[k - 1];
        }
        sortedValues[lo] = value;
        sortedIndex[lo] = static_cast<std::uint8_t>(used);
        palette[used] = value;
        indices[i] = static_cast<std::uint8_t>(used);
        ++used;
    }
    return true;
}

} // namespace Gliv
