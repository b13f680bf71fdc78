/*
 * Parses the input twice with PropertiesParser, once from a Buffer and once as a file that
 * InputFiles serves. Both parsers fill the same MapStore, so the second works over the values the
 * first left. After each parse the result must agree with the error text: success with none,
 * failure with some.
 */
#include "foundation/Buffer.h"
#include "foundation/PropertiesParser.h"
#include "fuzz/FuzzInputFiles.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace {

// Keeps one map per value type, so the same key can hold, say, a string and an integer at once.
class MapStore : public Gliv::IPropertyStore {
public:
    void SetString(const std::string& key, const std::wstring& value) override { mStrings[key] = value; }
    void SetBoolean(const std::string& key, bool value) override { mBooleans[key] = value; }
    void SetInteger(const std::string& key, int value) override { mIntegers[key] = value; }
    void SetDouble(const std::string& key, double value) override { mDoubles[key] = value; }
    // insert keeps the first list stored under a key, whereas the setters above overwrite.
    void InsertStringVector(const std::string& key, const std::vector<std::string>& value) override {
        mLists.insert({key, value});
    }

private:
    std::map<std::string, std::wstring> mStrings;
    std::map<std::string, bool> mBooleans;
    std::map<std::string, int> mIntegers;
    std::map<std::string, double> mDoubles;
    std::map<std::string, std::vector<std::string>> mLists;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MapStore store;
    {
        Gliv::Buffer buffer;
        buffer.SetData(data, static_cast<int>(size));
        Gliv::PropertiesParser parser(&store);
        if (parser.ParsePropertiesBuffer(buffer) != parser.GetErrorText().empty())
            __builtin_trap();
    }
    Gliv::Fuzzing::InputFiles files(data, size);
    {
        Gliv::PropertiesParser parser(&store);
        if (parser.ParsePropertiesFile("input.xml") != parser.GetErrorText().empty())
            __builtin_trap();
    }
    return 0;
}
