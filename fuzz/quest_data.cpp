#include "fuzz/FuzzInputFiles.h"
#include "game/app/QuestDataParser.h"
#include "game/app/TextTables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The input is a quest definition file, and also a tips or badges table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzzing::InputFiles files(data, size);
    Gliv::QuestDataParser parser;
    const bool ok = parser.LoadDescriptor("quest.cfg");
    // A failed load always explains itself; a good one keeps no error.
    if (ok == !parser.GetErrorText().empty())
        __builtin_trap();
    for (const Gliv::QuestData& quest : parser.mQuestData) {
        auto title = quest.mParams.find("Title");
        if (title == quest.mParams.end() || title->second != quest.mTitle)
            __builtin_trap();
    }

    std::vector<std::wstring> lines;
    if (Gliv::ReadTextTableFile("badges.txt", &lines)) {
        std::vector<std::wstring> names;
        std::vector<std::vector<int>> thresholds;
        Gliv::ParseBadgeLines(lines, &names, &thresholds);
        if (names.size() != thresholds.size() || names.size() > lines.size())
            __builtin_trap();
    }
    return 0;
}
