/*
 * Reads an XML document of typed settings and writes each one into an IPropertyStore under its id
 * attribute. Both public entry points create an XMLParser, and ParseDocument then pulls elements
 * from it. ParseProperties handles one Properties section, leaving the inner elements to
 * ParseSingleElement and ParseStringArray, which share the same parser position and each consume
 * their own end tag. Values reach the store as they are read, so those stored before an error
 * remain there. Errors go through Fail, and a false return unwinds the nested calls.
 */
#include "foundation/PropertiesParser.h"

#include "foundation/Buffer.h"
#include "foundation/StringUtils.h"
#include "foundation/XMLParser.h"

namespace Gliv {

namespace {

// A missing id attribute gives an empty string, which is passed to the store as the id without an
// error.
std::string GetId(const XMLElement& element) {
    auto it = element.mDecodedAttributes.find(L"id");
    return it == element.mDecodedAttributes.end() ? std::string() : WStringToString(it->second);
}

// Expects text already in upper case and compares the whole of it: "yes" has to arrive as "YES".
// On no match, value is left untouched.
bool ParseBoolean(const std::wstring& upper, bool* value) {
    for (const wchar_t* word : {L"1", L"YES", L"ON", L"TRUE"}) {
        if (upper == word) {
            *value = true;
            return true;
        }
    }
    for (const wchar_t* word : {L"0", L"NO", L"OFF", L"FALSE"}) {
        if (upper == word) {
            *value = false;
            return true;
        }
    }
    return false;
}

}  // namespace

// The store is used without a null check, so it must be valid whenever a parse runs.
PropertiesParser::PropertiesParser(IPropertyStore* application) : mApplication(application) {}

PropertiesParser::~PropertiesParser() = default;

bool PropertiesParser::ParsePropertiesBuffer(const Buffer& buffer) {
    mXMLParser = std::make_unique<XMLParser>();
    mXMLParser->SetStringSource(buffer.UTF8ToWideString());
    return ParseDocument();
}

bool PropertiesParser::ParsePropertiesFile(const std::string& path) {
    mXMLParser = std::make_unique<XMLParser>();
    // The result of opening shows up through HasFailed, which ParseDocument tests before it reads
    // any element.
    mXMLParser->OpenFile(path);
    return ParseDocument();
}

void PropertiesParser::Fail(const std::wstring& text) {
    // The first error wins; later calls made while unwinding leave its text and position alone.
    if (mHasFailed)
        return;
    mHasFailed = true;
    mErrorText = text;
    if (!mXMLParser)
        return;
    int line = mXMLParser->GetCurrentLineNum();
    if (line > 0)
        mErrorText += L" on Line " + std::to_wstring(line);
    std::string fileName = mXMLParser->GetFileName();
    if (!fileName.empty())
        mErrorText += L" in File '" + StringToWString(fileName) + L"'";
}

bool PropertiesParser::ParseDocument() {
    if (!mXMLParser->HasFailed()) {
        XMLElement element;
        while (mXMLParser->NextElement(&element)) {
            if (element.mType == XMLElement::ITEM_START) {
                if (element.mValue != L"Properties") {
                    Fail(L"Invalid Section '" + element.mValue + L"'");
                    break;
                }
                // False means either a recorded error or that the parser gave no further element;
                // the HasFailed test after the loop picks up the parser's own errors.
                if (!ParseProperties())
                    break;
            } else if (element.mType == XMLElement::ITEM_TEXT) {
                Fail(L"Element Not Expected '" + element.mValue + L"'");
                break;
            }
        }
    }
    if (mXMLParser->HasFailed())
        Fail(mXMLParser->GetErrorText());
    // Released only after the last possible Fail, which still reads the line and file name from
    // it.
    mXMLParser.reset();
    return !mHasFailed;
}

bool PropertiesParser::ParseProperties() {
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element))
            return false;
        switch (element.mType) {
            case XMLElement::ITEM_START: break;
            case XMLElement::ITEM_TEXT:
                Fail(L"Element Not Expected '" + element.mValue + L"'");
                return false;
            // Inner elements have consumed their own end tags, so an end seen here closes the
            // section itself.
            case XMLElement::ITEM_END: return true;
            // Here continue moves the outer loop on to the next element, while the break for a
            // start leaves only the switch and goes on to the code below.
            default: continue;
        }

        // This reference stays valid because the helpers read into an XMLElement of their own;
        // reading into element before the type comparisons would change name.
        const std::wstring& name = element.mValue;
        const std::string id = GetId(element);
        if (name == L"StringArray") {
            std::vector<std::string> list;
            if (!ParseStringArray(&list))
                return false;
            // Reached only once the array's end tag was read, so an array that fails midway stores
            // nothing.
            mApplication->InsertStringVector(id, list);
            continue;
        }
        if (name != L"String" && name != L"Boolean" && name != L"Integer" && name != L"Double") {
            Fail(L"Invalid Section '" + name + L"'");
            return false;
        }
        std::wstring text;
        if (!ParseSingleElement(&text))
            return false;
        if (name == L"String") {
            mApplication->SetString(id, text);
        } else if (name == L"Boolean") {
            std::wstring upper = Upper(text);
            bool value = false;
            if (!ParseBoolean(upper, &value)) {
                Fail(L"Invalid Boolean Value: '" + upper + L"'");
                return false;
            }
            mApplication->SetBoolean(id, value);
        } else if (name == L"Integer") {
            int value = 0;
            if (!StringToInt(text, &value)) {
                Fail(L"Invalid Integer Value: '" + text + L"'");
                return false;
            }
            mApplication->SetInteger(id, value);
        } else {
            double value = 0.0;
            if (!StringToDouble(text, &value)) {
                Fail(L"Invalid Double Value: '" + text + L"'");
                return false;
            }
            mApplication->SetDouble(id, value);
        }
    }
}

// Reads up to the end tag of an element whose start was already taken. With no text the result is
// empty, which is stored for a String but rejected for a Boolean. If several text items arrive,
// the last one is kept.
bool PropertiesParser::ParseSingleElement(std::wstring* out) {
    out->clear();
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element))
            return false;
        switch (element.mType) {
            case XMLElement::ITEM_START:
                Fail(L"Unexpected Section: '" + element.mValue + L"'");
                return false;
            case XMLElement::ITEM_TEXT: *out = element.mValue; break;
            case XMLElement::ITEM_END: return true;
            default: break;
        }
    }
}

bool PropertiesParser::ParseStringArray(std::vector<std::string>* out) {
    out->clear();
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element))
            return false;
        switch (element.mType) {
            case XMLElement::ITEM_START: {
                if (element.mValue != L"String") {
                    Fail(L"Invalid Section '" + element.mValue + L"'");
                    return false;
                }
                std::wstring text;
                // Consumes the end tag of this String, so the ITEM_END case below can only be the
                // end of the array.
                if (!ParseSingleElement(&text))
                    return false;
                out->push_back(WStringToString(text));
                break;
            }
            case XMLElement::ITEM_TEXT:
                Fail(L"Element Not Expected '" + element.mValue + L"'");
                return false;
            case XMLElement::ITEM_END: return true;
            default: break;
        }
    }
}

}  // namespace Gliv
