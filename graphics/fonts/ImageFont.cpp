/*
 * Lays out and draws text from layered glyph images. Setters for point size, scale and tags only
 * mark the active layer list stale; Prepare rebuilds it from the FontData, which duplicates of a
 * font share, and for layers at another size makes a scaled glyph strip. Measuring and drawing
 * both walk the active layers for each character and advance by the widest one. Drawing first
 * records one command per character and layer in static tables, linked into buckets by order, then
 * replays the buckets from lowest to highest. Those tables are shared by the whole process, so
 * drawing holds the font lock throughout.
 */
#include "graphics/fonts/ImageFont.h"

#include "foundation/DataElement.h"
#include "foundation/StringUtils.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/FontData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Gliv {

namespace {

// Room for one DrawStringEx call. Every active layer takes one command per character, so a font
// with two active layers can lay out 2048 characters before the table is full.
constexpr int kMaxRenderCommands = 4096;
constexpr int kOrderBuckets = 256;
// Scaled and repacked layer images larger than this are not made: only
// damaged data asks for them.
constexpr std::int64_t kMaxScaledImageSide = 16384;
constexpr std::int64_t kMaxScaledImagePixels = std::int64_t{1} << 22;

// The side limits are tested before the product, which keeps width * height far inside 64 bits. A
// 16384 by 256 image has exactly 4194304 pixels and still passes; one more row fails. Zero sides
// pass too, so callers must cope with an empty image.
bool IsMakeableImage(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxScaledImageSide && height <= kMaxScaledImageSide &&
           width * height <= kMaxScaledImagePixels;
}

// One glyph piece waiting to be drawn. Commands live in a fixed array and are chained through
// mNext within their bucket, so queuing a piece allocates no command. mLayer points into the
// font's active layer list and is good only while that list is not rebuilt.
struct FontRenderCommand {
    ActiveFontLayer* mLayer = nullptr;
    int mX = 0;
    int mY = 0;
    TRect<int> mSrcRect;
    int mDrawMode = -1; // -1 keeps the context's
    Color mColor;
    FontRenderCommand* mNext = nullptr;
};

// The layout tables every image font shares; used only under the font lock.
FontRenderCommand sRenderCommands[kMaxRenderCommands];
// Head and tail of each bucket's chain. The tail lets a piece be appended in constant time while
// keeping text order inside the bucket.
FontRenderCommand* sBucketFirst[kOrderBuckets];
FontRenderCommand* sBucketLast[kOrderBuckets];

// Characters the tables cannot hold measure 0 and draw nothing.
const CharData kNoCharData{};

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Converting NaN or an out-of-range double to int is undefined in C++, so those cases are settled
// before the cast. The cast itself drops the fraction: 7.9 gives 7 and -7.9 gives -7.
int ClampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

// Fractions of 0.499 and more round away from zero.
int RoundValue(double value)
{
    // For example 2.5 becomes 3.001 and is cut to 3, 2.4 becomes 2.901 and is cut to 2, and -2.5
    // gives -3.
    return ClampToInt(value >= 0 ? value + 0.501 : value - 0.501);
}

// The record of a character in a layer, made on first use.
CharData GetRecord(FontLayer& layer, wchar_t ch)
{
    // Looking up a character may add a record to the table, so the result is returned by value;
    // callers such as AdvanceOf hold one record while fetching another.
    const CharData* record = layer.mCharTable.GetCharData(ch, true);
    return record ? *record : kNoCharData;
}

// The kerning pairs of a record, never past the end of the table.
template <typename Visit>
void ForEachKerningPair(const FontLayer& layer, const CharData& record, Visit visit)
{
    const size_t first = record.mKerningFirst;
    // When mKerningFirst itself lies past the table, end is smaller than first and the loop does
    // not run.
    const size_t end = std::min(layer.mKerningPairs.size(), first + record.mKerningCount);
    for (size_t i = first; i < end; ++i)
        visit(layer.mKerningPairs[i]);
}

// Channels far outside 0..255 are pinned so that the products stay in range.
std::int64_t Channel(int value)
{
    // With each factor at most 2^20 in size, a product of three is at most 2^60 and fits in 64
    // bits.
    return std::clamp<std::int64_t>(value, -(1 << 20), 1 << 20);
}

// Without a pushed colour the result is mult * color / 255 + add; with one, both terms are also
// scaled by top / 255. For color 200, mult 255 and add 20 that is 220 without a push, and with top
// 128 it is 100 + 10 = 110. Only the upper end is limited, to 255; a negative sum is passed on.
int MixChannel(int color, int mult, int add, const int* top)
{
    std::int64_t value;
    if (top)
        value = Channel(*top) * Channel(color) * Channel(mult) / 65025 + Channel(*top) * Channel(add) / 255;
    else
        value = Channel(mult) * Channel(color) / 255 + Channel(add);
    return static_cast<int>(std::min<std::int64_t>(255, value));
}

Color MixColor(const Color& color, const FontLayer& layer, const std::vector<Color>& pushed)
{
    // Only the last entry matters, because PushColor stores each entry already multiplied by the
    // ones beneath it.
    const Color* top = pushed.empty() ? nullptr : &pushed.back();
    return Color(MixChannel(color.mRed, layer.mColorMult.mRed, layer.mColorAdd.mRed, top ? &top->mRed : nullptr),
                 MixChannel(color.mGreen, layer.mColorMult.mGreen, layer.mColorAdd.mGreen,
                            top ? &top->mGreen : nullptr),
                 MixChannel(color.mBlue, layer.mColorMult.mBlue, layer.mColorAdd.mBlue, top ? &top->mBlue : nullptr),
                 MixChannel(color.mAlpha, layer.mColorMult.mAlpha, layer.mColorAdd.mAlpha,
                            top ? &top->mAlpha : nullptr));
}

// Copies the source rectangle to (destX, destY), both clipped to their images.
void CopyPixels(const std::uint32_t* source, int sourceWidth, int sourceHeight, const TRect<int>& rect,
                std::uint32_t* dest, int destWidth, int destHeight, int destX, int destY)
{
    // Coordinates are widened to 64 bits before adding, so extreme rectangles cannot wrap around
    // and slip past the bounds tests. Each pixel is tested against both images, and a negative
    // width or height copies nothing.
    for (std::int64_t row = 0; row < rect.mHeight; ++row) {
        const std::int64_t sy = std::int64_t{rect.mY} + row;
        const std::int64_t dy = destY + row;
        if (sy < 0 || sy >= sourceHeight || dy < 0 || dy >= destHeight)
            continue;
        for (std::int64_t column = 0; column < rect.mWidth; ++column) {
            const std::int64_t sx = std::int64_t{rect.mX} + column;
            const std::int64_t dx = destX + column;
            if (sx >= 0 && sx < sourceWidth && dx >= 0 && dx < destWidth)
                dest[dy * destWidth + dx] = source[sy * sourceWidth + sx];
        }
    }
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && StringToUpper(a) == StringToUpper(b);
}

bool IsCompanionName(const std::string& name)
{
    // The name must be longer than the suffix, so a layer called just "__MOD" counts as an
    // ordinary layer. The suffix is compared in exactly this case.
    return name.size() > 5 && name.compare(name.size() - 5, 5, "__MOD") == 0;
}

// A layer applies when the font has every required tag and none of the excluded ones. A layer
// requiring BOLD and excluding SMALL is used for the tags BOLD, WIDE but not for BOLD, SMALL.
// Comparison is exact, and AddTag stores its tags in upper case.
bool LayerApplies(const FontLayer& layer, const std::vector<std::string>& tags)
{
    for (const std::string& required : layer.mRequiredTags) {
        if (std::find(tags.begin(), tags.end(), required) == tags.end())
            return false;
    }
    for (const std::string& tag : tags) {
        if (std::find(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), tag) != layer.mExcludedTags.end())
            return false;
    }
    return true;
}

} // namespace

void ActiveFontLayer::PushColor(const Color& color)
{
    // The first colour is stored as given. Later ones are stored as the product with the current
    // top, so PopColor can restore the previous tint just by dropping an entry. Pushing 128 twice
    // leaves 128 and then 128 * 128 / 255 = 64.
    if (mPushedColors.empty()) {
        mPushedColors.push_back(color);
        return;
    }
    const Color& top = mPushedColors.back();
    auto multiply = [](int a, int b) { return ClampToInt(Channel(a) * Channel(b) / 255); };
    // The new colour is fully computed before push_back runs, which matters because top refers
    // into the vector that may be reallocated.
    mPushedColors.push_back(Color(multiply(top.mRed, color.mRed), multiply(top.mGreen, color.mGreen),
                                  multiply(top.mBlue, color.mBlue), multiply(top.mAlpha, color.mAlpha)));
}

void ActiveFontLayer::PopColor()
{
    if (!mPushedColors.empty())
        mPushedColors.pop_back();
}

std::recursive_mutex& ImageFont::GetFontLock()
{
    // Created on the first call. It is recursive, so a thread already holding the lock can call
    // DrawStringEx without blocking itself.
    static std::recursive_mutex fontLock;
    return fontLock;
}

// Sets up a single unnamed layer whose ascent and default height are the image height, or 0 for a
// null image. The active list is left stale so that the caller can fill in the character records
// first; the first Prepare copies their rectangles.
ImageFont::ImageFont(Image* image)
{
    mFontData = new FontData();
    mFontData->mRefCount = 1;
    mFontData->mLoaded = true;
    FontLayer* layer = mFontData->AddLayer("", nullptr, nullptr);
    layer->mImage = MakeUnownedImageRef(image);
    const int imageHeight = image ? image->mHeight : 0;
    layer->mAscent = imageHeight;
    layer->mDefaultHeight = imageHeight;
    mFontImage = image;
    mPointSize = mFontData->mDefaultPointSize;
}

ImageFont::ImageFont(Image* image, const std::string& widthFile)
{
    mFontData = new FontData();
    mFontData->mRefCount = 1;
    mFontData->LoadLegacy(image, widthFile);
    // The point size has to be set before BuildActiveLayers, which uses it to choose and scale
    // layers.
    mPointSize = mFontData->mDefaultPointSize;
    BuildActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mPointSize(other.mPointSize),
      mTags(other.mTags),
      mActivateAllLayers(other.mActivateAllLayers),
      mActiveListValid(other.mActiveListValid),
      mScale(other.mScale),
      mForceScaledImagesWhite(other.mForceScaledImagesWhite),
      mWantAlphaCorrection(other.mWantAlphaCorrection),
      mFontImage(other.mFontImage)
{
    // The FontData is shared, not copied, so a change to its layers shows in every duplicate.
    // Point size, scale, tags and pushed colours belong to each font.
    ++mFontData->mRefCount;
    // The copied layers share their scaled images with the source's, so
    // either font may rebuild or go away without the other noticing.
    if (mActiveListValid)
        mActiveLayerList = other.mActiveLayerList;
}

ImageFont::~ImageFont()
{
    // Active layers point into the FontData's layers, so they go before the reference that may
    // delete it.
    mActiveLayerList.clear();
    if (--mFontData->mRefCount <= 0)
        delete mFontData;
}

wchar_t ImageFont::MapChar(wchar_t ch) const
{
    // One lookup only: the mapped character is not looked up again, so mappings do not chain.
    auto it = mFontData->mCharMap.find(ch);
    return it == mFontData->mCharMap.end() ? ch : it->second;
}

void ImageFont::Prepare()
{
    if (mActiveListValid)
        return;
    BuildActiveLayers();
    mActiveListValid = true;
}

// Rebuilds the active list and the font's own metrics together. Ascent and height become the
// largest among the chosen layers, ascent padding the smallest and line spacing offset the
// largest, all after scaling. Clearing the list also discards colours pushed onto the old active
// layers.
void ImageFont::BuildActiveLayers()
{
    if (!mFontData->mLoaded)
        return;
    mActiveLayerList.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;
    bool first = true;

    for (FontLayer& layer : mFontData->mLayerList) {
        // A maximum of -1 means no upper limit; the minimum always applies.
        if (mPointSize < layer.mMinPointSize || (mPointSize > layer.mMaxPointSize && layer.mMaxPointSize != -1))
            continue;
        if (!LayerApplies(layer, mTags)) {
            first = false;
            continue;
        }
        // The list never moves its elements, so this reference and the layer pointers kept in draw
        // commands survive later insertions.
        ActiveFontLayer& active = mActiveLayerList.emplace_back();
        active.mSourceLayer = &layer;

        double factor = 1.0;
        // A layer point size of 0 means the layer has no design size and follows mScale alone.
        // Otherwise a layer designed for 12 in a font of size 24 at scale 1.0 gets factor 2.0.
        const bool unscaled = mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize);
        if (!unscaled)
            factor = layer.mPointSize == 0 ? mScale : mPointSize * mScale / layer.mPointSize;

        if (unscaled) {
            active.mDrawImage = mFontImage ? MakeUnownedImageRef(mFontImage) : layer.mImage;
            for (const CharData& record : layer.mCharTable.mCharData)
                active.mCharRects[layer.mCharTable.GetRecordChar(record)] = record.mImageRect;
        } else {
            BuildScaledLayer(active, layer, factor);
        }

        auto scaled = [factor](int value) { return RoundValue(value * factor); };
        mAscent = std::max(mAscent, scaled(layer.mAscent));
        mHeight = std::max(mHeight, scaled(layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight));
        const int padding = scaled(layer.mAscentPadding);
        if (first || padding < mAscentPadding)
            mAscentPadding = padding;
        const int lineSpacing = scaled(layer.mLineSpacingOffset);
        if (first || lineSpacing > mLineSpacingOffset)
            mLineSpacingOffset = lineSpacing;
        first = false;
    }
}

// Works in two passes. The first may rewrite the layer itself, its image, rectangles and offsets,
// which all fonts sharing the FontData see. The second sizes every glyph, sets them side by side
// in a new strip and draws the layer image into it; that strip belongs to the active layer.
void ImageFont::BuildScaledLayer(ActiveFontLayer& active, FontLayer& layer, double factor)
{
    std::vector<CharData>& records = layer.mCharTable.mCharData;

    // Glyphs whose tops and bottoms do not line up are first repacked, once,
    // into one strip where they all do, with a clear column on either side.
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t stripWidth = 0;
    bool aligned = true;
    for (const CharData& record : records) {
        const std::int64_t y = record.mOffset.mY;
        const std::int64_t end = y + record.mImageRect.mHeight;
        top = std::min(top, y);
        bottom = std::max(bottom, end);
        // Each glyph is compared with the running top and bottom, which start at 0. A glyph from
        // row 2 to 12 therefore fails at once, as top stays 0, while glyphs all reaching from -3
        // to 10 pass. Repacked glyphs share one top and height.
        aligned = aligned && y == top && end == bottom;
        stripWidth += std::int64_t{record.mImageRect.mWidth} + 2;
    }
    const std::int64_t stripHeight = bottom - top;
    if (!records.empty() && !aligned && stripWidth > 0 && IsMakeableImage(stripWidth, stripHeight)) {
        auto repacked = std::make_shared<MemoryImage>();
        repacked->Create(static_cast<int>(stripWidth), static_cast<int>(stripHeight));
        repacked->SetImageMode(true, true);
        std::uint32_t* strip = repacked->GetBits();
        MemoryImage* source = layer.mImage ? layer.mImage->AsMemoryImage() : nullptr;
        const std::uint32_t* sourceBits = source ? source->GetBits() : nullptr;
        int x = 0;
        for (CharData& record : records) {
            // The old rectangle and offset are needed for the copy, so the record is rewritten
            // only after it. A glyph 8 wide at x offset 1 becomes 10 wide at offset 0; its pixels
            // start one column in and so land where they did before.
            const TRect<int> rect = record.mImageRect;
            // The strip is clear and the glyphs do not overlap, so drawing
            // them is copying them.
            if (sourceBits)
                CopyPixels(sourceBits, source->mWidth, source->mHeight, rect, strip, static_cast<int>(stripWidth),
                           static_cast<int>(stripHeight), x + 1, static_cast<int>(record.mOffset.mY - top));
            record.mImageRect = TRect<int>(x, 0, rect.mWidth + 2, static_cast<int>(stripHeight));
            record.mOffset = TPoint<int>(ClampToInt(std::int64_t{record.mOffset.mX} - 1), static_cast<int>(top));
            x += rect.mWidth + 2;
        }
        repacked->BitsChanged();
        layer.mImage = repacked;
    }

    std::int64_t x = 0;
    std::int64_t height = 0;
    for (const CharData& record : records) {
        const double ox = record.mOffset.mX;
        const double oy = record.mOffset.mY;
        // The size spans from the floor of the scaled left edge to the ceiling of the scaled right
        // edge, less one, and never below 0. Offset 1, width 10 and factor 1.5 give ceil(16.5) -
        // floor(1.5) - 1 = 15. Rows are handled the same way.
        const std::int64_t width = std::max<std::int64_t>(
            0, ClampToInt(std::ceil((ox + record.mImageRect.mWidth) * factor)) -
                   std::int64_t{ClampToInt(std::floor(ox * factor))} - 1);
        const std::int64_t rowHeight = std::max<std::int64_t>(
            0, ClampToInt(std::ceil((oy + record.mImageRect.mHeight) * factor)) -
                   std::int64_t{ClampToInt(std::floor(oy * factor))} - 1);
        active.mCharRects[layer.mCharTable.GetRecordChar(record)] =
            TRect<int>(ClampToInt(x), 0, ClampToInt(width), ClampToInt(rowHeight));
        x += width;
        height = std::max(height, rowHeight);
    }

    auto image = std::make_shared<MemoryImage>();
    // Assigned before the size check, so a strip that is too large leaves the layer with an image
    // that was never given a size. Character widths are unaffected, since they come from the
    // records.
    active.mDrawImage = image;
    if (!IsMakeableImage(x, height))
        return;
    image->Create(static_cast<int>(x), static_cast<int>(height));
    if (layer.mImage && x > 0 && height > 0) {
        Graphics g(image.get());
        for (const CharData& record : records)
            g.DrawImage(layer.mImage.get(), active.mCharRects[layer.mCharTable.GetRecordChar(record)],
                        record.mImageRect);
    }
    if (image->GetPixelCount() > 0)
        image->Palettize();
}

// Takes the largest of width plus kerning over the active layers, and never less than 0. For width
// 10, factor 1.5, spacing 1 and a pair offset of -2, the layer gives 15 + (1 - 3) = 13. Spacing is
// added unscaled, and only when there is a previous character.
int ImageFont::AdvanceOf(wchar_t ch, wchar_t prev)
{
    int result = 0;
    for (ActiveFontLayer& active : mActiveLayerList) {
        FontLayer& layer = *active.mSourceLayer;
        const double factor = layer.mPointSize == 0 ? mScale : mPointSize * mScale / layer.mPointSize;
        const CharData record = GetRecord(layer, ch);
        const int width = RoundValue(record.mWidth * factor);
        std::int64_t kerning = 0;
        if (prev != 0) {
            kerning = layer.mSpacing;
            // Kerning pairs are stored with the first character of the pair, so the previous
            // character's record is searched for ch.
            const CharData before = GetRecord(layer, prev);
            ForEachKerningPair(layer, before, [&](const KerningPair& pair) {
                if (pair.mChar == static_cast<std::uint32_t>(ch))
                    kerning = ClampToInt(static_cast<double>(kerning) + pair.mOffset * factor);
            });
        }
        result = std::max(result, ClampToInt(std::int64_t{width} + kerning));
    }
    return result;
}

int ImageFont::CharWidthKern(wchar_t ch, wchar_t prev)
{
    Prepare();
    return AdvanceOf(MapChar(ch), prev != 0 ? MapChar(prev) : 0);
}

int ImageFont::CharWidth(wchar_t ch)
{
    return CharWidthKern(ch, 0);
}

int ImageFont::StringWidth(const std::wstring& text)
{
    Prepare();
    // Summed in 64 bits and limited once at the end, so a very long text cannot wrap to a negative
    // width.
    std::int64_t width = 0;
    wchar_t prev = 0;
    for (wchar_t ch : text) {
        const wchar_t mapped = MapChar(ch);
        width += AdvanceOf(mapped, prev);
        prev = mapped;
    }
    return ClampToInt(width);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                           const TRect<int>& clip)
{
    DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

// Lays out the whole text before drawing any of it, so pieces of different characters can be
// ordered against each other: a low-order shadow of the second letter goes beneath the first
// letter's face.
void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                             const TRect<int>&, std::list<TRect<int>>* rects, int* width)
{
    std::lock_guard<std::recursive_mutex> lock(GetFontLock());
    // The chains still hold the previous call's commands and must be emptied. The command array
    // needs no clearing, as each entry is filled completely when taken.
    std::fill(std::begin(sBucketFirst), std::end(sBucketFirst), nullptr);
    std::fill(std::begin(sBucketLast), std::end(sBucketLast), nullptr);
    if (rects)
        rects->clear();
    if (!mFontData->mLoaded) {
        if (width)
            *width = 0;
        return;
    }
    Prepare();
    const bool oldColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);

    std::int64_t pen = x;
    int used = 0;
    for (size_t j = 0; j < text.size(); ++j) {
        const wchar_t ch = MapChar(text[j]);
        const wchar_t next = j + 1 < text.size() ? MapChar(text[j + 1]) : 0;
        // Starts at the current pen, so strongly negative kerning can hold the pen in place but
        // never move it back.
        std::int64_t penNext = pen;
        for (ActiveFontLayer& active : mActiveLayerList) {
            FontLayer& layer = *active.mSourceLayer;
            const CharData record = GetRecord(layer, ch);
            double factor = mScale;
            if (layer.mPointSize != 0)
                factor *= static_cast<double>(mPointSize) / layer.mPointSize;

            std::int64_t dx;
            std::int64_t dy;
            std::int64_t advance;
            std::int64_t kerning = 0;
            if (factor != 1.0) {
                dx = pen + ClampToInt(std::floor((std::int64_t{layer.mOffset.mX} + record.mOffset.mX) * factor));
                // The whole distance above y is scaled and then floored once. With y 100, ascent
                // 20, record offset 4 and factor 1.5 the piece starts at 100 - 24 = 76; unscaled
                // it would start at 84.
                dy = y - std::int64_t{ClampToInt(std::floor(
                             (std::int64_t{layer.mAscent} - layer.mOffset.mY - record.mOffset.mY) * factor))};
                // The fraction is dropped here, while AdvanceOf rounds: width 5 at factor 1.5
                // advances 7 when drawn and measures 8. The width returned by this method can
                // therefore differ from StringWidth.
                advance = ClampToInt(record.mWidth * factor);
                if (next != 0) {
                    kerning = layer.mSpacing;
                    ForEachKerningPair(layer, record, [&](const KerningPair& pair) {
                        if (pair.mChar == static_cast<std::uint32_t>(next))
                            kerning += ClampToInt(pair.mOffset * factor);
                    });
                }
            } else {
                dx = pen + layer.mOffset.mX + record.mOffset.mX;
                dy = std::int64_t{y} + layer.mOffset.mY + record.mOffset.mY - layer.mAscent;
                advance = record.mWidth;
                if (next != 0) {
                    kerning = layer.mSpacing;
                    ForEachKerningPair(layer, record, [&](const KerningPair& pair) {
                        if (pair.mChar == static_cast<std::uint32_t>(next))
                            kerning += pair.mOffset;
                    });
                }
            }
            const Color pieceColor = MixColor(color, layer, active.mPushedColors);

            // This leaves only the layer loop. The remaining characters queue nothing and do not
            // move the pen, so the reported width covers just what was laid out.
            if (used >= kMaxRenderCommands)
                break;
            TRect<int> source;
            if (CharDataHashTable::IsStorableChar(ch))
                source = active.mCharRects[ch];
            // Indexing mCharRects above adds a default rectangle for a character that has none, so
            // such a character still takes a command and can still advance the pen.
            FontRenderCommand& command = sRenderCommands[used++];
            command.mLayer = &active;
            command.mX = ClampToInt(dx);
            command.mY = ClampToInt(dy);
            command.mSrcRect = source;
            command.mDrawMode = layer.mDrawMode;
            command.mColor = pieceColor;
            command.mNext = nullptr;
            // An order sum of 0 falls in bucket 128; sums below -128 share bucket 0 and sums above
            // 127 share bucket 255.
            const int bucket =
                static_cast<int>(std::clamp<std::int64_t>(std::int64_t{record.mOrder} + layer.mBaseOrder + 128, 0,
                                                          kOrderBuckets - 1));
            if (sBucketLast[bucket])
                sBucketLast[bucket]->mNext = &command;
            else
                sBucketFirst[bucket] = &command;
            sBucketLast[bucket] = &command;
            if (rects)
                rects->push_back(TRect<int>(command.mX, command.mY, source.mWidth, source.mHeight));
            penNext = std::max(penNext, pen + advance + kerning);
        }
        pen = std::clamp<std::int64_t>(penNext, INT_MIN, INT_MAX);
    }
    if (width)
        *width = ClampToInt(pen - x);

    const Color oldColor = g->GetColor();
    // Buckets go from low to high order, and within one the pieces keep the order they were queued
    // in. The draw mode is put back after every piece, because a later command with -1 relies on
    // the context's own mode.
    for (FontRenderCommand* first : sBucketFirst) {
        for (FontRenderCommand* command = first; command; command = command->mNext) {
            const int oldDrawMode = g->GetDrawMode();
            if (command->mDrawMode != -1)
                g->SetDrawMode(command->mDrawMode);
            g->SetColor(command->mColor);
            if (Image* image = command->mLayer->mDrawImage.get())
                g->DrawImage(image, command->mX, command->mY, command->mSrcRect);
            g->SetDrawMode(oldDrawMode);
        }
    }
    g->SetColor(oldColor);
    g->SetColorizeImages(oldColorize);
}

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

void ImageFont::SetPointSize(int pointSize)
{
    // Nothing is rebuilt yet, so several changes in a row cost one rebuild. Until the next
    // Prepare, the ascent and height still describe the old size.
    mPointSize = pointSize;
    mActiveListValid = false;
}

int ImageFont::GetPointSize()
{
    return mPointSize;
}

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize()
{
    return mFontData->mDefaultPointSize;
}

bool ImageFont::AddTag(const std::string& tag)
{
    if (HasTag(tag))
        return false;
    mTags.push_back(StringToUpper(tag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    // An absent tag returns before the list is marked stale, so a needless call causes no rebuild.
    auto it = std::find(mTags.begin(), mTags.end(), StringToUpper(tag));
    if (it == mTags.end())
        return false;
    mTags.erase(it);
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return std::find(mTags.begin(), mTags.end(), tag) != mTags.end();
}

std::wstring ImageFont::GetDefine(const std::wstring& name)
{
    DataElement* define = mFontData->GetDefine(name);
    return define ? DescParser::DataElementToString(define, true) : std::wstring();
}

void ImageFont::WriteToCache(const std::string&, const std::string&) {}

ImageFont* ImageFont::ReadFromCache(const std::string&, const std::string&)
{
    return nullptr;
}

// Pushes or pops on every active layer with the given name or its companion name: "Main" reaches
// both "MAIN" and "Main__Mod". Layers left out by size or tags are not in the active list and get
// nothing.
void ImageFont::ForEachMatchingLayer(const std::string& layerName, bool push, const Color& color)
{
    const std::string companion = layerName + "__MOD";
    for (ActiveFontLayer& active : mActiveLayerList) {
        const std::string& name = active.mSourceLayer->mLayerName;
        if (!EqualsNoCase(name, layerName) && !EqualsNoCase(name, companion))
            continue;
        if (push)
            active.PushColor(color);
        else
            active.PopColor();
    }
}

// Counts over the FontData's full list, not the active one, so an index means the same layer at
// every size and tag set. With layers Main, Main__MOD and Glow, index 1 is Glow. For a negative or
// too large index it returns false and leaves layerName alone.
bool ImageFont::FindUncompanionedLayer(int layerIndex, std::string* layerName) const
{
    int counted = 0;
    for (const FontLayer& layer : mFontData->mLayerList) {
        if (IsCompanionName(layer.mLayerName))
            continue;
        if (counted++ == layerIndex) {
            *layerName = layer.mLayerName;
            return true;
        }
    }
    return false;
}

void ImageFont::PushLayerColor(const std::string& layerName, const Color& color)
{
    // Prepare must run first: a rebuild pending from a setter would otherwise discard the colour
    // just pushed.
    Prepare();
    ForEachMatchingLayer(layerName, true, color);
}

void ImageFont::PushLayerColor(int layerIndex, const Color& color)
{
    Prepare();
    std::string layerName;
    if (FindUncompanionedLayer(layerIndex, &layerName))
        ForEachMatchingLayer(layerName, true, color);
}

void ImageFont::PopLayerColor(const std::string& layerName)
{
    // Acts on the list as last built. If a rebuild came after the push, the colour is already gone
    // and the pop finds an empty stack, which PopColor ignores.
    ForEachMatchingLayer(layerName, false, Color());
}

void ImageFont::PopLayerColor(int layerIndex)
{
    std::string layerName;
    if (FindUncompanionedLayer(layerIndex, &layerName))
        ForEachMatchingLayer(layerName, false, Color());
}

} // namespace Gliv
