/*
 * Places one badge grid on the tab page, built without a board or award dialog, so it presents
 * nothing.
 */
#include "game/dialogs/BadgesTab.h"

#include "game/dialogs/BadgeWidget.h"
#include "game/dialogs/DialogUnits.h"

namespace Gliv {

BadgesTab::BadgesTab()
{
    mBadgeWidget = new BadgeWidget(nullptr, nullptr);
    mBadgeWidget->Move(Units(430), Units(205));
    AddWidget(mBadgeWidget);
}

BadgesTab::~BadgesTab() { RemoveAllWidgets(true, false); }

} // namespace Gliv
