/*
 * Finds and decodes a picture by name, choosing readers by extension, and joins it with an alpha
 * picture kept in a separate file. GetImage asks the installed store first and then runs Decode,
 * which makes one or two LoadOnePass rounds; a round loads the main picture and, if wanted, its
 * companion with the same lookup mode. The two process-wide alpha settings are read only in
 * CurrentDecodeSettings and GetImageOnePass, and the helpers below them work from their arguments.
 */
#include "graphics/codecs/ImageLib.h"

#include "pak/PakInterface.h"

#include <algorithm>
#include <strings.h>

namespace Gliv::ImageLib {

std::atomic<bool> gLoadAlphaCompanions{true};
std::atomic<int> gAlphaOnlyColor{0xFFFFFF};

namespace {

using Reader = std::unique_ptr<Image> (*)(const std::string&, int);

struct FileKind {
    const char* mExtension;
    Reader mReader;
};

// Tried in this order; the first picture found ends the search.
constexpr FileKind kFileKinds[] = {
    {".tga", GetTGAImage},      {".jpg", GetJPEGImage}, {".gif", GetGIFImage},
    {".jp2", GetJPEG2000Image}, {".j2k", GetJPEG2000Image}, {".png", GetPNGImage},
};

constexpr int kArchiveOnly = 2;
constexpr int kDiskOnly = 3;

// Position of the last '/' or '\', or -1.
long SeparatorPosition(const std::string& name) {
    const auto slash = name.rfind('/');
    const auto backslash = name.rfind('\\');
    long position = -1;
    if (slash != std::string::npos)
        position = static_cast<long>(slash);
    if (backslash != std::string::npos)
        position = std::max(position, static_cast<long>(backslash));
    return position;
}

std::unique_ptr<Image> LoadMainImage(const std::string& name, int lookupMode) {
    const long separator = SeparatorPosition(name);
    const auto dot = name.rfind('.');
    std::string base = name;
    std::string extension;
    // A dot before the last separator belongs to a folder: "a.b/c" has no extension, so the kinds
    // are tried in turn.
    if (dot != std::string::npos && static_cast<long>(dot) > separator) {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
    for (const FileKind& kind : kFileKinds) {
        if (!extension.empty() && strcasecmp(extension.c_str(), kind.mExtension) != 0)
            continue;
        // The extension is spelled as in the table, so "x.PNG" is opened as "x.png".
        if (auto image = kind.mReader(base + kind.mExtension, lookupMode))
            return image;
    }
    return nullptr;
}

std::unique_ptr<Image> LoadAlphaCompanion(const std::string& name, int lookupMode) {
    const long separator = SeparatorPosition(name);
    // Without a separator the position is -1 and the split 0, so "a" gives "_a"; "pics/a" splits
    // at 5 and gives "pics/_a".
    const auto split = static_cast<size_t>(separator + 1);
    const std::string underscored = name.substr(0, split) + "_" + name.substr(split);
    if (auto companion = LoadMainImage(underscored, lookupMode))
        return companion;
    return LoadMainImage(name + "_", lookupMode);
}

void MergeAlpha(Image& image, const Image& companion) {
    // One index walks both arrays, so the sizes must match; otherwise the picture keeps the alpha
    // it had.
    if (image.mWidth != companion.mWidth || image.mHeight != companion.mHeight)
        return;
    const int64_t pixels = int64_t{image.mWidth} * image.mHeight;
    if (pixels <= 0)
        return;
    // The companion's lowest byte, its blue, becomes the alpha: 0xFF123456 with 0xFF808080 gives
    // 0x80123456.
    for (int64_t i = 0; i < pixels; ++i)
        image.mBits[i] = (image.mBits[i] & 0x00FFFFFF) | (companion.mBits[i] << 24);
}

void MakeAlphaOnly(Image& companion, int alphaOnlyColor) {
    const uint32_t color = static_cast<uint32_t>(alphaOnlyColor);
    const int64_t pixels = int64_t{companion.mWidth} * companion.mHeight;
    for (int64_t i = 0; i < pixels; ++i)
        companion.mBits[i] = (companion.mBits[i] << 24) | color;
}

std::unique_ptr<Image> LoadOnePass(const std::string& name, bool lookForAlpha, int lookupMode, int alphaOnlyColor) {
    std::unique_ptr<Image> image = LoadMainImage(name, lookupMode);
    if (!lookForAlpha)
        return image;
    std::unique_ptr<Image> companion = LoadAlphaCompanion(name, lookupMode);
    if (!companion)
        return image;
    if (!image) {
        MakeAlphaOnly(*companion, alphaOnlyColor);
        return companion;
    }
    MergeAlpha(*image, *companion);
    return image;
}

std::unique_ptr<Image> Decode(const std::string& name, const DecodeSettings& settings) {
    if (settings.mLookupMode != 0)
        return LoadOnePass(name, settings.mAlphaCompanions, settings.mLookupMode, settings.mAlphaOnlyColor);
    // Each round pairs a picture only with a companion found by the same mode, so an archive
    // picture does not get its alpha from the disk. A companion found alone in the archive already
    // counts as a result and ends the search.
    if (auto image = LoadOnePass(name, settings.mAlphaCompanions, kArchiveOnly, settings.mAlphaOnlyColor))
        return image;
    return LoadOnePass(name, settings.mAlphaCompanions, kDiskOnly, settings.mAlphaOnlyColor);
}

std::atomic<IDecodedStore*> sDecodedStore{nullptr};

} // namespace

Image::~Image() {
    delete[] mBits;
}

DecodeSettings CurrentDecodeSettings(bool lookForAlpha, int lookupMode) {
    DecodeSettings settings;
    // The -1 is resolved here, so a decode made later on another thread is not affected by a
    // change of the current mode.
    settings.mLookupMode = lookupMode != -1 ? lookupMode : gPakInterface ? gPakInterface->GetLookupMode() : kDiskOnly;
    settings.mAlphaCompanions = lookForAlpha && gLoadAlphaCompanions;
    settings.mAlphaOnlyColor = gAlphaOnlyColor;
    return settings;
}

std::unique_ptr<Image> GetImage(const std::string& name, bool lookForAlpha, int lookupMode) {
    return GetImage(name, CurrentDecodeSettings(lookForAlpha, lookupMode));
}

void SetDecodedStore(IDecodedStore* store) {
    sDecodedStore.store(store, std::memory_order_release);
}

std::unique_ptr<Image> GetImage(const std::string& name, const DecodeSettings& settings) {
    // The acquire pairs with the release in SetDecodedStore: a thread that sees the pointer also
    // sees what was written to the store before it was installed.
    IDecodedStore* store = sDecodedStore.load(std::memory_order_acquire);
    if (store)
        if (std::unique_ptr<Image> kept = store->Find(name, settings))
            return kept;
    std::unique_ptr<Image> image = Decode(name, settings);
    // A failed load is not handed to the store.
    if (store && image)
        store->Keep(name, settings, *image);
    return image;
}

std::unique_ptr<Image> GetImageOnePass(const std::string& name, bool lookForAlpha, int lookupMode) {
    return LoadOnePass(name, lookForAlpha && gLoadAlphaCompanions, lookupMode, gAlphaOnlyColor);
}

} // namespace Gliv::ImageLib
