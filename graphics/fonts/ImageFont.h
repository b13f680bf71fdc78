#pragma once

// The layered bitmap font: for its point size, scale and tags it picks the
// layers of its FontData that apply, prepares each (scaling its glyphs when
// the size differs from the layer's design size), and lays text out one piece
// per character and layer, drawn in order buckets.

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/Font.h"
#include "graphics/fonts/FontImages.h"

#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Gliv {

class Buffer;
class FontData;
class FontLayer;
class IFontApp;
class Image;

// One layer of a FontData prepared for one font.
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    ActiveFontLayer(const ActiveFontLayer&) = default;
    ActiveFontLayer& operator=(const ActiveFontLayer&) = default;
    virtual ~ActiveFontLayer() = default;

    // Multiplies into the colour on top, if any.
    void PushColor(const Color& color);
    void PopColor();

    FontLayer* mSourceLayer = nullptr;
    // The layer's image, the font's own image, or a scaled copy shared with
    // the font's duplicates.
    FontImageRef mDrawImage;
    std::map<wchar_t, TRect<int>> mCharRects;
    // The top tints every piece of the layer.
    std::vector<Color> mPushedColors;
};

class ImageFont : public Font {
public:
    // A font over one image whose character records the caller fills.
    explicit ImageFont(Image* image);
    // A font over an image whose glyphs a legacy width file lists.
    ImageFont(Image* image, const std::string& widthFile);
    // A font from a descriptor script, restored from its prepared-font cache
    // when the cache matches the script's bytes.
    ImageFont(IFontApp* app, const std::string& descriptorPath);
    // The same from the script's bytes, read from descriptorPath already:
    // they stand for the file both to build the font and to check the cache.
    ImageFont(IFontApp* app, const std::string& descriptorPath, const Buffer& script);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int StringWidth(const std::wstring& text) override;
    int CharWidth(wchar_t ch) override;
    int CharWidthKern(wchar_t ch, wchar_t prev) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clip) override;
    Font* Duplicate() override;

    virtual void BuildActiveLayers();
    // rects (may be null) receives one rectangle per piece drawn; width (may
    // be null) the advance of what was laid out.
    virtual void DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                              const TRect<int>& clip, std::list<TRect<int>>* rects, int* width);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    // Tags are kept upper-cased; HasTag compares as given.
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    // A define of the descriptor rendered back to text; empty when none.
    virtual std::wstring GetDefine(const std::wstring& name);
    // Rebuilds the active layers when the point size, scale or tags changed.
    virtual void Prepare();
    // Where a resource-stream package would take a freshly built font; this
    // platform keeps none.
    virtual void WriteToCache(const std::string& path, const std::string& tag);

    // A layer's colour also tints its "__MOD" companion; names compare
    // without regard to case. Indices count the layers that are not companions.
    void PushLayerColor(const std::string& layerName, const Color& color);
    void PushLayerColor(int layerIndex, const Color& color);
    void PopLayerColor(const std::string& layerName);
    void PopLayerColor(int layerIndex);

    // The prepared-font cache form (without its leading digest). With no
    // destination (or a size of 0 or less) returns the size it needs; else
    // writes up to size bytes and returns size.
    int SerializeTo(unsigned char* dest, int size);
    // False for a null source, for bytes that are not a whole, consistent
    // font (nothing is changed then), or when a layer image cannot be loaded
    // (the font is restored without it).
    bool DeserializeFrom(const unsigned char* source, int size);
    // Where a prepared font would come from a resource-stream package; this
    // platform keeps none, so always null.
    static ImageFont* ReadFromCache(const std::string& path, const std::string& tag);

    // Held while text is drawn: the layout tables are shared by every image font.
    static std::recursive_mutex& GetFontLock();

    FontData* mFontData = nullptr;
    int mPointSize = 0;
    std::vector<std::string> mTags;
    bool mActivateAllLayers = false;
    bool mActiveListValid = false;
    std::list<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;
    bool mForceScaledImagesWhite = false;
    bool mWantAlphaCorrection = false;
    // The image the one-image constructor was given; not owned.
    Image* mFontImage = nullptr;

private:
    enum class CacheReadResult { Damaged, Restored, RestoredWithoutImages };

    // The advance of ch after prev, both already mapped; the layers ready.
    int AdvanceOf(wchar_t ch, wchar_t prev);
    wchar_t MapChar(wchar_t ch) const;
    void BuildScaledLayer(ActiveFontLayer& active, FontLayer& layer, double factor);
    void ForEachMatchingLayer(const std::string& layerName, bool push, const Color& color);
    bool FindUncompanionedLayer(int layerIndex, std::string* layerName) const;
    CacheReadResult ReadCache(const unsigned char* source, int size);
    // script: the descriptor's bytes when read already, else null.
    void LoadDescriptorFont(IFontApp* app, const std::string& descriptorPath, const Buffer* script);
    void LoadFromDescriptor(IFontApp* app, const std::string& descriptorPath, const Buffer* script);
};

} // namespace Gliv
