#pragma once

// The badges page of the records screen: the current player's badge grid.

#include "game/dialogs/TabPage.h"

namespace Gliv {

class BadgeWidget;

class BadgesTab : public TabPage {
public:
    BadgesTab();
    ~BadgesTab() override;

    BadgeWidget* mBadgeWidget = nullptr;
};

} // namespace Gliv
