/*
 * Reads XML one item at a time: NextElement fills the caller's XMLElement with a start tag, end
 * tag, text, instruction or comment. ReadItemText is a state machine over characters, with mType
 * of the element as its main state and mSection as the path of open elements that end tags are
 * checked against. ReadItem wraps it, offering attribute entries of earlier items for reuse
 * beforehand and removing the unused ones afterwards. OpenFile or SetStringSource resets the
 * parsing state for a new source.
 */
#include "foundation/XMLParser.h"

#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"

#include <string_view>

namespace Gliv {

namespace {

// Covers the space and the codes 9 to 13, so vertical tab and form feed count too.
bool IsXMLSpace(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

bool EndsWith(const std::wstring& text, const wchar_t* tail, size_t tailLength) {
    // The length test comes first because the subtraction would wrap for a text shorter than the
    // tail.
    return text.size() >= tailLength && text.compare(text.size() - tailLength, tailLength, tail) == 0;
}

// Names and values are short: a plain loop beats a library call here.
bool HasEntity(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c == L'&')
            return true;
    }
    return false;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Most names and values hold no entity: those are used as they stand.
const std::wstring& DecodeEntities(const std::wstring& text, std::wstring& decoded) {
    // The result refers to text or to decoded, so two results used together need two scratch
    // strings.
    if (!HasEntity(text))
        return text;
    decoded = XMLDecodeString(text);
    return decoded;
}

bool IsSlash(const std::wstring& name) {
    return name.size() == 1 && name[0] == L'/';
}

// Order lists hold iterators into their own element's map. Copied as they are, they would point
// into the other element, so each name is looked up again; map must already hold all names in
// from.
void RebuildOrder(const XMLElement::AttributeOrder& from, XMLElement::AttributeMap& map,
                  XMLElement::AttributeOrder& to) {
    to.clear();
    to.reserve(from.size());
    for (const auto& entry : from)
        to.push_back(map.find(entry->first));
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
        // Moving a map keeps its iterators valid, so the order lists rebuilt for the copy still
        // fit after the move. A copy that throws leaves this element unchanged.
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
            // The end of the input and an error both return false; mHasFailed tells them apart.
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

// Offers old entries for refilling, so that similar tags in a row can reuse nodes and strings.
// mPrevious lists the expected names in order for StoreAttribute to match against. An element
// without entries gets the parked ones.
void XMLParser::BeginAttributes(XMLElement::AttributeMap& map, XMLElement::AttributeOrder& order,
                                ReusedEntries& reused) {
    reused.mMatched = 0;
    reused.mPrevious.clear();
    if (map.empty() && order.empty() && !reused.mParked.empty()) {
        map.swap(reused.mParked);
        reused.mPrevious.swap(reused.mParkedOrder);
        reused.mMatching = true;
        return;
    }
    // Only a map that holds exactly its listed entries can be refilled.
    reused.mMatching = !map.empty() && map.size() == order.size();
    if (reused.mMatching) {
        reused.mPrevious.swap(order);
        order.clear();
        return;
    }
    // Reached when the map is empty or its size differs from the list, as after a '/' entry. The
    // nodes are kept as spares.
    order.clear();
    while (!map.empty())
        mSpareNodes.push_back(map.extract(map.begin()));
}

void XMLParser::EndReuse(XMLElement::AttributeMap& map, ReusedEntries& reused) {
    if (!reused.mMatching)
        return;
    reused.mMatching = false;
    // Nothing matched, as with text or an end tag, so the entries are parked whole. When one
    // element object reads <a x="1"></a><a x="2">, the end tag parks x and the second start tag
    // takes it back and only overwrites the value.
    if (reused.mMatched == 0) {
        while (!reused.mParked.empty())
            mSpareNodes.push_back(reused.mParked.extract(reused.mParked.begin()));
        reused.mParked.swap(map);
        reused.mParkedOrder.swap(reused.mPrevious);
        reused.mPrevious.clear();
        return;
    }
    // Entries after the matched run belong to an earlier item and would otherwise show up as
    // attributes of this one.
    for (size_t i = reused.mMatched; i < reused.mPrevious.size(); ++i)
        mSpareNodes.push_back(map.extract(reused.mPrevious[i]));
    reused.mPrevious.clear();
}

// A new name joins the order list ('/' never does); a repeated one keeps its place.
XMLElement::AttributeMap::iterator XMLParser::StoreAttribute(XMLElement::AttributeMap& map,
                                                             XMLElement::AttributeOrder& order,
                                                             ReusedEntries& reused, const std::wstring& name,
                                                             const std::wstring& value) {
    if (reused.mMatching) {
        // The kept names are distinct and none of them is '/', so a repeated
        // or '/' name never matches here.
        if (reused.mMatched < reused.mPrevious.size() && SameText(reused.mPrevious[reused.mMatched]->first, name)) {
            const auto at = reused.mPrevious[reused.mMatched++];
            at->second = value;
            order.push_back(at);
            return at;
        }
        // The old entries must leave the map before the lookup below. A name left from an earlier
        // item would otherwise count as repeated and not join the order list.
        EndReuse(map, reused);
    }
    auto at = map.lower_bound(name);
    if (at != map.end() && SameText(at->first, name)) {
        at->second = value;
        return at;
    }
    // Refilling a spare node saves an allocation. Its key can be changed because the node is
    // outside the map.
    if (mSpareNodes.empty()) {
        at = map.emplace_hint(at, name, value);
    } else {
        XMLElement::AttributeMap::node_type node = std::move(mSpareNodes.back());
        mSpareNodes.pop_back();
        node.key() = name;
        node.mapped() = value;
        at = map.insert(at, std::move(node));
    }
    if (!IsSlash(name))
        order.push_back(at);
    return at;
}

XMLParser::ReadResult XMLParser::ReadItem(XMLElement* element) {
    BeginAttributes(element->mDecodedAttributes, element->mDecodedOrder, mDecodedReuse);
    BeginAttributes(element->mRawAttributes, element->mRawOrder, mRawReuse);
    // Reading is a separate method so that each of its returns, errors included, passes the
    // EndReuse calls. Until then the maps may hold entries of an earlier item.
    const ReadResult result = ReadItemText(element);
    EndReuse(element->mDecodedAttributes, mDecodedReuse);
    EndReuse(element->mRawAttributes, mRawReuse);
    return result;
}

XMLParser::ReadResult XMLParser::ReadItemText(XMLElement* element) {
    XMLElement& e = *element;
    e.mType = XMLElement::ITEM_NONE;
    // Taken before this item changes the path: in <a><b> the start of b gets "a", while its text
    // and its end tag get "a/b".
    e.mSection = mSection;
    e.mValue.clear();
    e.mRawValue.clear();
    e.mText.clear();

    std::wstring& attrName = mAttrName;
    std::wstring& attrValue = mAttrValue;
    attrName.clear();
    attrValue.clear();
    // The entries of the attribute that ended the tag, for the closing-slash test.
    XMLElement::AttributeMap::iterator lastDecoded;
    XMLElement::AttributeMap::iterator lastRaw;
    bool haveLast = false;
    bool inQuote = false;
    // Tells a finished empty value, as in x="", from one that may still follow the '='.
    bool quoteClosed = false;
    bool inAttributes = false;
    bool haveEquals = false;
    // Whitespace was seen, but what it means depends on the next content character.
    bool pendingSpace = false;

    auto storeAttribute = [&] {
        // Each map needs its own iterator: the raw names "A" and "&#65;" are two raw entries but
        // one decoded entry.
        lastDecoded = StoreAttribute(e.mDecodedAttributes, e.mDecodedOrder, mDecodedReuse,
                                     DecodeEntities(attrName, mDecodedName), DecodeEntities(attrValue, mDecodedValue));
        lastRaw = StoreAttribute(e.mRawAttributes, e.mRawOrder, mRawReuse, attrName, attrValue);
    };
    auto attributeChar = [&](wchar_t c) {
        if (c == L'=') {
            // Forgets the quotes of an earlier attribute. In x="1" y= 2 the space would otherwise
            // end y with an empty value.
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

    // A run of characters that would each only extend the same string (or be
    // skipped as whitespace) is taken at once; the character that ends it
    // goes the long way below.
    auto takeRun = [&] {
        auto skipSpace = [this](wchar_t c) {
            if (!IsXMLSpace(c))
                return false;
            // Line feeds taken here bypass the count in the main loop. The runs that do not use
            // skipSpace stop at a line feed instead.
            if (c == L'\n')
                ++mLineNum;
            return true;
        };
        switch (e.mType) {
            case XMLElement::ITEM_NONE:
                TakeRun(skipSpace, nullptr);
                return;
            case XMLElement::ITEM_COMMENT:
                TakeRun([](wchar_t c) { return c != L'>' && c != L'\n'; }, &e.mText);
                return;
            case XMLElement::ITEM_INSTRUCTION:
                return;
            default:
                break;
        }
        // The first character after whitespace needs the full decision below, so only more
        // whitespace may be taken here.
        if (pendingSpace) {
            if (!inQuote)
                TakeRun(skipSpace, nullptr);
            return;
        }
        if (e.mType != XMLElement::ITEM_START) {
            if (inQuote)
                TakeRun([](wchar_t c) { return c != L'"' && c != L'\n'; }, &e.mValue);
            else
                TakeRun([](wchar_t c) { return c > 32 && c != L'"' && c != L'<' && c != L'>'; }, &e.mValue);
            return;
        }
        // Must choose the same string as the long way does, or a run and the character after it
        // would end up in different places.
        std::wstring* target = !inAttributes ? &e.mValue : haveEquals ? &attrValue : &attrName;
        if (inQuote) {
            TakeRun([](wchar_t c) { return c != L'"' && c != L'=' && c != L'\n'; }, target);
        } else {
            // '/', '?' and '=' can change the item type or the target string, so they end the run.
            TakeRun([](wchar_t c) {
                return c > 32 && c != L'"' && c != L'<' && c != L'>' && c != L'/' && c != L'?' && c != L'=';
            }, target);
        }
    };

    for (;;) {
        takeRun();
        wchar_t c = 0;
        switch (GetChar(&c)) {
            case GETCHAR_OK: break;
            case GETCHAR_INVALID: return fail(L"Illegal Character");
            case GETCHAR_FAILURE: return fail(L"Internal Error");
            case GETCHAR_END:
                // The input may end only between items; text is complete only when a '<' follows
                // it.
                if (e.mType == XMLElement::ITEM_NONE)
                    return ReadResult::End;
                return fail(L"Unexpected End of File");
        }
        if (c == L'\n')
            ++mLineNum;

        if (e.mType == XMLElement::ITEM_COMMENT) {
            e.mText += c;
            if (c == L'>' && EndsWith(e.mText, L"-->", 3)) {
                // The closing mark is collected first and then cut off: <!-- hi --> leaves "hi "
                // in mText, as the space after "!--" only starts the comment.
                e.mText.resize(e.mText.size() - 3);
                break;
            }
            continue;
        }
        if (e.mType == XMLElement::ITEM_INSTRUCTION) {
            // The first whitespace goes into mText and so sends all later characters there. <?xml
            // version="1.0"?> gives the value "xml" and a text that begins with the space before
            // "version".
            std::wstring& target = e.mText.empty() && !IsXMLSpace(c) ? e.mValue : e.mText;
            target += c;
            if (c == L'>' && target.size() >= 2 && target[target.size() - 2] == L'?') {
                target.resize(target.size() - 2);
                break;
            }
            continue;
        }

        const bool inTag = e.mType == XMLElement::ITEM_START || e.mType == XMLElement::ITEM_END;
        // Tags drop their quotes. Text keeps them, and up to the closing quote '<', '>' and
        // whitespace are ordinary content.
        if (c == L'"') {
            if (inQuote)
                quoteClosed = true;
            inQuote = !inQuote;
            if (inTag)
                continue;
        } else if (!inQuote) {
            if (c == L'<') {
                if (e.mType == XMLElement::ITEM_TEXT) {
                    // This '<' opens the next item, so it goes back to the input.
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
                    // In <a x="1" /> the slash follows a space and was collected as a name of its
                    // own.
                    if (IsSlash(attrName)) {
                        selfClosing = true;
                    } else {
                        if (!attrName.empty()) {
                            storeAttribute();
                            haveLast = true;
                            attrName.clear();
                            attrValue.clear();
                        }
                        // In <a x="1"/> the slash follows the closing quote and lands in the value
                        // as "1/", so it is cut from both the decoded and the raw entry.
                        if (haveLast) {
                            // An escaped '/' in the decoded value closes the tag as well.
                            std::wstring& decoded = lastDecoded->second;
                            if (!decoded.empty() && decoded.back() == L'/') {
                                decoded.pop_back();
                                selfClosing = true;
                            }
                            std::wstring& raw = lastRaw->second;
                            if (!raw.empty() && raw.back() == L'/') {
                                raw.pop_back();
                                selfClosing = true;
                            }
                        } else if (!e.mValue.empty() && e.mValue.back() == L'/') {
                            // In <a/> there is no attribute, so the slash was added to the tag
                            // name.
                            e.mValue.pop_back();
                            selfClosing = true;
                        }
                    }
                    if (selfClosing) {
                        // Putting an end tag into the input makes the next read report it and
                        // shorten mSection, just as for a written one.
                        mEndTag.assign(L"</");
                        mEndTag += e.mValue;
                        mEndTag += L'>';
                        PutString(mEndTag);
                        attrName.clear();
                    }
                    if (!mSection.empty())
                        mSection += L'/';
                    mSection += e.mValue;
                    break;
                }
                if (e.mType == XMLElement::ITEM_END) {
                    const size_t slash = mSection.rfind(L'/');
                    if (slash == std::wstring::npos && mSection.empty())
                        return fail(L"Unexpected End");
                    // With mSection "a/b", slash is 1, open is "b" and the resize leaves "a"; with
                    // "a" the path becomes empty. The view open points into mSection and must not
                    // be used after the resize.
                    const size_t openStart = slash == std::wstring::npos ? 0 : slash + 1;
                    const std::wstring_view open = std::wstring_view(mSection).substr(openStart);
                    if (open != e.mValue)
                        return fail(L"End '" + e.mValue + L"' Doesn't Match Start '" + std::wstring(open) + L"'");
                    mSection.resize(slash == std::wstring::npos ? 0 : slash);
                    break;
                }
                return fail(L"Unexpected '>'");
            }
            // Only directly after '<' does a slash mean an end tag; later it is content that the
            // '>' case sorts out.
            if (c == L'/' && e.mType == XMLElement::ITEM_START && e.mValue.empty()) {
                e.mType = XMLElement::ITEM_END;
                continue;
            }
            if (c == L'?' && e.mType == XMLElement::ITEM_START && e.mValue.empty()) {
                e.mType = XMLElement::ITEM_INSTRUCTION;
                continue;
            }
            if (IsXMLSpace(c)) {
                // Leading whitespace is dropped, and so is trailing whitespace, since the flag
                // matters only once content follows: the text "  a \n b " gives "a b".
                if (!e.mValue.empty())
                    pendingSpace = true;
                if (e.mType == XMLElement::ITEM_START && e.mValue.size() == 3 && e.mValue == L"!--")
                    e.mType = XMLElement::ITEM_COMMENT;
                continue;
            }
            // Refuses control codes that are not whitespace; inside quotes this test is not
            // reached.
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
        // The first character after whitespace starts the first attribute, continues one written
        // as x= 1 or x =1, or shows that the previous attribute is complete.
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
            // For x="" y="1" the value is empty, but quoteClosed leads here, so x is stored before
            // y begins.
            storeAttribute();
            attrName.clear();
            attrValue.clear();
            haveLast = false;
            haveEquals = false;
        }
        attributeChar(c);
    }

    // Decoding comes last because mSection and the end tag comparison work on names as written.
    e.mRawValue = e.mValue;
    if (HasEntity(e.mValue))
        e.mValue = XMLDecodeString(e.mValue);
    return ReadResult::Item;
}

}  // namespace Gliv
