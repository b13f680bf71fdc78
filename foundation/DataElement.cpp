#include "foundation/DataElement.h"

namespace Gliv {

std::unique_ptr<DataElement> SingleDataElement::Duplicate() const
{
    auto copy = std::make_unique<SingleDataElement>(mToken);
    if (mValue)
        copy->mValue = mValue->Duplicate();
    return copy;
}

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true)
{
    mItems.reserve(other.mItems.size());
    for (const auto& item : other.mItems)
        mItems.push_back(item->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    // Copies first, so that assigning a list from one of its own descendants is safe.
    ListDataElement copy(other);
    mItems.swap(copy.mItems);
    return *this;
}

std::unique_ptr<DataElement> ListDataElement::Duplicate() const
{
    return std::make_unique<ListDataElement>(*this);
}

} // namespace Gliv
