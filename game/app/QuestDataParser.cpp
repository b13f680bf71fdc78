/*
 * Checks one parsed command at a time and turns it into a quest record. Each failed check returns
 * through Error, which yields false, so a record joins the list only after its last parameter has
 * been read.
 */
#include "game/app/QuestDataParser.h"

#include "foundation/DataElement.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"

namespace Gliv {

bool QuestDataParser::Error(const std::wstring& text) {
    // Later errors are dropped, so the message names the first cause.
    if (!mErrorText.empty())
        return false;
    mErrorText = text;
    if (mCommandLineNum >= 1)
        mErrorText += WStrFormat(L" on line %d", mCommandLineNum);
    return false;
}

bool QuestDataParser::HandleCommand(ListDataElement* command) {
    std::wstring word;
    if (command->mItems.empty() || !DataToString(command->mItems[0].get(), &word))
        return Error(L"Missing Command");
    if (StringToLower(word) != L"quest")
        return Error(L"Unknown command: " + word);
    // The command word, the title and at least one parameter are required.
    if (command->mItems.size() < 3)
        return Error(L"Not enough params");

    QuestData quest;
    if (!DataToString(command->mItems[1].get(), &quest.mTitle))
        return Error(L"Invalid title");
    // Stored before the parameters, so a parameter named Title cannot replace it.
    quest.mParams.emplace("Title", quest.mTitle);
    for (size_t i = 2; i < command->mItems.size(); ++i) {
        std::wstring key;
        DataElement* valueElement = nullptr;
        std::wstring value;
        if (!DataToKeyAndValue(command->mItems[i].get(), &key, &valueElement) ||
            !DataToString(valueElement, &value))
            return Error(L"Expected key=value: " + DataElementToString(command->mItems[i].get(), true));
        // The first occurrence of a key wins.
        quest.mParams.emplace(NarrowString(key), value);
    }
    mQuestData.push_back(std::move(quest));
    return true;
}

} // namespace Gliv
