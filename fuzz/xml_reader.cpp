/*
 * Parses the input bytes as an XML file and traps when an element, its copy or the parser's final
 * state contradicts itself.
 */
#include "foundation/XMLParser.h"
#include "fuzz/FuzzInputFiles.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzzing::InputFiles files(data, size);
    {
        Gliv::XMLParser parser;
        if (parser.OpenFile("input.xml")) {
            Gliv::XMLElement element;
            size_t items = 0;
            while (parser.NextElement(&element)) {
                // Self-closing tags add an end item; nothing else can outnumber the input.
                if (++items > size + 1)
                    __builtin_trap();
                // Each order entry is an iterator into the attribute map, so looking up its key
                // must lead back to the same place.
                for (const auto& entry : element.mDecodedOrder)
                    if (element.mDecodedAttributes.find(entry->first) != entry)
                        __builtin_trap();
                Gliv::XMLElement copy(element);
                if (copy.mRawOrder.size() != element.mRawOrder.size())
                    __builtin_trap();
            }
            // A failure must come with an error text, and a normal end without one.
            if (parser.HasFailed() == parser.GetErrorText().empty())
                __builtin_trap();
        }
    }
    return 0;
}
