#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class Buffer;
class XMLParser;

// Where a properties document puts its settings: the application's typed
// property tables. Values are stored as given; none of them is resolved as a
// path here, so whoever turns a property into a file path confines it.
class IPropertyStore {
public:
    virtual ~IPropertyStore() = default;
    virtual void SetString(const std::string& key, const std::wstring& value) = 0;
    virtual void SetBoolean(const std::string& key, bool value) = 0;
    virtual void SetInteger(const std::string& key, int value) = 0;
    virtual void SetDouble(const std::string& key, double value) = 0;
    // Stores the list only when the key has no list yet.
    virtual void InsertStringVector(const std::string& key, const std::vector<std::string>& value) = 0;
};

// Reads a properties document (XML of typed settings) into a property store,
// stopping at the first error.
class PropertiesParser {
public:
    explicit PropertiesParser(IPropertyStore* application);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    // The buffer is decoded as UTF-8.
    bool ParsePropertiesBuffer(const Buffer& buffer);
    bool ParsePropertiesFile(const std::string& path);
    std::wstring GetErrorText() const { return mErrorText; }

private:
    void Fail(const std::wstring& text);
    bool ParseDocument();
    bool ParseProperties();
    bool ParseSingleElement(std::wstring* out);
    bool ParseStringArray(std::vector<std::string>* out);

    IPropertyStore* mApplication;
    std::unique_ptr<XMLParser> mXMLParser;
    std::wstring mErrorText;
    bool mHasFailed = false;
};

}  // namespace Gliv
