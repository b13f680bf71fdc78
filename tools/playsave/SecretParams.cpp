/*
 * Turns one entry of the game's secret-mode file into a freshly dealt board, ready for a
 * subcommand to alter and save.
 */
#include "game/app/QuestDataParser.h"
#include "game/quest/QuestBoard.h"
#include "tools/playsave/PlaySave.h"

namespace Gliv::PlaySave {

bool StartSecretBoard(QuestBoard& board, int mode, std::string* error) {
    QuestDataParser parser;
    const std::string path = std::string(PLAYSAVE_GAME_DATA_DIR) + "/properties/secret.cfg";
    if (!parser.LoadDescriptor(path) || static_cast<int>(parser.mQuestData.size()) <= mode) {
        *error = "no secret mode " + std::to_string(mode) + " in " + path;
        return false;
    }
    board.SetParams(parser.mQuestData[static_cast<size_t>(mode)].mParams);
    board.mSecretMode = true;
    board.mQuestId = mode + QuestBoard::kSecretQuestIdBase;
    // The parameters, the secret flag and the quest id are set first, so they are in place while
    // the game is dealt.
    board.Reset();
    board.NewGame();
    return true;
}

} // namespace Gliv::PlaySave
