#pragma once

// A board that is not a playing field, for the menus' tests: the factories
// hand it out so that the application has a board to show, to play the music
// it names for and to give the chosen game's parameters to.

#include "game/app/IAppBoard.h"
#include "widgets/Widget.h"

#include <map>
#include <string>
#include <utility>

namespace Gliv::Testing {

class StubBoard : public Widget, public IAppBoard {
public:
    explicit StubBoard(std::string music = "Classic") : mMusic(std::move(music)) {}

    Widget* GetWidget() override { return this; }
    void Reset() override {}
    void NewGame() override {}
    void QueueTutorial(int) override {}
    std::string GetMusicName() override { return mMusic; }
    bool SavedGameExists() override { return false; }
    bool DeleteSavedGame() override { return false; }
    void SetParams(const std::map<std::string, std::wstring>& params) override { mParams = params; }

    std::string mMusic;
    std::map<std::string, std::wstring> mParams;
};

} // namespace Gliv::Testing
