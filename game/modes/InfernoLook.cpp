/*
 * Turns the state of the ice board into values for drawing: combo wording, colours and size, the
 * place of the multiplier's x, tinted pixels, and column depth, mountain rise and image alpha. The
 * functions work from their arguments and share no changing state. Side panel positions are laid
 * out for art 1200 high and scaled to the height in use.
 */
#include "game/modes/InfernoLook.h"

#include "foundation/CurvedVal.h"

#include <algorithm>

namespace Gliv::InfernoLook {

namespace {

constexpr int kRowHeight = 128;
constexpr int kRows = 8;
// A risen column keeps half a row in sight; one that never rose that far
// hides below the board.
constexpr float kRisenFloorDepth = 960;
constexpr float kHiddenDepth = 1024;
constexpr float kMaxSizeBonus = 0.115f;
// The rank table starts at a combo of three, the first that shows texts.
constexpr int kFirstRankedCount = 3;
// The "x" is written at half scale about this point of the side panel, and
// a two-digit multiplier pushes it further left.
constexpr int kHalfScaleOriginX = 248;
constexpr int kXLeftOfOrigin = 282;
constexpr int kTwoDigitShift = 35;

// Multiplies first to keep precision, then drops the fraction: 35 units at height 600 give 17.
int Scale(int units, int artHeight) { return units * artHeight / 1200; }

} // namespace

const wchar_t* ComboRankPrefix(int count)
{
    static const wchar_t* const kPrefixes[] = {L"",        L"COOL ",   L"CHILL ",    L"FROSTY ",
                                               L"ICY ",    L"GLACIAL ", L"POLAR ",   L"ARCTIC ",
                                               L"SUB ZERO ", L"ICE ICE ", L"MAX "};
    constexpr int kLast = static_cast<int>(std::size(kPrefixes)) - 1;
    // A count of 5 gives index 2, CHILL; 13 and above stay at MAX, and counts up to 3 have no
    // prefix.
    return kPrefixes[std::clamp(count - kFirstRankedCount, 0, kLast)];
}

std::array<Color, 3> ComboPalette(int count)
{
    if (count <= 9)
        return {Color(0xFF, 0xD7, 0x71), Color(0xFF, 0xFF, 0x37), Color(0xAE, 0x36, 0x00)};
    return {Color(0xFF, 0xFF, 0xFF), Color(0xFF, 0xFF, 0xFF), Color(0x00, 0x00, 0xFF)};
}

float ComboSizeBonus(int count, std::size_t bonusEntries)
{
    // Counts over which the bonus grows: 13 entries span 10, so a combo of 8 gets half of the
    // maximum. A table of three or fewer would divide by zero and is handled apart.
    const int span = static_cast<int>(bonusEntries) - kFirstRankedCount;
    if (span <= 0)
        return count > kFirstRankedCount ? kMaxSizeBonus : 0.0f;
    const float q = static_cast<float>(count - kFirstRankedCount) / static_cast<float>(span);
    if (q < 0)
        return 0.0f;
    if (q > 1)
        return kMaxSizeBonus;
    return kMaxSizeBonus * q;
}

int MultiplierKerning(int multiplier)
{
    // By last digit 0..9: the digits' own widths leave these gaps.
    static const int kKerning[10] = {0, 0, -2, -2, -10, -4, -6, 0, -4, -4};
    const int digit = multiplier % 10;
    // The remainder of a negative number is negative, so its sign is dropped before indexing.
    return kKerning[digit < 0 ? -digit : digit];
}

int MultiplierXPixels(int sidePanelX, int multiplier, int artHeight)
{
    // The two parts are rounded separately; scaling their difference could move the result by a
    // pixel.
    int x = Scale(sidePanelX + MultiplierKerning(multiplier), artHeight) - Scale(kXLeftOfOrigin, artHeight);
    if (multiplier > 9)
        x -= Scale(kTwoDigitShift, artHeight);
    return x;
}

float MultiplierXOnScreen(int sidePanelX, int multiplier, int artHeight)
{
    const float origin = static_cast<float>(Scale(sidePanelX, artHeight) + Scale(kHalfScaleOriginX, artHeight));
    // Halves the distance to the origin: 200 about an origin of 300 lands on 250.
    return origin + (static_cast<float>(MultiplierXPixels(sidePanelX, multiplier, artHeight)) - origin) * 0.5f;
}

void TintWithStrip(std::uint32_t* pixels, int width, int height, const std::uint32_t* strip, int stripLength,
                   int offset)
{
    if (pixels == nullptr || strip == nullptr || stripLength <= 0)
        return;
    for (int y = 0; y < height; ++y) {
        // The remainder may be negative: -1 with a strip of 10 becomes row 9.
        int index = (y + offset) % stripLength;
        if (index < 0)
            index += stripLength;
        const std::uint32_t tint = strip[index];
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = row[x];
            // The lowest byte serves as the brightness and alpha is kept. Dividing by 256 makes
            // full white come out at 254.
            const std::uint32_t level = v & 0xFFu;
            const std::uint32_t r = ((tint >> 16 & 0xFFu) * level) >> 8;
            const std::uint32_t g = ((tint >> 8 & 0xFFu) * level) >> 8;
            const std::uint32_t b = ((tint & 0xFFu) * level) >> 8;
            row[x] = (v & 0xFF000000u) | r << 16 | g << 8 | b;
        }
    }
}

float ColumnDepth(bool active, bool halfRisen, bool crushing, float h)
{
    const float below = (static_cast<float>(kRows) - h) * kRowHeight;
    // At height 0.5 both branches give 7.5 * 128 = 960, so the column does not jump at its floor.
    if (active && halfRisen && !crushing)
        return h >= 0.5f ? below : kRisenFloorDepth;
    return h >= 0 ? below : kHiddenDepth;
}

float MountainRise(float loseFraction)
{
    if (loseFraction > 1)
        return 1.0f;
    // Rises from 0.4 to 0.93, the fraction at which the strong alert sounds; 0.665 is halfway.
    const float r = (loseFraction - 0.4f) / 0.53f;
    if (loseFraction < 0.4f || r <= 0)
        return 0.0f;
    return std::min(r, 1.0f);
}

float LoseImageAlpha(int updatesSinceLoss)
{
    static CurvedVal fade("b+0,1,0,1,####~####        ~~####~###");
    // A hundred updates make one unit of the curve's input.
    return static_cast<float>(fade.GetOutValue(static_cast<double>(updatesSinceLoss) / 100.0));
}

} // namespace Gliv::InfernoLook
