/*
 * Keeps an image's pixels in whichever store is at hand (plain words, palette with indices, native
 * display words or the render device) and moves them between stores on demand. GetBits is the way
 * back to plain words from any of the others. Code that changes pixels gets them through GetBits,
 * writes, then calls BitsChanged, which drops the derived data and marks a commit as pending.
 * CommitBits later recomputes the transparency flags and triangle representations, and the native
 * and run-length getters build their arrays on first use. PurgeBits and the Delete methods release
 * stores, so they must leave one that can still give the pixels.
 */
#include "graphics/MemoryImage.h"

#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/NativeDisplay.h"
#include "graphics/Palette.h"
#include "graphics/RenderDevice.h"
#include "graphics/TriRepGenerator.h"

#include <algorithm>

namespace Gliv {

namespace {

constexpr int kTriRepGridSize = 16;
constexpr int kTriRepMinSize = 32;
// Palettes are allocated at this full size even when fewer colours are used, so a byte index is in
// range without a check.
constexpr int kPaletteSize = 256;

// The layout the OpenGL driver reports: every channel empty.
NativeDisplay& ZeroDisplay()
{
    static NativeDisplay display;
    return display;
}

struct Channel {
    std::uint32_t mask;
    int bits;
    int shift;
};

void GetChannels(const NativeDisplay& display, Channel (&channels)[3])
{
    // Channels wider than a byte or shifted out of the word describe no real
    // display; clamping keeps every shift below defined.
    auto make = [](std::uint32_t mask, int bits, int shift) {
        return Channel{mask, std::clamp(bits, 0, 8), std::clamp(shift, 0, 31)};
    };
    channels[0] = make(display.mRedMask, display.mRedBits, display.mRedShift);
    channels[1] = make(display.mGreenMask, display.mGreenBits, display.mGreenShift);
    channels[2] = make(display.mBlueMask, display.mBlueBits, display.mBlueShift);
}

std::uint32_t ChannelOf(std::uint32_t argb, int index)
{
    return (argb >> (16 - 8 * index)) & 0xFF;
}

// A palette entry: the colour premultiplied first, then cut to the channel.
std::uint32_t NativePaletteWord(std::uint32_t argb, const Channel (&channels)[3])
{
    const std::uint32_t alpha = argb >> 24;
    std::uint32_t word = alpha << 24;
    for (int i = 0; i < 3; ++i) {
        // Adding 1 to alpha keeps opaque colours unchanged: value * 256 >> 8. Red 200 at alpha 128
        // gives 200 * 129 >> 8 = 100, which a 5-bit channel stores as 12.
        const std::uint32_t premultiplied = (ChannelOf(argb, i) * (alpha + 1)) >> 8;
        word |= ((premultiplied >> (8 - channels[i].bits)) << channels[i].shift) & channels[i].mask;
    }
    return word;
}

// A pixel: cut to the channel first, then premultiplied.
std::uint32_t NativePixelWord(std::uint32_t argb, const Channel (&channels)[3])
{
    const std::uint32_t alpha = argb >> 24;
    std::uint32_t word = alpha << 24;
    for (int i = 0; i < 3; ++i) {
        // Cutting first can round differently from the palette path. Red 200 at alpha 128 in a
        // 5-bit channel is 200 >> 3 = 25, then 26 * 128 >> 8 = 13, against 12 there.
        const std::uint32_t value = ChannelOf(argb, i) >> (8 - channels[i].bits);
        word |= ((((value + 1) * alpha) >> 8) << channels[i].shift) & channels[i].mask;
    }
    return word;
}

// Branch-free: alpha varies pixel by pixel along soft edges.
std::uint8_t AlphaClass(std::uint32_t word)
{
    const std::uint32_t alpha = word >> 24;
    // Gives 1 for alpha 0, 2 for 255 and 0 for the rest; none equals the -1 with which
    // BuildRunLengths starts a row.
    return static_cast<std::uint8_t>((alpha == 0) | (alpha == 255) << 1);
}

std::uint8_t AdditiveClass(std::uint32_t nativeWord)
{
    return (nativeWord & 0xFFFFFF) != 0 ? 1 : 0;
}

// Each row is walked from its end, so a run's count is known at every pixel.
template <typename ClassOf>
void BuildRunLengths(std::uint8_t* out, int width, int height, ClassOf classOf)
{
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        int run = 0;
        int previous = -1;
        for (int x = width - 1; x >= 0; --x) {
            const int cls = classOf(row + static_cast<std::size_t>(x));
            run = cls == previous ? run + 1 : 1;
            previous = cls;
            // Classes 1 1 0 0 0 2 give 2 1 3 2 1 1. The count itself runs on past 255 and only the
            // stored byte is capped: in a run of 300 the first pixel holds 255, and the pixel 255
            // further on holds the remaining 45.
            out[row + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(run > 255 ? 255 : run);
        }
    }
}

template <typename T>
std::unique_ptr<T[]> CopyArray(const std::unique_ptr<T[]>& source, std::size_t count)
{
    if (!source)
        return nullptr;
    std::unique_ptr<T[]> copy(new T[count]);
    std::copy(source.get(), source.get() + count, copy.get());
    return copy;
}

} // namespace

// --- TriRep -----------------------------------------------------------------

MemoryImage::TriRep::Level* MemoryImage::TriRep::GetLevel(float scale)
{
    // Written as a negated comparison so that a NaN scale also gives null.
    if (mLevels.empty() || !(scale > 0.001f))
        return nullptr;
    return &mLevels.back();
}

const MemoryImage::TriRep::Level::Region* MemoryImage::TriRep::Level::FindRegion(const MemoryImage* image,
                                                                                const TRect<int>& cel) const
{
    // The cel grid may have been changed since the level was built, and the regions would then
    // belong to other rectangles.
    if (mRegions.empty() || mColumns != image->mNumCols || mRows != image->mNumRows)
        return nullptr;
    const int celWidth = image->GetCelWidth();
    const int celHeight = image->GetCelHeight();
    if (celWidth <= 0 || celHeight <= 0 || cel.mWidth != celWidth || cel.mHeight != celHeight)
        return nullptr;
    const int column = cel.mX / celWidth;
    const int row = cel.mY / celHeight;
    if (column < 0 || column >= mColumns || row < 0 || row >= mRows)
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(column) + static_cast<std::size_t>(mColumns) * row;
    return index < mRegions.size() ? &mRegions[index] : nullptr;
}

const MemoryImage::TriRep::Tri* MemoryImage::TriRep::Level::GetRegionTris(int& count, MemoryImage* image,
                                                                          const TRect<int>& cel) const
{
    count = 0;
    const Region* region = FindRegion(image, cel);
    if (!region)
        return nullptr;
    // The pointer leads into the level's own vector and dies when the representation is cleared or
    // rebuilt. A region without triangles also gives count 0, and its pointer may be null;
    // CopyRegionTris tells that case from a missing region.
    count = static_cast<int>(region->mTris.size());
    return region->mTris.data();
}

bool MemoryImage::TriRep::Level::CopyRegionTris(std::vector<Tri>& out, MemoryImage* image,
                                                const TRect<int>& cel) const
{
    const Region* region = FindRegion(image, cel);
    if (!region)
        return false;
    out = region->mTris;
    return true;
}

// --- Construction -----------------------------------------------------------

MemoryImage::MemoryImage() : MemoryImage(gGraphicsApp) {}

MemoryImage::MemoryImage(IGraphicsApp* app) : mApp(app)
{
    Register();
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mBitsVersion(other.mBitsVersion),
      mModeForced(other.mModeForced),
      mHasTransparency(other.mHasTransparency),
      mHasTranslucency(other.mHasTranslucency),
      mSkipTriReps(other.mSkipTriReps),
      mWantPurge(other.mWantPurge),
      mWantPalette(other.mWantPalette),
      mDither16(other.mDither16),
      mCommitPending(other.mCommitPending),
      mApp(other.mApp)
{
    const std::size_t pixels = GetPixelCount();
    if (other.mBits) {
        // The extra word carries the guard word across.
        mBits = CopyArray(other.mBits, pixels + 1);
    } else if (!other.mPalette) {
        // The source's pixels live only in its native data or on the device:
        // borrow them for the copy and leave the source as it was.
        MemoryImage& source = const_cast<MemoryImage&>(other);
        const std::uint32_t* bits = source.GetBits();
        mBits.reset(new std::uint32_t[pixels + 1]);
        std::copy(bits, bits + pixels + 1, mBits.get());
        source.mBits.reset();
    }
    mPalette = CopyArray(other.mPalette, kPaletteSize);
    mPaletteIndices = CopyArray(other.mPaletteIndices, pixels);
    // While palettized, the native array has only 256 words, so copying one per pixel would read
    // past its end. The triangle representations are not copied and start empty.
    mNativeAlphaData = CopyArray(other.mNativeAlphaData, other.mPalette ? kPaletteSize : pixels);
    mRLAlphaData = CopyArray(other.mRLAlphaData, pixels);
    mRLAdditiveData = CopyArray(other.mRLAdditiveData, pixels);
    Register();
}

MemoryImage::~MemoryImage()
{
    // Register gave the application this pointer, so it has to be withdrawn before the object
    // goes.
    if (mApp)
        mApp->RemoveMemoryImage(this);
}

void MemoryImage::Register()
{
    if (mApp)
        mApp->AddMemoryImage(this);
}

MemoryImage* MemoryImage::AsMemoryImage()
{
    return this;
}

std::size_t MemoryImage::GetPixelCount() const
{
    if (mWidth <= 0 || mHeight <= 0)
        return 0;
    // Widened before multiplying: 50000 x 50000 is more than an int holds.
    return static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight);
}

NativeDisplay* MemoryImage::GetDriverDisplay() const
{
    IGraphicsDriver* driver = mApp ? mApp->GetGraphicsDriver() : nullptr;
    NativeDisplay* display = driver ? driver->GetNativeDisplayInfo() : nullptr;
    return display ? display : &ZeroDisplay();
}

// A palette-sized native array describes nothing once the indices are gone,
// so it goes with them.
void MemoryImage::FreePalettized()
{
    if (mPalette)
        mNativeAlphaData.reset();
    mPaletteIndices.reset();
    mPalette.reset();
}

// --- Pixels -----------------------------------------------------------------

std::uint32_t* MemoryImage::GetBits()
{
    if (mBits)
        return mBits.get();

    const std::size_t pixels = GetPixelCount();
    // The buffer is allocated before a source is chosen because RebuildBitsFromNative writes
    // straight into mBits. It is not initialised, so a path that finds no source must fill it.
    mBits.reset(new std::uint32_t[pixels + 1]);
    mBits[pixels] = kGuardWord;

    if (mPalette && mPaletteIndices) {
        const std::uint32_t* palette = mPalette.get();
        const std::uint8_t* indices = mPaletteIndices.get();
        for (std::size_t i = 0; i < pixels; ++i)
            mBits[i] = palette[indices[i]];
        // The native array goes too, as it held one word per palette entry and would now be read
        // per pixel. The run-length tables are per pixel and the colours are the same, so they
        // stay, and BitsChanged is not needed.
        mPaletteIndices.reset();
        mPalette.reset();
        mNativeAlphaData.reset();
        return mBits.get();
    }

    if (mNativeAlphaData) {
        // The layout must be the one the native words were made with; PurgeBits converts with the
        // same driver display before it drops the bits.
        RebuildBitsFromNative(*GetDriverDisplay());
        return mBits.get();
    }

    if (mRenderData && mApp) {
        IGraphicsDriver* driver = mApp->GetGraphicsDriver();
        RenderDevice3D* device = driver ? driver->GetRenderDevice3D() : nullptr;
        if (device && device->RecoverImageBitsFromRenderData(this))
            return mBits.get();
    }

    std::fill(mBits.get(), mBits.get() + pixels, 0u);
    return mBits.get();
}

void MemoryImage::RebuildBitsFromNative(const NativeDisplay& display)
{
    Channel channels[3];
    GetChannels(display, channels);
    const std::size_t pixels = GetPixelCount();
    const std::uint32_t* native = mNativeAlphaData.get();
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t word = native[i];
        const std::uint32_t alpha = word >> 24;
        // Nothing can be divided by alpha 0, and premultiplying has already lost the colour, so
        // the pixel becomes transparent black.
        if (alpha == 0) {
            mBits[i] = 0;
            continue;
        }
        std::uint32_t argb = alpha << 24;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t value = (word & channels[c].mask) >> channels[c].shift;
            // Undoes the premultiplication, with rounding loss. In an 8-bit channel, red 200 at
            // alpha 128 was stored as 201 * 128 >> 8 = 100 and comes back as 100 * 255 / 128 =
            // 199.
            const std::uint32_t widened = value << (8 - channels[c].bits);
            argb |= (((widened * 255) / alpha) & 0xFF) << (16 - 8 * c);
        }
        mBits[i] = argb;
    }
}

void MemoryImage::SetBits(const std::uint32_t* bits, int width, int height, bool commitBits)
{
    // Passing the image its own buffer does nothing at all: no commit and no BitsChanged. After
    // editing in place, call BitsChanged directly.
    if (bits && bits == mBits.get())
        return;
    // The native and run-length getters look at the palette before the bits, so a palette left
    // here would go on describing the old picture.
    FreePalettized();
    const bool sameSize = width == mWidth && height == mHeight;
    mWidth = width;
    mHeight = height;
    const std::size_t pixels = GetPixelCount();
    if (!mBits || !sameSize)
        mBits.reset(new std::uint32_t[pixels + 1]);
    if (bits)
        std::copy(bits, bits + pixels, mBits.get());
    else
        std::fill(mBits.get(), mBits.get() + pixels, 0u);
    mBits[pixels] = kGuardWord;
    BitsChanged();
    if (commitBits)
        CommitBits();
}

void MemoryImage::TakeBits(std::unique_ptr<std::uint32_t[]> bits, int width, int height, bool commitBits)
{
    FreePalettized();
    mWidth = width;
    mHeight = height;
    mBits = std::move(bits);
    // This writes through the array, so unlike in SetBits it must not be null.
    mBits[GetPixelCount()] = kGuardWord;
    BitsChanged();
    if (commitBits)
        CommitBits();
}

void MemoryImage::Create(int width, int height)
{
    mBits.reset();
    // Indices sized for the old pixels would be read past their end.
    FreePalettized();
    mWidth = width;
    mHeight = height;
    mHasTransparency = true;
    mHasTranslucency = true;
    BitsChanged();
}

void MemoryImage::Clear()
{
    std::uint32_t* bits = GetBits();
    std::fill(bits, bits + GetPixelCount(), 0u);
    BitsChanged();
}

void MemoryImage::BitsChanged()
{
    // Native data can be the only copy of the pixels after PurgeBits. Call GetBits before this
    // method, not after, or the reset below discards that copy.
    mCommitPending = true;
    ++mBitsVersion;
    mNativeAlphaData.reset();
    mRLAlphaData.reset();
    mBlitsSinceChange = 0;
    mRLAdditiveData.reset();
    mTriRepNormal.Clear();
    mTriRepAdditive.Clear();
}

void MemoryImage::CommitBits()
{
    if (!mCommitPending)
        return;
    if (!mModeForced) {
        auto classify = [this](const std::uint32_t* words, std::size_t count) {
            bool transparent = false;
            bool translucent = false;
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t alpha = words[i] >> 24;
                // Alpha 0 counts as transparent and 1 to 254 as translucent; an image with neither
                // is opaque.
                transparent |= alpha == 0;
                translucent |= alpha != 0 && alpha != 255;
            }
            mHasTransparency = transparent;
            mHasTranslucency = translucent;
        };
        if (mBits) {
            classify(mBits.get(), GetPixelCount());
        } else if (mPalette) {
            classify(mPalette.get(), kPaletteSize);
        } else {
            // With no pixels or palette in memory, nothing is fetched just to set the flags; they
            // take this fixed answer.
            mHasTransparency = true;
            mHasTranslucency = false;
        }
    }
    // The flags have to be settled first, since BuildTriReps chooses by them. Building can call
    // GetBits, which turns a palettized image into plain words.
    if (!mSkipTriReps)
        BuildTriReps(true);
    mCommitPending = false;
}

void MemoryImage::SetImageMode(bool hasTransparency, bool hasTranslucency)
{
    mModeForced = true;
    mHasTransparency = hasTransparency;
    mHasTranslucency = hasTranslucency;
}

void MemoryImage::SetSkipTriReps(bool skip)
{
    mSkipTriReps = skip;
}

// --- Derived data -----------------------------------------------------------

std::uint32_t* MemoryImage::GetNativeAlphaData(NativeDisplay* display)
{
    // An existing array is returned whatever display is passed, so a change of layout needs
    // DeleteNativeData first.
    if (mNativeAlphaData)
        return mNativeAlphaData.get();
    // Must come before the palette test: a pending commit may build triangles and expand the
    // palette on the way, which changes how many words the array needs.
    CommitBits();

    Channel channels[3];
    GetChannels(display ? *display : ZeroDisplay(), channels);
    if (mPalette && mPaletteIndices) {
        mNativeAlphaData.reset(new std::uint32_t[kPaletteSize]);
        for (int i = 0; i < kPaletteSize; ++i)
            mNativeAlphaData[i] = NativePaletteWord(mPalette[i], channels);
    } else {
        const std::uint32_t* bits = GetBits();
        const std::size_t pixels = GetPixelCount();
        mNativeAlphaData.reset(new std::uint32_t[pixels]);
        for (std::size_t i = 0; i < pixels; ++i)
            mNativeAlphaData[i] = NativePixelWord(bits[i], channels);
    }
    return mNativeAlphaData.get();
}

std::uint8_t* MemoryImage::GetRLAlphaData()
{
    CommitBits();
    if (mRLAlphaData)
        return mRLAlphaData.get();

    const std::size_t pixels = GetPixelCount();
    std::unique_ptr<std::uint8_t[]> table(new std::uint8_t[pixels]);
    if (mPalette && mPaletteIndices) {
        std::uint8_t paletteClass[kPaletteSize];
        for (int i = 0; i < kPaletteSize; ++i)
            paletteClass[i] = AlphaClass(mPalette[i]);
        const std::uint8_t* indices = mPaletteIndices.get();
        BuildRunLengths(table.get(), mWidth, mHeight,
                        [&](std::size_t i) { return paletteClass[indices[i]]; });
    } else {
        // Native words keep alpha in their top byte as well, so a purged image can be classified
        // without rebuilding its bits. Outside the palette case they are one per pixel.
        const std::uint32_t* words = mNativeAlphaData ? mNativeAlphaData.get() : GetBits();
        BuildRunLengths(table.get(), mWidth, mHeight, [&](std::size_t i) { return AlphaClass(words[i]); });
    }
    mRLAlphaData = std::move(table);
    return mRLAlphaData.get();
}

std::uint8_t* MemoryImage::GetSettledRLAlphaData()
{
    // The table of a 256 x 256 image costs some ten plain blits of it, and
    // passing transparent runs a vector at a time costs a blit little more
    // than skipping them whole.
    constexpr int kBlitsBeforeTable = 4;
    // The first three requests after a change give null and the fourth builds the table.
    // DeleteSWBuffers leaves the count alone, so a table dropped there is rebuilt at the next
    // request.
    if (!mRLAlphaData && ++mBlitsSinceChange < kBlitsBeforeTable)
        return nullptr;
    return GetRLAlphaData();
}

std::uint8_t* MemoryImage::GetRLAdditiveData(NativeDisplay* display)
{
    if (mRLAdditiveData)
        return mRLAdditiveData.get();

    // Fetched before the palette test because it may commit and so expand the palette. While
    // palettized it is indexed by palette entry, not by pixel.
    const std::uint32_t* native = GetNativeAlphaData(display);
    std::unique_ptr<std::uint8_t[]> table(new std::uint8_t[GetPixelCount()]);
    if (mPalette && mPaletteIndices) {
        const std::uint8_t* indices = mPaletteIndices.get();
        BuildRunLengths(table.get(), mWidth, mHeight,
                        [&](std::size_t i) { return AdditiveClass(native[indices[i]]); });
    } else {
        BuildRunLengths(table.get(), mWidth, mHeight, [&](std::size_t i) { return AdditiveClass(native[i]); });
    }
    mRLAdditiveData = std::move(table);
    return mRLAdditiveData.get();
}

void MemoryImage::DeleteNativeData()
{
    // After a purge the native array may be the only copy, so the pixels are brought back before
    // it is released.
    if (!mBits && !mPaletteIndices)
        GetBits();
    mNativeAlphaData.reset();
    // The additive classes come from native colours and depend on the display layout. The alpha
    // table does not, and is kept.
    mRLAdditiveData.reset();
}

void MemoryImage::DeleteSWBuffers()
{
    // Leaving early also keeps an image that lives only on the device from being read back into
    // memory for nothing.
    if (!mNativeAlphaData && !mRLAdditiveData && !mRLAlphaData)
        return;
    if (!mBits && !mPaletteIndices)
        GetBits();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
    mRLAlphaData.reset();
}

void MemoryImage::Delete3DBuffers()
{
    if (mApp)
        mApp->RemoveImageRenderData(this);
}

void MemoryImage::DeleteExtraBuffers()
{
    // The software buffers go first because releasing them can call GetBits, which may need the
    // render data to recover the pixels.
    DeleteSWBuffers();
    Delete3DBuffers();
}

// --- Storage changes --------------------------------------------------------

bool MemoryImage::Palettize()
{
    // Pending work is done before the conversion. Left for later, a commit that builds triangles
    // would call GetBits and undo the palette.
    CommitBits();
    if (mPalette)
        return true;

    const std::uint32_t* bits = GetBits();
    std::unique_ptr<std::uint8_t[]> indices(new std::uint8_t[GetPixelCount()]);
    std::unique_ptr<std::uint32_t[]> palette(new std::uint32_t[kPaletteSize]);
    if (!BuildPalette(bits, mWidth, mHeight, indices.get(), palette.get())) {
        // Clears the request, so ApplyPendingOptimizations does not try again on every call.
        mWantPalette = false;
        return false;
    }
    // Entries past the colours in use repeat the first one, so that whatever
    // walks all 256 entries (class flags, native data) sees only real colours.
    const std::size_t pixels = GetPixelCount();
    int used = 0;
    // Indices up to 2 give used = 3, and entries 3 to 255 are filled with entry 0. An empty image
    // leaves used at 0 and gets an all-zero palette.
    for (std::size_t i = 0; i < pixels; ++i)
        used = std::max(used, indices[i] + 1);
    std::fill(palette.get() + used, palette.get() + kPaletteSize, used > 0 ? palette[0] : 0u);

    mPaletteIndices = std::move(indices);
    mPalette = std::move(palette);
    mBits.reset();
    // Any native array here has one word per pixel and would be misread as one per palette entry.
    // The colours have not changed, so the version and the run-length tables stay.
    mNativeAlphaData.reset();
    mWantPalette = true;
    return true;
}

void MemoryImage::PurgeBits()
{
    mWantPurge = true;
    // Without an application there is no device to hold the pixels, and the
    // display is unknown: keep them.
    const bool accelerated = !mApp || mApp->Is3DAccelerated();
    if (accelerated) {
        // Until the device holds the image the request stays noted in mWantPurge, and
        // ApplyPendingOptimizations repeats it.
        if (!mRenderData)
            return;
        mBits.reset();
        FreePalettized();
        return;
    }
    if (!mBits && !mPaletteIndices)
        return;
    // In software the native words take over as the store, so they are made while the bits still
    // exist. For a palettized image they cover only the palette, so the indices stay as well
    // unless the device has the picture.
    GetNativeAlphaData(GetDriverDisplay());
    mBits.reset();
    if (mRenderData)
        FreePalettized();
}

void MemoryImage::ApplyPendingOptimizations()
{
    // The palette comes first: once purged, the pixels would have to be brought back to be
    // counted.
    if (mWantPalette)
        Palettize();
    if (mWantPurge)
        PurgeBits();
}

// --- Triangle representations -----------------------------------------------

bool MemoryImage::BuildTriReps(bool force)
{
    // An opaque image gets no normal representation, as no pixel could be left out; the additive
    // one can still skip black. Both builds run before their results are combined, so a failure of
    // the first does not skip the second.
    if (mHasTransparency || mHasTranslucency) {
        const bool normal = BuildTriRep(&mTriRepNormal, 0, force);
        const bool additive = BuildTriRep(&mTriRepAdditive, 1, force);
        return normal && additive;
    }
    return BuildTriRep(&mTriRepAdditive, 1, force);
}

bool MemoryImage::BuildTriRep(TriRep* rep, int kind, bool force)
{
    if ((!rep->IsEmpty() && !force) || (mFlags & (ImageFlag_RenderTarget | ImageFlag_NoTriRep)) != 0)
        return true;
    rep->Clear();
    if (mWidth < kTriRepMinSize || mHeight < kTriRepMinSize)
        return true;
    // The generator gets the image itself, so its pixels are put in memory first.
    GetBits();
    rep->mLevels.emplace_back();
    // A failed level is removed, so that IsEmpty and GetLevel report none and the image is not
    // matched against a half-built grid. The result is still true, and an unforced call will try
    // again.
    if (!TriRepGenerator::GenerateLevel(&rep->mLevels.back(), this, kTriRepGridSize, kTriRepGridSize, kind != 0))
        rep->mLevels.pop_back();
    return true;
}

} // namespace Gliv
