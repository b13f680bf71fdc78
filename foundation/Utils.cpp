/*
 * Splits delimited wide text and converts each piece to the element type. SplitAndConvertStr finds
 * the bounds of a piece and the ConvertPiece overload for the output type makes the value, so a
 * new type needs an overload and an instantiation at the end.
 */
#include "foundation/Utils.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <utility>

namespace Gliv::Utils {

namespace {

void ConvertPiece(const std::wstring& piece, int* value)
{
    // long is wider than int here; saturate instead of wrapping.
    const long v = std::wcstol(piece.c_str(), nullptr, 10);
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

void ConvertPiece(const std::wstring& piece, float* value)
{
    *value = std::wcstof(piece.c_str(), nullptr);
}

void ConvertPiece(const std::wstring& piece, std::wstring* value)
{
    *value = piece;
}

} // namespace

template <typename T>
void SplitAndConvertStr(const std::wstring& text, std::vector<T>& out, wchar_t delimiter, bool skipLeadingBlanks,
                        int maxCount)
{
    if (text.empty())
        return;
    std::size_t start = 0;
    for (;;) {
        // Elements already in out count: with out empty and maxCount 2, "a,b,c" gives "a" and
        // "b,c". A maxCount below 1 sets no limit.
        const bool forcedLast = maxCount >= 1 && out.size() == static_cast<std::size_t>(maxCount - 1);
        std::size_t end = forcedLast ? std::wstring::npos : text.find(delimiter, start);
        const bool last = end == std::wstring::npos;
        if (last)
            end = text.size();

        std::size_t pieceStart = start;
        // The scan stops at end, so a piece of blanks alone becomes empty.
        if (skipLeadingBlanks) {
            while (pieceStart < end && std::iswspace(static_cast<wint_t>(text[pieceStart])))
                ++pieceStart;
        }
        T value{};
        ConvertPiece(text.substr(pieceStart, end - pieceStart), &value);
        out.push_back(std::move(value));

        if (last)
            return;
        // After a closing delimiter start equals the text size, which is still valid for substr:
        // "a," gives "a" and an empty piece.
        start = end + 1;
    }
}

template void SplitAndConvertStr<int>(const std::wstring&, std::vector<int>&, wchar_t, bool, int);
template void SplitAndConvertStr<float>(const std::wstring&, std::vector<float>&, wchar_t, bool, int);
template void SplitAndConvertStr<std::wstring>(const std::wstring&, std::vector<std::wstring>&, wchar_t, bool, int);

} // namespace Gliv::Utils
