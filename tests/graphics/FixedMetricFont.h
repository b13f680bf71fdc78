#pragma once

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

#include <ostream>
#include <string>
#include <vector>

namespace Gliv::Testing {

// A font whose every character advances the same width. It writes down each
// string it is asked to draw and paints every character but the space as a
// block (width - 1 wide, ascent tall, standing on the baseline) in the colour
// it was given, through the Graphics, so clipping and translation apply.
class FixedMetricFont : public Font {
public:
    struct Drawn {
        int mX;
        int mY;
        std::wstring mText;
        Color mColor;

        bool operator==(const Drawn&) const = default;
    };

    int mCharWidth;
    std::vector<Drawn> mDrawn;

    FixedMetricFont(int charWidth, int ascent, int ascentPadding, int height, int lineSpacingOffset)
        : mCharWidth(charWidth)
    {
        mAscent = ascent;
        mAscentPadding = ascentPadding;
        mHeight = height;
        mLineSpacingOffset = lineSpacingOffset;
    }

    int StringWidth(const std::wstring& text) override { return static_cast<int>(text.size()) * mCharWidth; }

    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>&) override
    {
        mDrawn.push_back({x, y, text, color});
        g->PushState();
        g->SetColor(color);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] != L' ')
                g->FillRect(x + static_cast<int>(i) * mCharWidth, y - mAscent, mCharWidth - 1, mAscent);
        g->PopState();
    }

    Font* Duplicate() override { return new FixedMetricFont(*this); }
};

inline std::ostream& operator<<(std::ostream& out, const FixedMetricFont::Drawn& d)
{
    out << "(" << d.mX << ", " << d.mY << ", \"";
    for (wchar_t c : d.mText)
        out << static_cast<char>(c);
    return out << "\", " << d.mColor.mRed << "," << d.mColor.mGreen << "," << d.mColor.mBlue << ","
               << d.mColor.mAlpha << ")";
}

} // namespace Gliv::Testing
