/*
 * Draws and measures text that may carry inline colour tags, on one line or wrapped to a width.
 * WriteString is the core: it cuts the text into runs of one colour, hands them to the font and
 * changes the current colour between runs. WriteWordWrapped finds the line breaks and writes each
 * line through WriteString, so a colour set on one line carries into the next until the saved
 * colour is put back at the end. Without a font nothing is drawn and widths are 0.
 */
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsMath.h"

#include <algorithm>
#include <cstdint>

namespace Gliv {

using GraphicsMath::TruncateToInt;

namespace {

// Every tag is '^', six characters and one more that is skipped unread.
constexpr std::size_t kTagLength = 8;

// Any other character counts as 0, so a malformed tag still gives a colour instead of failing.
int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return 0;
}

// The packed colour the tag at `at` names: six hexadecimal digits, or
// "oldclr" for oldColor. Anything else starting with 'o' is black.
std::uint32_t ReadTag(const std::wstring& text, std::size_t at, int oldColor)
{
    // Reads up to at + 6 unchecked; WriteString first makes sure that a whole tag lies before its
    // end.
    if (text[at + 1] == L'o')
        return text.compare(at + 1, 6, L"oldclr") == 0 ? static_cast<std::uint32_t>(oldColor) : 0u;
    std::uint32_t value = 0;
    for (std::size_t i = 1; i <= 6; ++i)
        value = value << 4 | static_cast<std::uint32_t>(HexValue(text[at + i]));
    return value;
}

} // namespace

void Graphics::DrawString(const std::wstring& text, int x, int y)
{
    if (mFont)
        mFont->DrawString(this, x, y, text, mEffectiveColor, mClipRect);
}

int Graphics::StringWidth(const std::wstring& text)
{
    return mFont ? mFont->StringWidth(text) : 0;
}

int Graphics::WriteString(const std::wstring& text, int x, int y, int oldColor)
{
    // Justification -1 means x is used as it stands, so the width of -1 is never read.
    return WriteString(text, x, y, -1, -1, true, 0, -1, oldColor);
}

int Graphics::WriteString(const std::wstring& text, int x, int y, int width, int justification, bool draw,
                          int offset, int length, int oldColor)
{
    // Resolved before any tag changes the colour, so "oldclr" returns to the colour in force on
    // entry.
    if (oldColor == -1)
        oldColor = mEffectiveColor.ToInt();
    // Centring (0) and right alignment (1) need the width first, so the same text goes through a
    // measuring pass; its justification of -1 ends the recursion. With width 100 and text 40 wide,
    // spare is 60 and x moves by 30 or 60. Text wider than the width moves x left.
    if (draw && (justification == 0 || justification == 1)) {
        const long long spare =
            static_cast<long long>(width) - WriteString(text, x, y, width, -1, false, offset, length, oldColor);
        x = GraphicsMath::ClampToInt(x + (justification == 0 ? spare / 2 : spare));
    }

    const std::size_t size = text.size();
    const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(offset, 0)), size);
    const std::size_t end =
        length < 0 ? size : std::min<std::size_t>(start + static_cast<std::size_t>(length), size);

    std::wstring pending;
    int written = 0;
    // Writes out the run collected so far and advances by its width, which is added even when not
    // drawing because the return value depends on it.
    auto flush = [&]() {
        if (draw && mFont && !pending.empty())
            mFont->DrawString(this, x + written, y, pending, mEffectiveColor, mClipRect);
        written += StringWidth(pending);
        pending.clear();
    };
    std::size_t i = start;
    while (i < end) {
        const wchar_t c = text[i];
        if (c != L'^' || !mColorTagsEnabled) {
            pending += c;
            ++i;
            continue;
        }
        // A doubled caret stands for one literal caret.
        if (i + 1 < end && text[i + 1] == L'^') {
            pending += L'^';
            i += 2;
            continue;
        }
        // A tag cut off by the end stops the output: "ab^FF" writes just "ab".
        if (end - i < kTagLength)
            break;
        const std::uint32_t tag = ReadTag(text, i, oldColor);
        // The run before the tag must go out before SetColor, or it would take the new colour.
        flush();
        if (draw)
            SetColor(Color(static_cast<int>((tag >> 16) & 0xFF), static_cast<int>((tag >> 8) & 0xFF),
                           static_cast<int>(tag & 0xFF), mColor.mAlpha));
        i += kTagLength;
    }
    flush();
    return written;
}

int Graphics::WriteWordWrapped(const std::wstring& text, int x, int y, int width, int lineSpacing,
                               int justification, int* maxWidth)
{
    // Here y is the first baseline. The rect overload adds the same ascent less padding, so the
    // two cancel out.
    const int ascentAbove = mFont ? mFont->GetAscent() - mFont->GetAscentPadding() : 0;
    return WriteWordWrapped(TRect<int>(x, y - ascentAbove, width, 0), text, lineSpacing, justification, maxWidth);
}

int Graphics::GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing, int* maxWidth,
                                   int* lineCount)
{
    // The layout runs on a scratch Graphics, so measuring leaves this object's colour alone.
    Graphics measure(nullptr);
    measure.SetFont(mFont);
    return measure.WriteWordWrapped(TRect<int>(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1, nullptr,
                                    lineCount);
}

int Graphics::WriteWordWrapped(const TRect<int>& rect, const std::wstring& text, int lineSpacing, int justification,
                               int* maxWidth, int maxChars, int* lastWidth, int* lineCount)
{
    if (!mFont) {
        if (maxWidth)
            *maxWidth = 0;
        if (lineCount)
            *lineCount = 0;
        return 0;
    }
    const Color savedColor = mColor;
    int oldColor = savedColor.ToInt();
    // WriteString takes -1 as "use the current colour", which an earlier line's tag may have
    // changed. Clearing a full top byte keeps 0xFFFFFFFF from being read as that; tags use just
    // the low 24 bits.
    if ((static_cast<std::uint32_t>(oldColor) >> 24) == 0xFF)
        oldColor &= 0x00FFFFFF;
    const int length = static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
    if (maxChars < 0)
        maxChars = length;
    const int ascent = mFont->GetAscent();
    const int padding = mFont->GetAscentPadding();
    if (lineSpacing == -1)
        lineSpacing = mFont->GetLineSpacing();

    // The first line starts this far in, and the indent counts against the width; later lines
    // start at the left edge.
    int lineX = lastWidth ? *lastWidth : 0;
    long long lineWidth = lineX;
    int yOffset = ascent - padding;
    int i = 0;
    int lineStart = 0;
    wchar_t previous = 0;
    wchar_t lastExamined = 0;
    int breakPos = -1;
    long long widest = 0;
    // Counts breaks taken, so text that fits on one line reports 0.
    int breaks = 0;
    bool finished = false;

    auto write = [&](int start, int count) {
        return WriteString(text, rect.mX + lineX, rect.mY + yOffset, rect.mWidth, justification, true, start, count,
                           oldColor);
    };

    while (i < length && !finished) {
        wchar_t c = text[static_cast<std::size_t>(i)];
        lastExamined = c;
        bool escaped = false;
        if (c == L'^' && mColorTagsEnabled && i + 1 < length) {
            if (text[static_cast<std::size_t>(i) + 1] != L'^') {
                // Tags add no width and offer no break. The step may pass the end, which simply
                // ends the loop.
                i += static_cast<int>(kTagLength);
                continue;
            }
            ++i;
            escaped = true;
        }
        if (!escaped) {
            if (c == L' ')
                breakPos = i;
            if (c == L'\n') {
                // Pushes the width over the limit so that a newline takes the same path as an
                // overflow.
                lineWidth = static_cast<long long>(rect.mWidth) + 1;
                breakPos = i;
                ++i;
            }
        }
        lineWidth += mFont->CharWidthKern(c, previous);
        if (lineWidth <= rect.mWidth) {
            ++i;
            previous = c;
            continue;
        }

        ++breaks;
        long long lineSize;
        int next;
        if (breakPos == -1) {
            // With no space to break at, the word is split before the character that overflowed.
            // Taking at least one character keeps the loop moving when the width is narrower than
            // a glyph.
            if (i == lineStart)
                i = lineStart + 1;
            // Stops at maxChars: with maxChars 10 and a line from 8 to 14, two characters are
            // written. A later line starting at 14 gets a negative count and ends the layout.
            const int count = i > maxChars ? maxChars - lineStart : i - lineStart;
            const int lineWritten = count > 0 ? write(lineStart, count) : -1;
            if (lineWritten < 0) {
                finished = true;
                break;
            }
            if (lastWidth)
                *lastWidth = lineWritten;
            if (maxWidth && lineWritten > *maxWidth)
                *maxWidth = lineWritten;
            lineSize = lineWritten;
            next = i;
        } else {
            const int count = breakPos > maxChars ? maxChars - lineStart : breakPos - lineStart;
            const long long baseline =
                static_cast<long long>(rect.mY) + yOffset + TruncateToInt(mTransY);
            const long long clipTop = mClipRect.mY;
            // Lines outside the clip, with one line spacing of slack below, are not drawn but
            // still advance the layout.
            if (baseline >= clipTop && baseline < clipTop + mClipRect.mHeight + lineSpacing && count > 0)
                write(lineStart, count);
            lineSize = lineWidth + lineX;
            if (lineSize < 0) {
                finished = true;
                break;
            }
            next = breakPos + 1;
            // Spaces after a wrap are swallowed so the next line doesn't start indented; after a
            // newline they are kept.
            if (text[static_cast<std::size_t>(breakPos)] == L' ')
                while (next < length && text[static_cast<std::size_t>(next)] == L' ')
                    ++next;
        }
        widest = std::max(widest, lineSize);
        lineStart = next;
        // Goes back to just after the break, so the word that overflowed is measured again on its
        // new line.
        i = next;
        yOffset += lineSpacing;
        lineWidth = 0;
        lineX = 0;
        previous = 0;
        breakPos = -1;
    }

    if (!finished) {
        if (lineStart < length) {
            const int count = length > maxChars ? maxChars - lineStart : length - lineStart;
            if (count > 0) {
                const int lineWritten = write(lineStart, count);
                if (lineWritten >= 0) {
                    if (maxWidth && lineWritten > *maxWidth)
                        *maxWidth = lineWritten;
                    if (lastWidth)
                        *lastWidth = lineWritten;
                    widest = std::max<long long>(widest, lineWritten);
                    yOffset += lineSpacing;
                }
            }
        } else if (lastExamined == L'\n') {
            // A final newline opens an empty last line, so "a\n" is as tall as two lines.
            yOffset += lineSpacing;
            if (lastWidth)
                *lastWidth = 0;
        }
    }

    SetColor(savedColor);
    if (maxWidth)
        *maxWidth = static_cast<int>(std::min<long long>(widest, 0x7FFFFFFF));
    if (lineCount)
        *lineCount = breaks;
    // yOffset is one spacing past the last baseline. With ascent 20, padding 2, spacing 25 and
    // descent 5, two lines give 68 - 25 + 5 = 48.
    return yOffset - lineSpacing + mFont->GetDescent();
}

} // namespace Gliv
