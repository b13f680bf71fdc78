// Prepared-font cache bytes (the part after the digest): the reader either
// refuses them and leaves the font alone, or restores a font that then
// measures, draws and serialises again to exactly the bytes it came from.

#include "foundation/DataFile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/codecs/ImageLib.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::vector<uint8_t> MakePicture()
{
    Gliv::ImageLib::Image image;
    image.mWidth = 12;
    image.mHeight = 6;
    image.mBits = new uint32_t[12 * 6];
    for (int i = 0; i < 12 * 6; ++i)
        image.mBits[i] = (i & 1) ? 0xFFFFFFFFu : 0x80FF0000u;
    // Named for this process, so that copies running side by side do not clash.
    const std::string path = "/tmp/gliv-fuzz-font-cache-" + std::to_string(getpid()) + ".png";
    Gliv::ImageLib::WritePNGImage(path, &image, 72);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    return bytes;
}

// Layer images named *.png are a small picture; nothing else exists.
class PictureFiles : public Gliv::IDataFileSystem {
public:
    std::unique_ptr<Gliv::DataFile> FOpen(const std::string& path, const char*, int) override
    {
        static const std::vector<uint8_t> picture = MakePicture();
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0)
            return std::make_unique<Gliv::MemoryDataFile>(picture.data(), picture.size());
        return nullptr;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PictureFiles files;
    Gliv::gDataFileSystem = &files;
    {
        Gliv::ImageFont font(static_cast<Gliv::Image*>(nullptr));
        Gliv::FontData* before = font.mFontData;
        font.DeserializeFrom(data, static_cast<int>(size));
        if (font.mFontData == before && !font.mFontData->mLayerList.front().mLayerName.empty())
            __builtin_trap();
        if (font.mFontData != before) {
            std::vector<uint8_t> again(static_cast<size_t>(font.SerializeTo(nullptr, 0)));
            font.SerializeTo(again.data(), static_cast<int>(again.size()));
            if (again.size() != size || std::memcmp(again.data(), data, size) != 0)
                __builtin_trap();
            const std::wstring text = L"The cache \u00C5 \U0001F600";
            Gliv::MemoryImage canvas;
            canvas.Create(40, 20);
            Gliv::Graphics g(&canvas);
            int drawn = 0;
            font.DrawStringEx(&g, 2, 10, text, Gliv::Color::White, Gliv::TRect<int>(), nullptr, &drawn);
            font.StringWidth(text);
            font.SetPointSize(font.GetPointSize() == 0 ? 12 : font.GetPointSize() / 2);
            font.StringWidth(text);
            font.DrawStringEx(&g, 2, 10, text, Gliv::Color::White, Gliv::TRect<int>(), nullptr, &drawn);
        }
    }
    Gliv::gDataFileSystem = nullptr;
    return 0;
}
