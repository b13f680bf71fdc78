// The program's entry point: runs the application's cycle, again for as long
// as the application asks to be started anew, and fills the table through
// which the application creates the screens above it.

#include "framework/AppCycle.h"
#include "game/app/CommandLine.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/BadgeAwardDialog.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/HintDialog.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/RankUpDialog.h"
#include "game/dialogs/TooltipManager.h"
#include "game/dialogs/UnderDialogWidget.h"
#include "game/dialogs/UnlockDialog.h"
#include "game/dialogs/UserSelectionDialog.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Menu.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/SecretMenu.h"
#include "game/modes/ChallengeBoards.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/modes/ZenBoard.h"
#include "game/profile/IBadgeBoard.h"
#include "game/Version.h"
#include "platform/sdl/BundleInfo.h"

#include <memory>
#include <string>
#include <vector>

// Sets the bundle version, parses the command line once, and then hands RunApplicationCycle a
// function that builds a ready application. Each call of that function makes a fresh OrvoApp,
// fills its factory table, applies the parsed options and gives the object away. The factories
// create a screen only when called, and thus keep the application code free of the concrete screen
// classes. The cycle's result becomes the exit code of the process.
int main(int argc, char** argv) {
    Gliv::Host::SetBundleVersion(Gliv::GetBuildVersion());
    // Leaves out argv[0], the program's own name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto options = Gliv::ParseCommandLine(args);
    // The options are captured by reference, which holds because they live in main until the cycle
    // returns. A restarted application gets the same options again.
    return Gliv::RunApplicationCycle([&options] {
        auto app = std::make_unique<Gliv::OrvoApp>();
        // The factories return plain pointers from new and keep none themselves, so whoever calls
        // one has to see to the object's end.
        app->mFactories.mCreateMainMenu = [] { return new Gliv::MainMenu(); };
        app->mFactories.mCreateTooltipManager = [] { return new Gliv::TooltipManager(); };
        app->mFactories.mRequestTooltip = [](Gliv::Widget* owner, const std::wstring& title, const std::wstring& body,
                                             const Gliv::TPoint<int>& anchor, int width, int arrowDirection, int delay,
                                             int extraHeight, int color) {
            // The manager is looked up through gOrvoApp when the request comes, not captured, so
            // the call reaches the application running at that moment. If there is no manager, or
            // it is of another type, the cast gives null and the request is dropped.
            if (auto* tooltips = dynamic_cast<Gliv::TooltipManager*>(Gliv::gOrvoApp->mTooltipManager))
                tooltips->RequestTooltip(owner, title, body, anchor, width, arrowDirection, delay, nullptr, nullptr,
                                         extraHeight, color);
        };
        app->mFactories.mClearTooltips = [] {
            if (auto* tooltips = dynamic_cast<Gliv::TooltipManager*>(Gliv::gOrvoApp->mTooltipManager))
                tooltips->ClearTooltips();
        };
        app->mFactories.mCreateDialogBackdrop = [] { return new Gliv::UnderDialogWidget(); };
        app->mFactories.mCreateNewUserDialog = [](bool rename, bool withCancel) {
            return new Gliv::NewUserDialog(rename, withCancel);
        };
        app->mFactories.mCreateWelcomeDialog = [] { return new Gliv::WelcomeDialog(); };
        app->mFactories.mCreateUserSelectionDialog = [] { return new Gliv::UserSelectionDialog(); };
        app->mFactories.mCreateUnlockDialog = [](const std::wstring& modeName) {
            return new Gliv::UnlockDialog(modeName);
        };
        app->mFactories.mCreateHelpDialog = [](int helpMode, bool inGame) {
            return new Gliv::HelpDialog(helpMode, inGame);
        };
        app->mFactories.mCreateHintDialog = [](const std::wstring& header, const std::wstring& text, bool withReplay,
                                               bool withCheckbox) {
            return new Gliv::HintDialog(header, text, withReplay, withCheckbox);
        };
        app->mFactories.mCreateOptionsDialog = [](bool inGame) { return new Gliv::OptionsDialog(inGame); };
        app->mFactories.mCreateRankUpDialog = [](Gliv::IAppBoard* board) {
            // A board that is not a Gliv::Board turns into null here, and the dialog is then built
            // with null.
            return new Gliv::RankUpDialog(dynamic_cast<Gliv::Board*>(board));
        };
        app->mFactories.mCreateEndLevelDialog = Gliv::CreateEndLevelDialogFor;
        app->mFactories.mCreateBadgeAwardDialog = [](Gliv::IAppBoard* board) {
            // The cast asks at run time whether the board also implements IBadgeBoard; for one
            // that does not, the dialog receives null.
            return new Gliv::BadgeAwardDialog(dynamic_cast<Gliv::IBadgeBoard*>(board));
        };
        // The other modes' boards join as they are built.
        app->mFactories.mCreateClassicBoard = [] { return new Gliv::ClassicBoard(); };
        app->mFactories.mCreateSecretMenu = [] { return new Gliv::SecretMenu(); };
        app->mFactories.mCreateQuestMenu = [] { return new Gliv::QuestMenu(); };
        app->mFactories.mCreateMenu = [](const Gliv::TRect<int>& screen) {
            auto* menu = new Gliv::Menu();
            // The menu is laid out for the given screen before it is handed over, so the caller
            // gets it with its layout done.
            menu->Layout(screen);
            return menu;
        };
        app->mFactories.mCreateSpeedBoard = [] { return new Gliv::SpeedBoard(); };
        app->mFactories.mCreateZenBoard = [] { return new Gliv::ZenBoard(); };
        // The quest boards, one for each challenge a quest file names.
        Gliv::FillChallengeBoardFactories(app->mFactories);
        // The options come after the table is filled, so the factories are already in place while
        // a parameter is handled.
        for (const auto& [param, value] : options)
            app->HandleCmdLineParam(param, value);
        // Ownership passes to the cycle; nothing here keeps a pointer to the application.
        return app;
    });
}
