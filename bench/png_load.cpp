// Loading a 2048 x 2048 RGBA PNG through the codecs (data-file layer, libpng
// with the codecs' transformations, picture allocation) against libpng alone
// reading the same file with the same transformations into a picture of its
// own, made for each load as ours is. Before the clock, both pictures are
// checked to hold the same pixels.

#include "bench/main/PeerCheck.h"
#include "graphics/codecs/ImageLib.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

// Reads the file's pixels as B, G, R, A bytes into a new picture. libpng
// fails by jumping back here, so the picture and libpng's own structures
// belong to the caller.
bool LibpngRead(png_structp png, png_infop info, FILE* file, std::unique_ptr<uint32_t[]>& pixels) {
    if (setjmp(png_jmpbuf(png)))
        return false;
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
    pixels.reset(new uint32_t[size_t(width) * height]);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, reinterpret_cast<png_bytep>(pixels.get() + size_t(y) * width), nullptr);
    png_read_end(png, nullptr);
    return true;
}

// libpng alone: the file's pixels in a new picture, or null.
std::unique_ptr<uint32_t[]> LibpngLoad(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::unique_ptr<uint32_t[]> pixels;
    const bool read = LibpngRead(png, info, file, pixels);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!read)
        pixels.reset();
    return pixels;
}

// Pixels that differ between the two loads; all of them when either fails.
long DifferentPixels(const std::string& path) {
    const long all = long(kSide) * kSide;
    const auto ours = Gliv::ImageLib::GetPNGImage(path, 3);
    const auto theirs = LibpngLoad(path);
    if (!ours || !theirs || ours->mWidth != kSide || ours->mHeight != kSide)
        return all;
    long different = 0;
    for (long i = 0; i < all; ++i)
        different += ours->mBits[i] != theirs[i];
    return different;
}

void BM_CodecsGetPNGImage(benchmark::State& state) {
    const std::string& path = SamplePath();
    Gliv::Bench::RequireWithin(state, "PNG pixels", DifferentPixels(path), 0);
    for (auto _ : state) {
        auto image = Gliv::ImageLib::GetPNGImage(path, 3);
        if (!image) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(image->mBits);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_CodecsGetPNGImage)->Unit(benchmark::kMillisecond);

void BM_LibpngAlone(benchmark::State& state) {
    const std::string& path = SamplePath();
    Gliv::Bench::RequireWithin(state, "PNG pixels", DifferentPixels(path), 0);
    for (auto _ : state) {
        auto pixels = LibpngLoad(path);
        if (!pixels) {
            state.SkipWithError("libpng failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_LibpngAlone)->Unit(benchmark::kMillisecond);

} // namespace
