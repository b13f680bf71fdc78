#pragma once

#include "foundation/EncodingParser.h"

#include <map>
#include <string>
#include <vector>

namespace Gliv {

// One item of an XML document as the pull reader delivers it.
class XMLElement {
public:
    enum {
        ITEM_NONE = 0,
        ITEM_START = 1,
        ITEM_END = 2,
        ITEM_TEXT = 3,
        ITEM_INSTRUCTION = 4,
        ITEM_COMMENT = 5,
    };

    using AttributeMap = std::map<std::wstring, std::wstring>;
    // Entries of the map of the same element, in the order the names first appeared.
    using AttributeOrder = std::vector<AttributeMap::iterator>;

    XMLElement() = default;
    // Copies rebuild the order lists so that they point into the copy's own maps.
    XMLElement(const XMLElement& other);
    XMLElement& operator=(const XMLElement& other);
    XMLElement(XMLElement&&) = default;
    XMLElement& operator=(XMLElement&&) = default;

    int mType = ITEM_NONE;
    std::wstring mSection;
    std::wstring mValue;
    std::wstring mRawValue;
    std::wstring mText;
    // Between items the reader keeps the entries the order lists point at, to
    // refill them: a caller may read, change and add entries, but erases
    // none without clearing the whole map.
    AttributeMap mDecodedAttributes;
    AttributeMap mRawAttributes;
    AttributeOrder mDecodedOrder;
    AttributeOrder mRawOrder;
};

// Pull reader of the framework's XML dialect: each NextElement delivers one
// start tag, end tag, text run or processing instruction; comments are skipped.
class XMLParser : public EncodingParser {
public:
    XMLParser();
    ~XMLParser() override;

    bool OpenFile(const std::string& path) override;
    void SetStringSource(const std::wstring& text) override;
    using EncodingParser::SetStringSource;

    // False at the clean end of the data (HasFailed false) or on an error.
    virtual bool NextElement(XMLElement* element);

    bool HasFailed() const { return mHasFailed; }
    std::wstring GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }

    // Records an error; NextElement returns false right after it.
    void Fail(const std::wstring& text);
    void ResetState();

private:
    enum class ReadResult { Item, End, Error };

    // The entries an element's attribute map held after its last item with
    // attributes, in their order. While the new item's attributes come in
    // that same order they are refilled in place (the common case in lists of
    // like elements); at the first difference the rest go to the spare nodes.
    // An item without attributes parks the whole map here for the next one.
    struct ReusedEntries {
        XMLElement::AttributeOrder mPrevious;
        size_t mMatched = 0;
        bool mMatching = false;
        XMLElement::AttributeMap mParked;
        XMLElement::AttributeOrder mParkedOrder;
    };

    ReadResult ReadItem(XMLElement* element);
    ReadResult ReadItemText(XMLElement* element);
    void BeginAttributes(XMLElement::AttributeMap& map, XMLElement::AttributeOrder& order, ReusedEntries& reused);
    // Drops the entries the item has not refilled.
    void EndReuse(XMLElement::AttributeMap& map, ReusedEntries& reused);
    XMLElement::AttributeMap::iterator StoreAttribute(XMLElement::AttributeMap& map,
                                                      XMLElement::AttributeOrder& order, ReusedEntries& reused,
                                                      const std::wstring& name, const std::wstring& value);

    std::string mFileName;
    std::wstring mErrorText;
    int mLineNum = 0;
    bool mHasFailed = false;
    bool mAllowComments = false;
    std::wstring mSection;

    // Working state of one item, kept from item to item so that its buffers
    // and the attribute maps' entries are reused rather than allocated anew.
    std::wstring mAttrName;
    std::wstring mAttrValue;
    std::wstring mDecodedName;
    std::wstring mDecodedValue;
    std::wstring mEndTag;
    std::vector<XMLElement::AttributeMap::node_type> mSpareNodes;
    ReusedEntries mDecodedReuse;
    ReusedEntries mRawReuse;
};

}  // namespace Gliv
