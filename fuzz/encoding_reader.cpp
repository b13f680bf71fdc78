#include "foundation/EncodingParser.h"
#include "fuzz/FuzzInputFiles.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The first byte picks a forced encoding or none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    Gliv::Fuzzing::InputFiles files(data + 1, size - 1);
    {
        Gliv::EncodingParser parser;
        if (data[0] < 5)
            parser.SetEncodingType(data[0]);
        if (parser.OpenFile("input")) {
            wchar_t ch;
            int steps = 0;
            while (parser.GetChar(&ch) != Gliv::EncodingParser::GETCHAR_END) {
                // A push-back now and then exercises the stack between decoded characters.
                if (++steps % 7 == 0)
                    parser.PutString(std::wstring(1, ch) + L"x");
                if (steps > 4 * static_cast<int>(size) + 16)
                    __builtin_trap();
            }
            if (!parser.EndOfFile())
                __builtin_trap();
        }
    }
    return 0;
}
