/*
 * Answers the metric queries from four stored numbers and gives text defaults that measure zero
 * and draw nothing; CharWidthKern falls back on CharWidth, which calls the virtual StringWidth, so
 * overriding StringWidth supplies all three widths.
 */
#include "graphics/Font.h"

namespace Gliv {

int Font::GetAscent()
{
    return mAscent;
}

int Font::GetAscentPadding()
{
    return mAscentPadding;
}

int Font::GetDescent()
{
    return mHeight - mAscent;
}

int Font::GetHeight()
{
    return mHeight;
}

int Font::GetLineSpacingOffset()
{
    return mLineSpacingOffset;
}

int Font::GetLineSpacing()
{
    return mHeight + mLineSpacingOffset;
}

int Font::StringWidth(const std::wstring&)
{
    return 0;
}

int Font::CharWidth(wchar_t ch)
{
    return StringWidth(std::wstring(1, ch));
}

int Font::CharWidthKern(wchar_t ch, wchar_t)
{
    return CharWidth(ch);
}

void Font::DrawString(Graphics*, int, int, const std::wstring&, const Color&, const TRect<int>&) {}

} // namespace Gliv
