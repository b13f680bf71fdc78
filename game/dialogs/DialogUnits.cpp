/*
 * Scales design lengths by the application's art height, or leaves them unchanged while no
 * application exists.
 */
#include "game/dialogs/DialogUnits.h"

#include "game/app/OrvoApp.h"

namespace Gliv {

int ArtHeight() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }

int Units(int length) { return length * ArtHeight() / 1200; }

double UnitsF(double length) { return length * ArtHeight() / 1200.0; }

} // namespace Gliv
