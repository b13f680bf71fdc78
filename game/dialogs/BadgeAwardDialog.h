#pragma once

// The full-screen dialog (id 23) in which a board presents the badges its game
// earned: invisible until the first badge flies into the grid, then zoomed in
// around it, with CLOSE enabled once the last badge has landed.

#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"

namespace Gliv {

class BadgeWidget;
class IBadgeBoard;

class BadgeAwardDialog : public OrvoDialog {
public:
    static constexpr int kDialogId = kDialogBadgeAward;
    // Design size on a 1200-line screen: the whole wide screen.
    static constexpr int kDesignWidth = 1920;
    static constexpr int kDesignHeight = 1200;

    // The board may be null: the grid is then ready at once.
    explicit BadgeAwardDialog(IBadgeBoard* board);
    ~BadgeAwardDialog() override;

    void Update() override;
    void Draw(Graphics* g) override;
    using OrvoDialog::Resize;
    void Resize(int x, int y, int width, int height) override;

    IBadgeBoard* mBoard;
    BadgeWidget* mBadgeWidget = nullptr;

private:
    void LayOutButton();
};

} // namespace Gliv
