#pragma once

// Reads a quest definition file: one command per quest, the word Quest, the
// title and key=value parameters, into records in file order.

#include "foundation/DescParser.h"
#include "game/app/QuestData.h"

#include <vector>

namespace Gliv {

class QuestDataParser : public DescParser {
public:
    // Keeps the first error, with the line its command began on when known.
    bool Error(const std::wstring& text) override;
    bool HandleCommand(ListDataElement* command) override;

    std::vector<QuestData> mQuestData;
};

} // namespace Gliv
