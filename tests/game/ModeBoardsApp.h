#pragma once

// The application on the built game data with a player who has seen the
// tutorials and the board of every mode the title's picker starts: a test
// starts a mode as the player does and runs the application's widgets.

#include "foundation/IFileDriver.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/DigBoard.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/PokerBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/modes/ZenBoard.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/quest/ButterflyBoard.h"

namespace Gliv::Testing {

class ModeBoardsApp : public GameDataApp {
public:
    ModeBoardsApp()
    {
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
        mApp.mProfile = new Profile();
        mApp.mProfile->mUserName = L"Ada";
        // No hint holds the games up.
        mApp.mProfile->SetFlag(FLAG_HINTS_OFF, true);
        mApp.mHighScoreMgr = new HighScoreMgr();
        mApp.LoadQuestConfigs();
        mApp.mFactories.mCreateEndLevelDialog = CreateEndLevelDialogFor;
        mApp.mFactories.mCreateClassicBoard = [] { return new ClassicBoard(); };
        mApp.mFactories.mCreateSpeedBoard = [] { return new SpeedBoard(); };
        mApp.mFactories.mCreateZenBoard = [] { return new ZenBoard(); };
        auto& challenges = mApp.mFactories.mCreateChallengeBoard;
        challenges[ChallengeBoard::Poker] = [](int id, bool secret) { return NewQuestBoard<PokerBoard>(id, secret); };
        challenges[ChallengeBoard::Butterfly] = [](int id, bool secret) {
            return NewQuestBoard<ButterflyBoard>(id, secret);
        };
        challenges[ChallengeBoard::Inferno] = [](int id, bool secret) {
            return NewQuestBoard<InfernoBoard>(id, secret);
        };
        challenges[ChallengeBoard::Dig] = [](int id, bool secret) { return NewQuestBoard<DigBoard>(id, secret); };
    }
};

} // namespace Gliv::Testing
