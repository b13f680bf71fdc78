#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Gliv {

// One node of a parsed description-script command: a token (possibly name=value) or a list.
class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;
    // A deep copy.
    virtual std::unique_ptr<DataElement> Duplicate() const = 0;

    bool mIsList;

protected:
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
};

class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::wstring token) : DataElement(false), mToken(std::move(token)) {}
    std::unique_ptr<DataElement> Duplicate() const override;

    std::wstring mToken; // as written: quotes and backslash escapes kept
    std::unique_ptr<DataElement> mValue; // the value of a name=value token
};

class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    std::unique_ptr<DataElement> Duplicate() const override;

    std::vector<std::unique_ptr<DataElement>> mItems;
};

} // namespace Gliv
