#include "foundation/XMLParser.h"

#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"

namespace Gliv {

namespace {

bool IsXMLSpace(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

bool EndsWith(const std::wstring& text, const wchar_t* tail, size_t tailLength) {
    return text.size() >= tailLength && text.compare(text.size() - tailLength, tailLength, tail) == 0;
}

// Most names and values hold no entity; those skip the decoder's copy.
std::wstring DecodeEntities(const std::wstring& text) {
    if (text.find(L'&') == std::wstring::npos)
        return text;
    return XMLDecodeString(text);
}

void RebuildOrder(const XMLElement::AttributeOrder& from, XMLElement::AttributeMap& map,
                  XMLElement::AttributeOrder& to) {
    to.clear();
    to.reserve(from.size());
    for (const auto& entry : from)
        to.push_back(map.find(entry->first));
}

// A new name joins the order list ('/' never does); a repeated one keeps its place.
void StoreAttribute(XMLElement::AttributeMap& map, XMLElement::AttributeOrder& order,
                    const std::wstring& name, const std::wstring& value) {
    auto [entry, inserted] = map.insert_or_assign(name, value);
    if (inserted && !(name.size() == 1 && name[0] == L'/'))
        order.push_back(entry);
}

}  // namespace

XMLElement::XMLElement(const XMLElement& other)
    : mType(other.mType),
      mSection(other.mSection),
      mValue(other.mValue),
      mRawValue(other.mRawValue),
      mText(other.mText),
      mDecodedAttributes(other.mDecodedAttributes),
      mRawAttributes(other.mRawAttributes) {
    RebuildOrder(other.mDecodedOrder, mDecodedAttributes, mDecodedOrder);
    RebuildOrder(other.mRawOrder, mRawAttributes, mRawOrder);
}

XMLElement& XMLElement::operator=(const XMLElement& other) {
    if (this != &other) {
        XMLElement copy(other);
        *this = std::move(copy);
    }
    return *this;
}

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() = default;

bool XMLParser::OpenFile(const std::string& path) {
    if (!EncodingParser::OpenFile(path)) {
        mLineNum = 0;
        mHasFailed = true;
        mErrorText = StringToWString("Unable to open file " + path);
        return false;
    }
    mFileName = path;
    ResetState();
    return true;
}

void XMLParser::SetStringSource(const std::wstring& text) {
    ResetState();
    EncodingParser::SetStringSource(text);
}

void XMLParser::ResetState() {
    mSection.clear();
    mErrorText.clear();
    mLineNum = 1;
    mHasFailed = false;
}

void XMLParser::Fail(const std::wstring& text) {
    mHasFailed = true;
    mErrorText = text;
}

bool XMLParser::NextElement(XMLElement* element) {
    for (;;) {
        switch (ReadItem(element)) {
            case ReadResult::End:
            case ReadResult::Error:
                return false;
            case ReadResult::Item:
                break;
        }
        if (element->mType != XMLElement::ITEM_COMMENT || mAllowComments)
            return true;
    }
}

XMLParser::ReadResult XMLParser::ReadItem(XMLElement* element) {
    XMLElement& e = *element;
    e.mType = XMLElement::ITEM_NONE;
    e.mSection = mSection;
    e.mValue.clear();
    e.mRawValue.clear();
    e.mText.clear();
    e.mDecodedOrder.clear();
    e.mRawOrder.clear();
    e.mDecodedAttributes.clear();
    e.mRawAttributes.clear();

    std::wstring attrName;
    std::wstring attrValue;
    std::wstring lastName;
    std::wstring lastRawName;
    bool haveLast = false;
    bool inQuote = false;
    bool quoteClosed = false;
    bool inAttributes = false;
    bool haveEquals = false;
    bool pendingSpace = false;

    auto storeAttribute = [&] {
        StoreAttribute(e.mDecodedAttributes, e.mDecodedOrder, DecodeEntities(attrName), DecodeEntities(attrValue));
        StoreAttribute(e.mRawAttributes, e.mRawOrder, attrName, attrValue);
    };
    auto attributeChar = [&](wchar_t c) {
        if (c == L'=') {
            quoteClosed = false;
            haveEquals = true;
        } else if (haveEquals) {
            attrValue += c;
        } else {
            attrName += c;
        }
    };
    auto fail = [this](const std::wstring& text) {
        Fail(text);
        return ReadResult::Error;
    };

    for (;;) {
        wchar_t c = 0;
        switch (GetChar(&c)) {
            case GETCHAR_OK: break;
            case GETCHAR_INVALID: return fail(L"Illegal Character");
            case GETCHAR_FAILURE: return fail(L"Internal Error");
            case GETCHAR_END:
                if (e.mType == XMLElement::ITEM_NONE)
                    return ReadResult::End;
                return fail(L"Unexpected End of File");
        }
        if (c == L'\n')
            ++mLineNum;

        if (e.mType == XMLElement::ITEM_COMMENT) {
            e.mText += c;
            if (c == L'>' && EndsWith(e.mText, L"-->", 3)) {
                e.mText.resize(e.mText.size() - 3);
                break;
            }
            continue;
        }
        if (e.mType == XMLElement::ITEM_INSTRUCTION) {
            std::wstring& target = e.mText.empty() && !IsXMLSpace(c) ? e.mValue : e.mText;
            target += c;
            if (c == L'>' && target.size() >= 2 && target[target.size() - 2] == L'?') {
                target.resize(target.size() - 2);
                break;
            }
            continue;
        }

        const bool inTag = e.mType == XMLElement::ITEM_START || e.mType == XMLElement::ITEM_END;
        if (c == L'"') {
            if (inQuote)
                quoteClosed = true;
            inQuote = !inQuote;
            if (inTag)
                continue;
        } else if (!inQuote) {
            if (c == L'<') {
                if (e.mType == XMLElement::ITEM_TEXT) {
                    PutChar(c);
                    break;
                }
                if (e.mType == XMLElement::ITEM_NONE) {
                    e.mType = XMLElement::ITEM_START;
                    continue;
                }
                return fail(L"Unexpected '<'");
            }
            if (c == L'>') {
                if (e.mType == XMLElement::ITEM_START) {
                    bool selfClosing = false;
                    if (attrName.size() == 1 && attrName[0] == L'/') {
                        selfClosing = true;
                    } else {
                        if (!attrName.empty()) {
                            lastName = DecodeEntities(attrName);
                            lastRawName = attrName;
                            haveLast = true;
                            storeAttribute();
                            attrName.clear();
                            attrValue.clear();
                        }
                        if (haveLast) {
                            // An escaped '/' in the decoded value closes the tag as well.
                            std::wstring& decoded = e.mDecodedAttributes[lastName];
                            if (!decoded.empty() && decoded.back() == L'/') {
                                decoded.pop_back();
                                selfClosing = true;
                            }
                            std::wstring& raw = e.mRawAttributes[lastRawName];
                            if (!raw.empty() && raw.back() == L'/') {
                                raw.pop_back();
                                selfClosing = true;
                            }
                        } else if (!e.mValue.empty() && e.mValue.back() == L'/') {
                            e.mValue.pop_back();
                            selfClosing = true;
                        }
                    }
                    if (selfClosing) {
                        PutString(L"</" + e.mValue + L">");
                        attrName.clear();
                    }
                    if (!mSection.empty())
                        mSection += L'/';
                    mSection += e.mValue;
                    break;
                }
                if (e.mType == XMLElement::ITEM_END) {
                    size_t slash = mSection.rfind(L'/');
                    if (slash == std::wstring::npos && mSection.empty())
                        return fail(L"Unexpected End");
                    std::wstring open = slash == std::wstring::npos ? mSection : mSection.substr(slash + 1);
                    if (e.mValue != open)
                        return fail(L"End '" + e.mValue + L"' Doesn't Match Start '" + open + L"'");
                    mSection.resize(slash == std::wstring::npos ? 0 : slash);
                    break;
                }
                return fail(L"Unexpected '>'");
            }
            if (c == L'/' && e.mType == XMLElement::ITEM_START && e.mValue.empty()) {
                e.mType = XMLElement::ITEM_END;
                continue;
            }
            if (c == L'?' && e.mType == XMLElement::ITEM_START && e.mValue.empty()) {
                e.mType = XMLElement::ITEM_INSTRUCTION;
                continue;
            }
            if (IsXMLSpace(c)) {
                if (!e.mValue.empty())
                    pendingSpace = true;
                if (e.mType == XMLElement::ITEM_START && e.mValue.size() == 3 && e.mValue == L"!--")
                    e.mType = XMLElement::ITEM_COMMENT;
                continue;
            }
            if (c <= 32)
                return fail(L"Illegal Character");
        }

        // Content.
        if (e.mType == XMLElement::ITEM_NONE)
            e.mType = XMLElement::ITEM_TEXT;
        if (e.mType == XMLElement::ITEM_TEXT || e.mType == XMLElement::ITEM_END) {
            if (pendingSpace)
                e.mValue += L' ';
            e.mValue += c;
            pendingSpace = false;
            continue;
        }
        if (!pendingSpace) {
            if (inAttributes)
                attributeChar(c);
            else
                e.mValue += c;
            continue;
        }
        pendingSpace = false;
        if (!inAttributes) {
            inAttributes = true;
            haveEquals = false;
        } else if (haveEquals && attrValue.empty() && !quoteClosed) {
            // Whitespace after '=' is skipped.
        } else if (!haveEquals && c == L'=') {
            quoteClosed = false;
            haveEquals = true;
            continue;
        } else {
            storeAttribute();
            attrName.clear();
            attrValue.clear();
            lastName.clear();
            lastRawName.clear();
            haveLast = false;
            haveEquals = false;
        }
        attributeChar(c);
    }

    e.mRawValue = e.mValue;
    if (e.mValue.find(L'&') != std::wstring::npos)
        e.mValue = XMLDecodeString(e.mValue);
    return ReadResult::Item;
}

}  // namespace Gliv
