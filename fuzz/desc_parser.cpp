/*
 * Loads arbitrary bytes as a descriptor file through a parser whose command handler exercises the
 * conversion helpers. Defines made by earlier commands stay in force, so later arguments may
 * resolve through them. A load may fail, but it has to leave an error text or the handler's
 * refusal mark behind.
 */
#include "foundation/DataElement.h"
#include "foundation/DescParser.h"
#include "foundation/StringUtils.h"
#include "fuzz/FuzzInputFiles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The first byte of the input picks the command ends; the rest is the file.
// "Define name value" keeps a define; every other command has each argument converted every way.
class FuzzParser : public Gliv::DescParser {
public:
    explicit FuzzParser(int commandEnd) { mCommandEnd = commandEnd; }

    bool HandleCommand(Gliv::ListDataElement* command) override
    {
        // The cast below relies on this: a command has at least one item and the first is a single
        // token, not a list.
        if (command->mItems.empty() || command->mItems[0]->mIsList)
            __builtin_trap();
        const auto& items = command->mItems;
        const std::wstring& name = static_cast<Gliv::SingleDataElement*>(items[0].get())->mToken;
        // The name matches in any case. A Define with fewer than three items falls through to the
        // conversions below.
        if (Gliv::StringToUpper(name) == L"DEFINE" && items.size() >= 3) {
            std::wstring key;
            if (DataToString(items[1].get(), &key)) {
                // mDefines holds bare pointers, so the copy is owned by mOwned. Defining a name
                // again leaves the earlier copy alive there.
                mOwned.push_back(items[2]->Duplicate());
                mDefines[Gliv::StringToUpper(key)] = mOwned.back().get();
            }
            return true;
        }
        for (const auto& item : items) {
            Gliv::DataElement* element = item.get();
            std::wstring text, key;
            int i = 0;
            double d = 0.0;
            bool b = false;
            Gliv::DataElement* value = nullptr;
            Gliv::ListDataElement list;
            std::vector<std::wstring> strings;
            std::vector<int> ints;
            std::vector<double> doubles;
            DataToString(element, &text);
            DataToKeyAndValue(element, &key, &value);
            // A failed conversion must leave the output at its initial zero; the string vector
            // below must likewise stay empty.
            if (!DataToInt(element, &i) && i != 0)
                __builtin_trap();
            DataToDouble(element, &d);
            DataToBool(element, &b);
            DataToList(element, &list);
            if (!DataToWStringVector(element, &strings) && !strings.empty())
                __builtin_trap();
            DataToIntVector(element, &ints);
            DataToDoubleVector(element, &doubles);
            DataElementToString(element, true);
            Unquote(text);
            IsValueToken(text);
        }
        DataElementToString(command, false);
        // Unlike Define, this match is case-sensitive, and it comes after the arguments have been
        // converted.
        if (name == L"Stop") {
            mRefused = true;
            return false;
        }
        return true;
    }

    // Lets the entry point accept a failed load that has no error text.
    bool mRefused = false;

private:
    std::vector<std::unique_ptr<Gliv::DataElement>> mOwned;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Gliv::Fuzzing::InputFiles files(data + 1, size - 1);
    {
        // Only the low two bits count, giving 0 to 3: a first byte of 6 selects 2.
        FuzzParser parser(data[0] & 3);
        const bool ok = parser.LoadDescriptor("input.txt");
        // A failed load is explained by an error text or by the handler's refusal.
        if (!ok && parser.GetErrorText().empty() && !parser.mRefused)
            __builtin_trap();
    }
    return 0;
}
