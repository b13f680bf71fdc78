/*
 * Reads the input as an affirmation file and traps if a kept line is empty or starts with #, or if
 * description text is there without its flag.
 */
#include "foundation/EncodingParser.h"
#include "fuzz/FuzzInputFiles.h"
#include "game/modes/AffirmationReader.h"

#include <cstddef>
#include <cstdint>

// An affirmation file: every line read must be kept trimmed and non-empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzzing::InputFiles files(data, size);
    Gliv::EncodingParser parser;
    // Any path would do, since InputFiles answers each one with the input.
    if (!parser.OpenFile("affirmations\\input.txt"))
        return 0;
    Gliv::AffirmationFile file;
    Gliv::ReadAffirmations(parser, &file);
    for (const auto* list : {&file.mAffirmations, &file.mSubliminalAffirmations})
        for (const std::wstring& line : *list)
            if (line.empty() || line[0] == L'#')
                __builtin_trap();
    if (!file.mHasDescription && !file.mDescription.empty())
        __builtin_trap();
    return 0;
}
