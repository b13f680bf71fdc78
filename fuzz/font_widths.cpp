// Legacy font width files: the widths read over a small glyph image, then
// text measured and drawn with the font they make.

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a path through the C library.
    static const std::string path = "/tmp/gliv-fuzz-font-widths-" + std::to_string(getpid()) + ".txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Gliv::MemoryImage strip;
    strip.Create(64, 12);
    uint32_t* bits = strip.GetBits();
    for (int i = 0; i < 64 * 12; ++i)
        bits[i] = (i % 3) ? 0xFFFFFFFFu : 0u;
    strip.BitsChanged();
    {
        Gliv::ImageFont font(&strip, path);
        const std::wstring text = L"Abc xyz ABC \u00E9\u00FF";
        Gliv::MemoryImage canvas;
        canvas.Create(40, 16);
        Gliv::Graphics g(&canvas);
        int drawn = 0;
        font.DrawStringEx(&g, 1, 12, text, Gliv::Color::White, Gliv::TRect<int>(), nullptr, &drawn);
        if (font.StringWidth(text) < 0 && font.mFontData->mLayerList.size() == 1)
            __builtin_trap();
        font.SetScale(1.5);
        font.StringWidth(text);
        font.DrawStringEx(&g, 1, 12, text, Gliv::Color::White, Gliv::TRect<int>(), nullptr, &drawn);
    }
    std::remove(path.c_str());
    return 0;
}
