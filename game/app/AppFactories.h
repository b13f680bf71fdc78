#pragma once

// What the application needs of the screens above it, and the table of
// functions that create them. The program fills the table; the application
// never includes the folders that implement the screens.

#include "foundation/Point.h"
#include "foundation/Rect.h"
#include "game/app/IAppBoard.h"

#include <functional>
#include <map>
#include <string>

namespace Gliv {

class Dialog;
class IOptionsDialog;
class Widget;

// The title screen as the application sees it.
class IMainMenu {
public:
    virtual ~IMainMenu() = default;

    // The widget that is added to the tree; deleting it deletes the menu.
    virtual Widget* GetWidget() = 0;
    virtual void SetBounds(const TRect<int>& bounds) = 0;
    // True once the menu has built its interface.
    virtual bool IsInterfaceReady() = 0;
    // The current value of the menu's fade curve, 0..1.
    virtual double GetFadeValue() = 0;
    // Finishes the launch of the mode the player picked once its board is
    // shown; a title screen without a mode picker has none to finish.
    virtual void LaunchPendingMode() {}
    // Brings the mode picker back after a game: the orb of the mode played
    // takes the finished board's background (null: none) and shrinks back
    // into its place. Nothing when no mode was launched from the picker.
    virtual void StartReturnTransition(IAppBoard* /*finishedBoard*/) {}
    // The options dialog the title screen holds open, if any.
    virtual IOptionsDialog* GetOptionsDialog() { return nullptr; }
    // True while the title screen is the screen on display; the rank bar of
    // its records page draws only then.
    virtual bool IsOnDisplay() { return true; }
};

// The quest map as the quest boards reach it: the map shows under a board
// that leaves for it, and takes over the banner the board hands it.
class Announcement;
class IQuestMenu {
public:
    virtual ~IQuestMenu() = default;

    // The widget that is added to the tree; deleting it deletes the map.
    virtual Widget* GetWidget() = 0;
    // Brings the map on screen, under the board while one is still there.
    virtual void Show() = 0;
    // The relic and quest the player picked; quest q of relic r is quest
    // r * 8 + q of the quest file and of the profile's quest-done flags.
    virtual int GetCurrentRelic() = 0;
    virtual int GetCurrentQuest() = 0;
    // The profile records the current quest as done.
    virtual bool IsCurrentQuestDone() = 0;
    // Takes ownership of the banner shown over the map.
    virtual void SetAnnouncement(Announcement* announcement, bool flag) = 0;
    // Shows the map's background again once a quest board is gone.
    virtual void ShowBackground() = 0;
    // A board has started to return to the map.
    virtual void BoardReturning() = 0;
};

// The options dialog as the application reaches it.
class IOptionsDialog {
public:
    virtual ~IOptionsDialog() = default;

    // Undoes the resolution box change the resolution question was asked for.
    virtual void FlipPendingResolutionCheckbox() = 0;
};

// A board's hint dialog as the board reads its answer.
class IHintDialog {
public:
    virtual ~IHintDialog() = default;

    // The dialog itself; the board adds it and it deletes itself.
    virtual Dialog* GetDialog() = 0;
    // True when the dialog has its "Disable Hints" box and it is ticked.
    virtual bool IsDisableHintsChecked() = 0;
};

// The board classes a quest's "Challenge" names (see FindChallengeBoard).
enum class ChallengeBoard {
    TimeBomb,
    TimeBombRealTime,
    Inferno,
    Balance,
    Butterfly,
    Filler,
    MoveLimit,
    TimeLimit,
    Dig,
    NoLose,
    BadMoveLimit,
    Poker,
};

// The board of a quest's "Challenge", compared in upper case with the
// table's names in its order; false for a name the table does not have.
bool FindChallengeBoard(const std::wstring& challenge, ChallengeBoard* board);

// The backdrop under dialogs as the application sees it.
class IDialogBackdrop {
public:
    virtual ~IDialogBackdrop() = default;

    // The widget that is added to the tree; deleting it deletes the backdrop.
    virtual Widget* GetWidget() = 0;
    virtual void CreateBuffers() = 0;
    // One update of the application's backdrop level (0..1) from the open
    // dialogs; shows, places and hides the widget with it.
    virtual void UpdateLevel(float* level) = 0;
    // Whether a board need not draw this frame: the backdrop stands fully
    // over it and keeps a copy of its picture as it was at changes (the
    // count of the board's changes). Asked before the board draws.
    virtual bool HidesBoard(const Widget* board, int changes) = 0;
    // The board drew its picture at changes this frame, under the backdrop.
    virtual void NoteBoardDrawn(const Widget* board, int changes) = 0;
    // Whether a still picture beneath the board (its background) need not
    // draw this frame: the kept copy holds it, and the board hides too.
    virtual bool HidesStill(const Widget* widget) = 0;
};

// A dialog that asks for a player's name, as the application reads it back.
class INameDialog {
public:
    virtual ~INameDialog() = default;

    // The dialog itself; the application adds it and it deletes itself.
    virtual Dialog* GetDialog() = 0;
    // As typed, not trimmed.
    virtual std::wstring GetName() = 0;
    // A rename starts from the old name, which the name box also accepts.
    virtual void SetOldName(const std::wstring& name) = 0;
    virtual Widget* GetNameEdit() = 0;
};

// The list of players as the application fills and reads it.
class IUserSelectionDialog {
public:
    virtual ~IUserSelectionDialog() = default;

    virtual Dialog* GetDialog() = 0;
    virtual void AddUser(const std::wstring& name) = 0;
    virtual void ClearUsers() = 0;
    virtual void SelectUser(const std::wstring& name) = 0;
    virtual std::wstring GetSelectedUser() = 0;
    // What the "add a new user" row does.
    virtual void SetOpenNewUserDialog(std::function<void()> open) = 0;
};

struct AppFactories {
    std::function<IMainMenu*()> mCreateMainMenu;
    // The one tooltip layer.
    std::function<Widget*()> mCreateTooltipManager;
    // Asks the tooltip layer for a tooltip for this update only (the layer's
    // fonts; anchor in screen pixels, width in pixels, delay in updates,
    // colour packed 0xAARRGGBB or -1 for the layer's own).
    std::function<void(Widget* owner, const std::wstring& title, const std::wstring& body, const TPoint<int>& anchor,
                       int width, int arrowDirection, int delay, int extraHeight, int color)>
        mRequestTooltip;
    // Takes every tooltip down at once.
    std::function<void()> mClearTooltips;
    std::function<IDialogBackdrop*()> mCreateDialogBackdrop;
    // Player-name dialogs: new (or rename) and the first-run welcome.
    std::function<INameDialog*(bool rename, bool withCancel)> mCreateNewUserDialog;
    std::function<INameDialog*()> mCreateWelcomeDialog;
    std::function<IUserSelectionDialog*()> mCreateUserSelectionDialog;

    // The secret-modes menu.
    std::function<Widget*()> mCreateSecretMenu;
    // The plain button menu, laid out in the given screen rectangle.
    std::function<Widget*(const TRect<int>& screen)> mCreateMenu;
    // The mode boards. A mode whose board has no factory cannot be started:
    // the application refuses it with a message.
    std::function<IAppBoard*()> mCreateClassicBoard;
    std::function<IAppBoard*()> mCreateSpeedBoard;
    std::function<IAppBoard*()> mCreateZenBoard;
    // Quest and secret-mode boards, given the board's quest id and whether it
    // is a secret mode.
    std::map<ChallengeBoard, std::function<IAppBoard*(int questId, bool secret)>> mCreateChallengeBoard;
    // The announcement of a newly unlocked secret mode, by the mode's name.
    std::function<Dialog*(const std::wstring& modeName)> mCreateUnlockDialog;
    // The game's own dialogs a board opens: HOW TO PLAY for a help mode, a
    // hint (answered by the board that opens it), and the options panel.
    std::function<Dialog*(int helpMode, bool inGame)> mCreateHelpDialog;
    std::function<IHintDialog*(const std::wstring& header, const std::wstring& text, bool withReplay,
                               bool withCheckbox)>
        mCreateHintDialog;
    std::function<Dialog*(bool inGame)> mCreateOptionsDialog;
    // What a game earned, opened by its board's tick: the rank-up dialog (43)
    // and the badge award dialog (23), each made for that board.
    std::function<Dialog*(IAppBoard* board)> mCreateRankUpDialog;
    std::function<Dialog*(IAppBoard* board)> mCreateBadgeAwardDialog;
    // The quest map, made the first time it is shown.
    std::function<IQuestMenu*()> mCreateQuestMenu;
    // The end-of-game dialog (38) of a finished board, the class chosen by
    // the board's class, made after the score went into the named high-score
    // table and holding that table's top five. The board keeps it and adds it.
    std::function<Dialog*(IAppBoard* board, const std::wstring& tableName)> mCreateEndLevelDialog;
};

} // namespace Gliv
