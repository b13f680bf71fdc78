#pragma once

// What fonts need of the one application object, which implements this and
// publishes itself in gFontApp while it exists.

#include <string>

namespace Gliv {

class Buffer;

class IFontApp {
public:
    virtual ~IFontApp() = default;

    // Leaves the buffer untouched when the file cannot be read.
    virtual bool ReadBufferFromFile(const std::string& fileName, Buffer* buffer) = 0;
    virtual bool WriteBytesToFile(const std::string& path, const unsigned char* data, int length) = 0;
    // Whether built fonts are kept in the font cache of the save folder.
    virtual bool IsFontCacheOn() = 0;
    // While a resource-stream package is active, its fonts are trusted as they stand.
    virtual bool IsResStreamsActive() = 0;
    virtual void ShowFatalError(const std::wstring& text) = 0;
};

extern IFontApp* gFontApp;

} // namespace Gliv
