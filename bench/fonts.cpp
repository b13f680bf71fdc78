// Fonts: measuring and drawing a line of text per call with the system font
// and with a three-layer image font, and building a descriptor font from its
// prepared-font cache against interpreting the descriptor. No peer library
// does the same work (layered bitmap fonts from these scripts), so the
// figures stand alone; the cache pair compares our two routes.

#include "foundation/Md5.h"
#include "framework/GlivAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/codecs/ImageLib.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/SysFont.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// 56 characters, all between 32 and 126, so the generated descriptor has a glyph for each one.
const std::wstring kLine = L"The quick brown fox jumps over the lazy dog, 1234567890!";

// A folder with a three-layer descriptor over 95 glyphs (with a cache beside
// one copy of it), and the application the fonts load through.
struct FontBench {
    std::filesystem::path mFolder;
    // The fonts are given this as a raw pointer; each is a local that ends before the static bench
    // that owns the application.
    std::unique_ptr<Gliv::GlivAppBase> mApp;

    FontBench()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        mFolder = std::filesystem::temp_directory_path() / ("gliv-bench-fonts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        // Every relative name below depends on this change, and it holds for the whole process, so
        // the benchmarks can also open body.txt by its bare name.
        std::filesystem::current_path(mFolder);
        // Set before the application is made, so a lookup of these folders from then on lands in
        // the scratch folder and not in the user's own.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            setenv(name, mFolder.c_str(), 1);

        // One row of 95 cells, each 10 wide and 16 high: a picture of 950 by 16 pixels.
        Gliv::ImageLib::Image strip;
        strip.mWidth = 95 * 10;
        strip.mHeight = 16;
        strip.mBits = new std::uint32_t[95 * 10 * 16];
        // The product wraps at 32 bits, giving a scattered but repeatable pattern with about two
        // fifths of the pixels opaque white: i = 0, 1 and 2 leave remainders 0, 1 and 1 (white), i
        // = 3 leaves 2 (clear).
        for (int i = 0; i < 95 * 10 * 16; ++i)
            strip.mBits[i] = (i * 2654435761u) % 5 < 2 ? 0xFFFFFFFFu : 0u;
        Gliv::ImageLib::WritePNGImage("glyphs.png", &strip, 72);

        std::ostringstream chars;
        std::ostringstream widths;
        std::ostringstream pairs;
        std::ostringstream offsets;
        for (int c = 32; c < 127; ++c) {
            const char ch = static_cast<char>(c);
            // Each character goes in single quotes, except that the apostrophe needs double quotes
            // and the backslash is doubled.
            chars << (ch == '\'' ? "\"'\" " : ch == '\\' ? "'\\\\' " : std::string("'") + ch + "' ");
            // Widths run from 6 to 9, inside the 10-pixel cell: a space (32) gets 6, 'A' (65) gets
            // 7.
            widths << 6 + c % 4 << ' ';
        }
        for (const char* pair : {"AV", "AT", "Te", "To", "Ta", "Vo", "Wa", "Ye", "LT", "ry", "y.", "F,"}) {
            pairs << "'" << pair << "' ";
            // One offset per pair, in the same order, -1 or -2 by the second letter's code: "AV"
            // (V is 86) gets -1, "Te" (e is 101) gets -2.
            offsets << -1 - static_cast<int>(pair[1]) % 2 << ' ';
        }
        std::ofstream script("body.txt");
        script << "SetDefaultPointSize 16;\n"
               << "Define Chars (" << chars.str() << ");\n"
               << "CreateHorzSpanRectList Rects (0 0 0 16) (";
        // One rectangle width per character, so this count must match the 95 entries of Chars.
        for (int i = 0; i < 95; ++i)
            script << "10 ";
        script << ");\n"
               << "CreateLayer Main;\nLayerSetImage Main glyphs.png;\nLayerSetImageMap Main Chars Rects;\n"
               << "LayerSetCharWidths Main Chars (" << widths.str() << ");\n"
               << "LayerSetAscent Main 12;\nLayerSetPointSize Main 16;\n"
               << "LayerSetKerningPairs Main (" << pairs.str() << ") (" << offsets.str() << ");\n"
               << "CreateLayerFrom Outline Main;\nLayerSetOffset Outline (-1 -1);\n"
               << "LayerSetColorMult Outline (0 0 0 1);\nLayerSetBaseOrder Outline -1;\n"
               << "CreateLayerFrom Glow Main;\nLayerSetOffset Glow (1 2);\n"
               << "LayerSetColorMult Glow (1 0.8 0 0.5);\nLayerSetDrawMode Glow 1;\nLayerSetBaseOrder Glow -2;\n";
        // Closing flushes the script; the copy below could otherwise be cut short.
        script.close();
        std::filesystem::copy_file("body.txt", "cached-body.txt");

        mApp = std::make_unique<Gliv::GlivAppBase>();
        mApp->mUseFontCache = false;
        // The cache beside one copy of the descriptor, as a build would leave it.
        Gliv::ImageFont font(mApp.get(), "cached-body.txt");
        if (!font.mFontData->mLoaded)
            std::abort();
        // Read as binary, so that the digest covers the file's exact bytes.
        std::ifstream in("cached-body.txt", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Gliv::MD5Context context;
        Gliv::MD5Init(&context);
        Gliv::MD5Update(&context, bytes.data(), static_cast<unsigned>(bytes.size()));
        // The block is the 16-byte MD5 digest of the descriptor followed by the serialized font;
        // the call with a null buffer only asks for the size.
        std::string block(16 + static_cast<size_t>(font.SerializeTo(nullptr, 0)), '\0');
        Gliv::MD5Final(reinterpret_cast<unsigned char*>(block.data()), &context);
        font.SerializeTo(reinterpret_cast<unsigned char*>(block.data()) + 16, static_cast<int>(block.size()) - 16);
        // The temporary stream closes at the end of this statement, so the cache is complete
        // before any benchmark can load it.
        std::ofstream("cached-body.txt.cfw2", std::ios::binary) << block;
    }

    ~FontBench()
    {
        // The application goes before the folder it worked in. The error code overload keeps a
        // failed removal from throwing out of the destructor.
        mApp.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
};

FontBench& Bench()
{
    // Built on the first call and kept until the program exits. The benchmarks call it ahead of
    // their timed loops, so the setup is not measured.
    static FontBench bench;
    return bench;
}

void BM_SysFontStringWidth(benchmark::State& state)
{
    Gliv::SysFont font("Tahoma", 12);
    for (auto _ : state)
        benchmark::DoNotOptimize(font.StringWidth(kLine));
    // An item is one character, so the reported rate is characters per second, comparable between
    // the two kinds of font.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
}
BENCHMARK(BM_SysFontStringWidth);

void BM_ImageFontStringWidth(benchmark::State& state)
{
    Gliv::ImageFont font(Bench().mApp.get(), "body.txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(font.StringWidth(kLine));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
}
BENCHMARK(BM_ImageFontStringWidth);

void BM_SysFontDrawString(benchmark::State& state)
{
    Gliv::SysFont font("Tahoma", 12);
    Gliv::MemoryImage canvas;
    canvas.Create(512, 24);
    Gliv::Graphics g(&canvas);
    // The canvas is not cleared between calls: each iteration draws over the last one's text.
    for (auto _ : state)
        font.DrawString(&g, 2, 8, kLine, Gliv::Color::White, Gliv::TRect<int>(0, 0, 512, 24));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
}
BENCHMARK(BM_SysFontDrawString);

void BM_ImageFontDrawString(benchmark::State& state)
{
    Gliv::ImageFont font(Bench().mApp.get(), "body.txt");
    Gliv::MemoryImage canvas;
    // By the descriptor's widths the line advances at most 56 * 9 = 504 pixels, so it fits across
    // the canvas.
    canvas.Create(640, 24);
    Gliv::Graphics g(&canvas);
    for (auto _ : state)
        font.DrawString(&g, 2, 14, kLine, Gliv::Color::White, Gliv::TRect<int>(0, 0, 640, 24));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
}
BENCHMARK(BM_ImageFontDrawString);

void BM_FontFromDescriptor(benchmark::State& state)
{
    Gliv::GlivAppBase* app = Bench().mApp.get();
    for (auto _ : state) {
        // The font is built and destroyed within the iteration, so the time includes its teardown.
        Gliv::ImageFont font(app, "body.txt");
        benchmark::DoNotOptimize(font.mFontData);
    }
}
BENCHMARK(BM_FontFromDescriptor);

void BM_FontFromCache(benchmark::State& state)
{
    Gliv::GlivAppBase* app = Bench().mApp.get();
    for (auto _ : state) {
        // The descriptor has the same bytes as body.txt; only the name and the .cfw2 file beside
        // it differ, so the two timings can be set against each other.
        Gliv::ImageFont font(app, "cached-body.txt");
        benchmark::DoNotOptimize(font.mFontData);
    }
}
BENCHMARK(BM_FontFromCache);

} // namespace
