#pragma once

// The font that needs no data files: whatever face, size and style it is
// asked for, it draws with one built-in proportional bitmap font of 12 x 16
// cells for codes 0 to 255, shared by every system font.

#include "graphics/Font.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Gliv {

class IFontApp;
class ImageFont;

class SysFont : public Font {
public:
    // The face, size and style are accepted and have no effect.
    SysFont(const std::string& face, int pointSize, int style = 0, bool bold = false, bool italics = false,
            bool underline = false);
    SysFont(IFontApp* app, const std::string& face, int pointSize, int style = 0, bool bold = false,
            bool italics = false, bool underline = false);
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int StringWidth(const std::wstring& text) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clip) override;
    Font* Duplicate() override;

    // Builds the shared font unless it exists.
    static void EnsureSharedFont();
    // Drops the shared font; system fonts still alive rebuild it on their next use.
    static void ReleaseSharedFont();
    static std::uint64_t GetGeneration();

    void Attach();

    // The shared font when this one attached; used only while the generation matches.
    ImageFont* mSharedFont = nullptr;
    std::uint64_t mGeneration = 0;

private:
    void Refresh();
};

} // namespace Gliv
