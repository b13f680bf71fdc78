/*
 * Builds one ImageFont from a bitmap compiled into the program and lets every SysFont forward
 * measuring and drawing to it. The first constructor makes the shared font under a lock, and
 * Attach copies its metrics and the current generation into the new object. Releasing the shared
 * font raises the generation, which is how a surviving SysFont notices before its next use that
 * its pointer is stale and attaches again. Where both locks are needed, the font lock is taken
 * before the shared lock.
 */
#include "graphics/fonts/SysFont.h"

#include "graphics/MemoryImage.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/SysFontGlyphs.h"

#include <memory>
#include <mutex>

namespace Gliv {

namespace {

constexpr int kCellWidth = 12;
constexpr int kCellHeight = 16;
// Sixteen cells of 12 pixels across and sixteen of 16 down: 192 by 256.
constexpr int kImageWidth = 192;
constexpr int kImageHeight = 256;

// Advance of each code, one row of sixteen per line.
constexpr unsigned char kAdvances[256] = {
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 0, 8, 8, 0, 8, 8,  // 0x00
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 8, 8, 8, 8, 8, 8,  // 0x10
    3, 2, 4, 6, 6,  10, 7, 2, 4, 4, 4, 6, 3, 4, 3, 3,  // 0x20
    6, 6, 6, 6, 6,  6, 6, 6,  6, 6, 3, 3, 6, 6, 6, 6,  // 0x30
    11, 8, 7, 7, 7, 6, 6, 8,  7, 2, 5, 7, 6, 8, 7, 8,  // 0x40
    6, 8, 7, 7, 6,  7, 8, 10, 7, 8, 7, 3, 3, 3, 5, 6,  // 0x50
    4, 6, 6, 6, 6,  6, 4, 6,  6, 2, 2, 5, 2, 8, 6, 6,  // 0x60
    6, 6, 4, 6, 3,  6, 6, 10, 6, 6, 6, 4, 2, 4, 6, 8,  // 0x70
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 8, 8, 8, 8, 8, 8,  // 0x80
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 8, 8, 8, 8, 8, 8,  // 0x90
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 8, 8, 8, 8, 8, 8,  // 0xA0
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 8, 8, 8, 8, 8, 8,  // 0xB0
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 8, 8, 8, 8, 8, 8,  // 0xC0
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 8, 8, 8, 8, 8, 8,  // 0xD0
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 8, 8, 8, 8, 8, 8,  // 0xE0
    8, 8, 8, 8, 8,  8, 8, 8,  8, 8, 8, 8, 11, 8, 8, 8, // 0xF0
};

// The shared font and its glyph image; built and released under the lock,
// which also keeps two threads from building it at once.
std::recursive_mutex sSharedLock;
// The font was built on the image's raw pointer, so the image is kept here for as long as the font
// exists.
ImageFont* sSysFontImageFont = nullptr;
std::unique_ptr<MemoryImage> sSysFontImage;
// Raised by each release and compared in Refresh; atomic because GetGeneration and Refresh read it
// without sSharedLock.
std::atomic<std::uint64_t> sSysFontGeneration{0};

} // namespace

SysFont::SysFont(const std::string&, int, int, bool, bool, bool)
{
    EnsureSharedFont();
    Attach();
}

SysFont::SysFont(IFontApp*, const std::string&, int, int, bool, bool, bool)
{
    EnsureSharedFont();
    Attach();
}

// Attaches afresh instead of keeping what the base copied, as the other font may date from an
// earlier generation.
SysFont::SysFont(const SysFont& other) : Font(other)
{
    EnsureSharedFont();
    Attach();
}

SysFont::~SysFont() = default;

void SysFont::EnsureSharedFont()
{
    std::lock_guard<std::recursive_mutex> lock(sSharedLock);
    if (sSysFontImageFont)
        return;

    auto image = std::make_unique<MemoryImage>();
    image->Create(kImageWidth, kImageHeight);
    std::uint32_t* pixels = image->GetBits();
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            // Six words make a row and the top bit is the leftmost pixel. Pixel (37, 2) is in word
            // 2 * 6 + 1 = 13, under the mask 0x80000000 >> 5 = 0x04000000.
            const bool ink = (kSysFontGlyphRows[y * 6 + x / 32] & (0x80000000u >> (x % 32))) != 0;
            // Ink and background are both white and differ in alpha alone, so filtering at an edge
            // brings in no dark fringe.
            pixels[y * kImageWidth + x] = ink ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }
    }
    image->BitsChanged();

    auto* font = new ImageFont(image.get());
    FontLayer& layer = font->mFontData->mLayerList.front();
    layer.mAscent = 5;
    layer.mHeight = 16;
    for (int code = 0; code < 256; ++code) {
        const int row = code / 16;
        const int column = code % 16;
        // Code 0 has no record: the tables keep 0 for a free entry.
        CharData* record = layer.mCharTable.GetCharData(static_cast<wchar_t>(code), true);
        if (!record)
            continue;
        // Code 65, for example, is row 4, column 1, so its cell starts at (12, 64). The whole cell
        // is the image, while the advance comes from kAdvances.
        record->mImageRect = TRect<int>(kCellWidth * column, kCellHeight * row, kCellWidth, kCellHeight);
        record->mWidth = kAdvances[code];
        record->mOffset = TPoint<int>(-1, -1);
    }
    // Needs the layer's metrics and records filled in above.
    font->BuildActiveLayers();
    font->mActiveListValid = true;
    sSysFontImage = std::move(image);
    sSysFontImageFont = font;
}

void SysFont::ReleaseSharedFont()
{
    // Not while another thread draws or measures with the shared font.
    std::lock_guard<std::recursive_mutex> fontLock(ImageFont::GetFontLock());
    std::lock_guard<std::recursive_mutex> lock(sSharedLock);
    // The font goes before the image it draws from.
    delete sSysFontImageFont;
    sSysFontImageFont = nullptr;
    sSysFontImage.reset();
    ++sSysFontGeneration;
}

std::uint64_t SysFont::GetGeneration()
{
    return sSysFontGeneration;
}

// Expects the shared font to exist: callers run EnsureSharedFont first.
void SysFont::Attach()
{
    std::lock_guard<std::recursive_mutex> lock(sSharedLock);
    mSharedFont = sSysFontImageFont;
    mHeight = mSharedFont->mHeight;
    mAscent = mSharedFont->mAscent;
    mAscentPadding = mSharedFont->mAscentPadding;
    mLineSpacingOffset = mSharedFont->mLineSpacingOffset;
    mGeneration = sSysFontGeneration;
}

// Must run before each use of mSharedFont, which dangles after a release. StringWidth and
// DrawString hold the font lock around it, so no release can come between the check and the use.
void SysFont::Refresh()
{
    if (mGeneration == sSysFontGeneration)
        return;
    EnsureSharedFont();
    Attach();
}

int SysFont::StringWidth(const std::wstring& text)
{
    // Measuring adds records for unknown characters to the shared tables.
    std::lock_guard<std::recursive_mutex> fontLock(ImageFont::GetFontLock());
    Refresh();
    return mSharedFont->StringWidth(text);
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                         const TRect<int>& clip)
{
    std::lock_guard<std::recursive_mutex> fontLock(ImageFont::GetFontLock());
    Refresh();
    mSharedFont->DrawString(g, x, y, text, color, clip);
}

Font* SysFont::Duplicate()
{
    return new SysFont(*this);
}

} // namespace Gliv
