#pragma once

// The application's profile with one player and its high-score tables, the
// save folder made: what a test that saves and resumes games starts from.

#include "foundation/IFileDriver.h"
#include "game/app/OrvoApp.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"

namespace Gliv::Testing {

inline void GiveOnePlayer(OrvoApp& app, const wchar_t* name)
{
    if (IFileDriver* driver = GetFileDriver())
        driver->InitSaveDataFolder();
    app.mProfile = new Profile();
    app.mHighScoreMgr = new HighScoreMgr();
    app.mProfile->mUserName = name;
    app.mProfile->AddUser(name);
}

} // namespace Gliv::Testing
