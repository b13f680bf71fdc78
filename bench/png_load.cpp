// Loading a 2048 x 2048 RGBA PNG through the codecs (data-file layer, libpng
// with the codecs' transformations, picture allocation) against libpng alone
// reading the same file with the same transformations into one buffer.

#include "graphics/codecs/ImageLib.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSide = 2048;

const std::string& SamplePath() {
    static const std::string path = [] {
        std::string name = "/tmp/gliv-bench-png-" + std::to_string(getpid()) + ".png";
        Gliv::ImageLib::Image image;
        image.mWidth = image.mHeight = kSide;
        image.mBits = new uint32_t[size_t(kSide) * kSide];
        uint32_t noise = 12345;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                noise = noise * 1664525u + 1013904223u;
                // Smooth gradients with some grain, as painted art has.
                const uint32_t grain = (noise >> 28) & 7;
                image.mBits[size_t(y) * kSide + x] = uint32_t(255 - (x >> 4)) << 24 | uint32_t(x >> 3) << 16 |
                                                     uint32_t((y >> 3) + grain) << 8 | uint32_t((x + y) >> 4);
            }
        }
        if (!Gliv::ImageLib::WritePNGImage(name, &image, 0))
            std::abort();
        return name;
    }();
    // Registered after the name exists, so it runs before the name is destroyed.
    static const bool removedAtExit = std::atexit([] { std::remove(SamplePath().c_str()); }) == 0;
    (void)removedAtExit;
    return path;
}

void BM_CodecsGetPNGImage(benchmark::State& state) {
    const std::string& path = SamplePath();
    for (auto _ : state) {
        auto image = Gliv::ImageLib::GetPNGImage(path, 3);
        if (!image)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image->mBits);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_CodecsGetPNGImage)->Unit(benchmark::kMillisecond);

void BM_LibpngAlone(benchmark::State& state) {
    const std::string& path = SamplePath();
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            break;
        }
        png_init_io(png, file);
        png_read_info(png, info);
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_read_update_info(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(pixels.data() + size_t(y) * width), nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_LibpngAlone)->Unit(benchmark::kMillisecond);

} // namespace
