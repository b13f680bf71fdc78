#pragma once

#include <string>
#include <vector>

namespace Gliv::Utils {

// Splits text at each delimiter and appends every piece, converted to T, to
// out (never cleared). Empty pieces count (an empty int piece reads 0); an
// empty text appends nothing. With maxCount other than -1, the piece that
// brings out to maxCount elements takes the rest of the text. Ints are read
// base 10 up to the first non-digit, floats as by wcstof. Defined for int,
// float and std::wstring.
template <typename T>
void SplitAndConvertStr(const std::wstring& text, std::vector<T>& out, wchar_t delimiter, bool skipLeadingBlanks,
                        int maxCount);

} // namespace Gliv::Utils
