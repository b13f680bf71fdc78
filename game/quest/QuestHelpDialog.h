#pragma once

// The quest help: the quest's title and its help text, with the time limit
// beside a stopwatch on timed quests. It opens over the board before a quest
// is first played and whenever the player clicks the description panel.

#include "game/app/OrvoDialog.h"
#include "game/app/DialogIds.h"

#include <string>

namespace Gliv {

class QuestBoard;

class QuestHelpDialog : public OrvoDialog {
public:
    static constexpr int kDialogId = kDialogQuestHelp;
    // Shown when the quest has no help text, so a quest written without one
    // is noticed at once.
    static const wchar_t kMissingHelpText[];

    // Builds the dialog for the application's current board and adds it to
    // the application, which owns it from then on.
    QuestHelpDialog();
    ~QuestHelpDialog() override;
    QuestHelpDialog(const QuestHelpDialog&) = delete;
    QuestHelpDialog& operator=(const QuestHelpDialog&) = delete;

    using OrvoDialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics* g) override;

    // The time limit as the stopwatch shows it, minutes and two-digit
    // seconds.
    static std::wstring FormatTimeLimit(int seconds);

    // The board it was made for; not owned. Null when the current board is
    // not a quest board.
    QuestBoard* mQuestBoard = nullptr;
};

} // namespace Gliv
