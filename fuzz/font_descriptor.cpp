// Font descriptor scripts: every command, then the font built from what was
// read measured and drawn at a few sizes. Layer images named *.png are a
// small picture; every other file is the input itself.

#include "foundation/DataFile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/codecs/ImageLib.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Goes through a file because WritePNGImage takes a path; the bytes are in the vector before the
// file is removed.
std::vector<uint8_t> MakePicture()
{
    Gliv::ImageLib::Image image;
    image.mWidth = 16;
    image.mHeight = 8;
    image.mBits = new uint32_t[16 * 8];
    // The product is unsigned, so it wraps, and the mask clears bits 16 to 23: pixel 1 is
    // 0x9E3779B1 cut to 0x9E0079B1.
    for (int i = 0; i < 16 * 8; ++i)
        image.mBits[i] = (i * 2654435761u) & 0xFF00FFFFu;
    // Named for this process, so that copies running side by side do not clash.
    const std::string path = "/tmp/gliv-fuzz-font-descriptor-" + std::to_string(getpid()) + ".png";
    Gliv::ImageLib::WritePNGImage(path, &image, 72);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    return bytes;
}

// Keeps only a pointer to the input, so it must not outlive the call that supplied it.
class InputFiles : public Gliv::IDataFileSystem {
public:
    InputFiles(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    std::unique_ptr<Gliv::DataFile> FOpen(const std::string& path, const char*, int) override
    {
        // Built on the first open and then kept for the whole process, so later inputs skip the
        // file round trip.
        static const std::vector<uint8_t> picture = MakePicture();
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0)
            return std::make_unique<Gliv::MemoryDataFile>(picture.data(), picture.size());
        // A name without a dot gives the whole input again, while other dotted names, a bare
        // ".png" among them, count as missing.
        if (path.find('.') == std::string::npos || path == "font.txt")
            return std::make_unique<Gliv::MemoryDataFile>(mData, mSize);
        return nullptr;
    }

private:
    const uint8_t* mData;
    size_t mSize;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputFiles files(data, size);
    Gliv::gDataFileSystem = &files;
    {
        auto fontData = std::make_unique<Gliv::FontData>();
        // The result is ignored on purpose: a script that stops halfway still leaves a font to
        // measure and draw.
        fontData->Load(nullptr, "font.txt");
        Gliv::ImageFont font(static_cast<Gliv::Image*>(nullptr));
        // The loaded data takes the place of the data the font was constructed with. The count of
        // 1 stands for the font's own hold, and release() keeps the unique_ptr from deleting it as
        // well.
        delete font.mFontData;
        fontData->mRefCount = 1;
        font.mFontData = fontData.release();
        font.SetPointSize(font.GetDefaultPointSize());

        const std::wstring text = L"Quick \u00C5gj 0x1F \U0001F600\n";
        Gliv::MemoryImage canvas;
        canvas.Create(48, 24);
        for (int pointSize : {font.GetDefaultPointSize(), 7, 31}) {
            font.SetPointSize(pointSize);
            font.AddTag("bold");
            font.PushLayerColor(0, Gliv::Color(255, 0, 0, 128));
            int drawn = 0;
            Gliv::Graphics g(&canvas);
            font.DrawStringEx(&g, 2, 12, text, Gliv::Color::White, Gliv::TRect<int>(), nullptr, &drawn);
            font.StringWidth(text);
            font.PopLayerColor("main");
            font.RemoveTag("BOLD");
        }
        font.GetDefine(L"x");
    }
    // The file system is a local of this call, so the global must not keep pointing at it.
    Gliv::gDataFileSystem = nullptr;
    return 0;
}
