// Splits arbitrary wide text into ints, floats and strings and checks that the
// pieces account for the whole text.
#include "foundation/Utils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Splits one text three times with the same delimiter, blank handling and limit, into strings,
// ints and floats. The three lists must be equally long, their length must follow from the number
// of delimiters, and with blanks kept the strings must join back into the text.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const wchar_t delimiter = static_cast<wchar_t>(data[0]);
    const bool skipBlanks = (data[1] & 0x80) != 0;
    // The low four bits give a limit of 0 to 14, and 15 becomes -1: 0x83 skips blanks with a limit
    // of 3. The checks below treat both 0 and -1 as no limit.
    const int maxCount = (data[1] & 0x0F) == 0x0F ? -1 : (data[1] & 0x0F);

    // Bytes above 0xF0 start a full 32-bit character, so wide code points
    // (and out-of-range ones) appear too.
    std::wstring text;
    for (std::size_t i = 2; i < size; ++i) {
        // Four more bytes must follow; a marker too near the end is kept as a plain character.
        if (data[i] >= 0xF0 && i + 4 < size) {
            std::uint32_t c = 0;
            for (int k = 1; k <= 4; ++k)
                c = (c << 8) | data[i + k];
            // Clearing the top bit keeps the value non-negative in a signed 32-bit wchar_t.
            text.push_back(static_cast<wchar_t>(c & 0x7FFFFFFF));
            i += 4;
        } else {
            text.push_back(static_cast<wchar_t>(data[i]));
        }
    }

    std::vector<std::wstring> pieces;
    std::vector<int> ints;
    std::vector<float> floats;
    Gliv::Utils::SplitAndConvertStr<std::wstring>(text, pieces, delimiter, skipBlanks, maxCount);
    Gliv::Utils::SplitAndConvertStr<int>(text, ints, delimiter, skipBlanks, maxCount);
    Gliv::Utils::SplitAndConvertStr<float>(text, floats, delimiter, skipBlanks, maxCount);
    Check(ints.size() == pieces.size() && floats.size() == pieces.size());

    if (text.empty()) {
        Check(pieces.empty());
        return 0;
    }
    std::size_t expected = static_cast<std::size_t>(std::count(text.begin(), text.end(), delimiter)) + 1;
    if (maxCount >= 1)
        expected = std::min(expected, static_cast<std::size_t>(maxCount));
    // Holds with skipBlanks too, so blank pieces still count. With a limit of 2, "a,b,c" must give
    // min(3, 2) = 2 pieces.
    Check(pieces.size() == expected);

    // With a limit, the last piece must hold the unsplit rest: "a" and "b,c" join back to "a,b,c".
    // Skipped blanks cannot be restored, hence the condition.
    if (!skipBlanks) {
        std::wstring joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                joined.push_back(delimiter);
            joined += pieces[i];
        }
        Check(joined == text);
    }
    return 0;
}
