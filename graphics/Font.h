#pragma once

#include <string>

namespace Gliv {

class Color;
class Graphics;
template <typename T>
struct TRect;

// The one interface through which text is measured and drawn. Fonts are plain
// heap objects owned by whoever created or duplicated them; widgets keep
// their own duplicates.
class Font {
public:
    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
    virtual ~Font() = default;

    virtual int GetAscent();
    virtual int GetAscentPadding();
    // Height minus ascent; negative when the ascent exceeds the height.
    virtual int GetDescent();
    virtual int GetHeight();
    virtual int GetLineSpacingOffset();
    // The height plus the font's line-spacing offset.
    virtual int GetLineSpacing();
    // The advance of the whole string: text drawn at x ends at x plus this.
    virtual int StringWidth(const std::wstring& text);
    // 0 for a character the font cannot show.
    virtual int CharWidth(wchar_t ch);
    // The advance ch adds after prev (0 for none).
    virtual int CharWidthKern(wchar_t ch, wchar_t prev);
    // x starts the text and y is its baseline.
    virtual void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                            const TRect<int>& clip);
    // A new font equal to this one, owned by the caller.
    virtual Font* Duplicate() = 0;

    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
};

} // namespace Gliv
