#pragma once

// A game application with the start-up data, a fresh player and, when a test
// wants one, a board that is the application's current board; dialogs are
// opened as the game opens them and run update by update.

#include "DialogTestSupport.h"

#include "game/app/OrvoDialog.h"
#include "game/board/Board.h"
#include "game/profile/Profile.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

#include <memory>

namespace Gliv::Testing {

class GameDialogTest : public GameDataTest {
protected:
    GameDialogTest() : mOwnResources(mApp.mResourceManager)
    {
        mApp.mProfile = new Profile();
        // The manager that read the manifest serves the help animations.
        mApp.mResourceManager = mData.mResources.get();
    }
    ~GameDialogTest() override
    {
        mApp.mResourceManager = mOwnResources;
        for (int id : {18, 19, 21, 24, 39, 0})
            while (mApp.GetDialog(id) != nullptr)
                mApp.KillDialog(id, true, true);
        mApp.ProcessSafeDeleteWidgets();
        mApp.mBoard = nullptr;
    }

    Board& MakeBoard()
    {
        mBoard = std::make_unique<Board>();
        mApp.mBoard = mBoard.get();
        return *mBoard;
    }

    // Updates the dialog until its opening zoom is over.
    static void Open(Dialog* dialog)
    {
        for (int i = 0; i < 200 && static_cast<OrvoDialog*>(dialog)->mZoomCurve.IsRunning(); ++i)
            dialog->Update();
    }

    // Lets a closing dialog finish its zoom and go, as the frames would.
    void FinishClosing(int id)
    {
        for (int i = 0; i < 200 && mApp.GetDialog(id) != nullptr; ++i)
            mApp.GetDialog(id)->Update();
        mApp.ProcessSafeDeleteWidgets();
    }

    bool Closing(int id)
    {
        auto* dialog = dynamic_cast<OrvoDialog*>(mApp.GetDialog(id));
        return dialog != nullptr && dialog->mClosing;
    }

    // A frame drawn into nothing: measures and runs the drawing code.
    static void DrawFrame(Dialog* dialog)
    {
        Graphics g(nullptr);
        dialog->Draw(&g);
    }

    ResourceManager* mOwnResources;
    std::unique_ptr<Board> mBoard;
};

} // namespace Gliv::Testing
