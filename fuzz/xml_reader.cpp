#include "foundation/DataFile.h"
#include "foundation/XMLParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Every path opens the fuzz input.
class InputFiles : public Gliv::IDataFileSystem {
public:
    InputFiles(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    std::unique_ptr<Gliv::DataFile> FOpen(const std::string&, const char*, int) override {
        return std::make_unique<Gliv::MemoryDataFile>(mData, mSize);
    }

private:
    const uint8_t* mData;
    size_t mSize;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputFiles files(data, size);
    Gliv::gDataFileSystem = &files;
    {
        Gliv::XMLParser parser;
        if (parser.OpenFile("input.xml")) {
            Gliv::XMLElement element;
            size_t items = 0;
            while (parser.NextElement(&element)) {
                // Self-closing tags add an end item; nothing else can outnumber the input.
                if (++items > size + 1)
                    __builtin_trap();
                for (const auto& entry : element.mDecodedOrder)
                    if (element.mDecodedAttributes.find(entry->first) != entry)
                        __builtin_trap();
                Gliv::XMLElement copy(element);
                if (copy.mRawOrder.size() != element.mRawOrder.size())
                    __builtin_trap();
            }
            if (parser.HasFailed() == parser.GetErrorText().empty())
                __builtin_trap();
        }
    }
    Gliv::gDataFileSystem = nullptr;
    return 0;
}
