// Texts with colour tags come from the game's data files; writing and
// wrapping them must stay inside the text, terminate, and leave the colour of
// a wrapped write as it was.

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Sets up a font with input-chosen metrics on a 64 by 48 image, then passes one generated text
// through a wrapped write, a height measurement and two plain writes that differ in a single flag.
// Only the colour and line count after the wrapped write are checked by value; the other calls
// just have to return without a fault.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Advances picked by the input, zero and negative ones included; every
// character but the space is painted as a block.
class FuzzFont : public Gliv::Font {
public:
    int mWidths[8] = {};

    // Characters share a width when their codes are equal modulo 8: 'A' (65) and 'a' (97) both use
    // entry 1. The unsigned cast keeps the index from going negative where wchar_t is signed.
    int CharWidth(wchar_t c) override { return mWidths[static_cast<unsigned>(c) % 8]; }
    // Adds up the same advances DrawString uses, so measured and drawn widths agree; with negative
    // advances the sum can be negative.
    int StringWidth(const std::wstring& text) override
    {
        int width = 0;
        for (wchar_t c : text)
            width += CharWidth(c);
        return width;
    }
    void DrawString(Gliv::Graphics* g, int x, int y, const std::wstring& text, const Gliv::Color& color,
                    const Gliv::TRect<int>&) override
    {
        // The pushed state confines the colour change to this call. Without it, drawing would
        // change the colour that the target compares after the wrapped write.
        g->PushState();
        g->SetColor(color);
        for (wchar_t c : text) {
            if (c != L' ')
                g->FillRect(x, y - mAscent, CharWidth(c), mAscent);
            x += CharWidth(c);
        }
        g->PopState();
    }
    // Allocates a copy with the same widths and metrics; releasing it is up to the caller.
    Font* Duplicate() override { return new FuzzFont(*this); }
};

// Bytes become characters that matter to the layout more often than not.
std::wstring MakeText(FuzzedDataProvider& in)
{
    // The repeated caret makes tag marks frequent. The size less one leaves out the terminating
    // zero, so bytes below 128 wrap over 35 characters: byte 35 gives a caret again. Bytes from
    // 128 up are kept as they are.
    static const wchar_t kAlphabet[] = L"^^^ \n0123456789ABCDEFabcdefoldclrxG";
    std::wstring text;
    const std::string bytes = in.ConsumeRandomLengthString(512);
    for (unsigned char b : bytes)
        text += b < 128 ? kAlphabet[b % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)] : static_cast<wchar_t>(b);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    FuzzFont font;
    for (int& width : font.mWidths)
        width = in.ConsumeIntegralInRange(-4, 40);
    font.mAscent = in.ConsumeIntegralInRange(0, 20);
    font.mAscentPadding = in.ConsumeIntegralInRange(0, 5);
    font.mHeight = in.ConsumeIntegralInRange(0, 30);
    font.mLineSpacingOffset = in.ConsumeIntegralInRange(-5, 5);

    Gliv::MemoryImage image(nullptr);
    image.Create(64, 48);
    Gliv::Graphics g(&image);
    g.SetFont(&font);
    g.mColorTagsEnabled = in.ConsumeBool();
    g.TranslateF(in.ConsumeFloatingPointInRange(-50.0f, 50.0f), in.ConsumeFloatingPointInRange(-50.0f, 50.0f));
    const Gliv::Color start(in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>(),
                            in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>());
    g.SetColor(start);

    const int width = in.ConsumeIntegralInRange(-10, 200);
    const int justification = in.ConsumeIntegralInRange(-1, 1);
    // The text has at most 512 characters, so offsets and lengths up to 600 can point past its
    // end, and negative ones are tried too.
    const int offset = in.ConsumeIntegralInRange(-5, 600);
    const int length = in.ConsumeIntegralInRange(-1, 600);
    const int maxChars = in.ConsumeIntegralInRange(-1, 600);
    const int oldColor = in.ConsumeIntegral<int>();
    int lastWidth = in.ConsumeIntegralInRange(-20, 100);
    const std::wstring text = MakeText(in);

    int maxWidth = 0;
    int lineCount = 0;
    g.WriteWordWrapped(Gliv::TRect<int>(0, 0, width, 0), text, -1, justification, &maxWidth, maxChars, &lastWidth,
                       &lineCount);
    // Colour tags may switch colours during the write, but the starting colour must be back
    // afterwards.
    Check(g.GetColor() == start);
    Check(lineCount >= 0);
    g.GetWordWrappedHeight(width, text, -1, &maxWidth, &lineCount);
    g.WriteString(text, 3, 20, width, justification, true, offset, length, oldColor);
    g.WriteString(text, 3, 20, width, justification, false, offset, length, oldColor);
    return 0;
}
