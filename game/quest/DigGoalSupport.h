#pragma once

// Small helpers the digging goal's source files share: design units to
// pixels, sounds by name, and the piece tests of the digging rules.

#include "game/app/OrvoApp.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/resources/ResourceTable.h"

namespace Gliv::DigSupport {

using BoardDraw::ArtHeight;
using BoardDraw::Px;
inline int AppWidth() { return gOrvoApp != nullptr && gOrvoApp->mWidth > 0 ? gOrvoApp->mWidth : 1920; }
inline int AppHeight() { return gOrvoApp != nullptr && gOrvoApp->mHeight > 0 ? gOrvoApp->mHeight : 1200; }

// A sound our data may not carry is skipped.
inline void PlayNamed(const char* name, int pan = 0) {
    const int id = GetResourceIdByName(name);
    if (gOrvoApp != nullptr && id >= 0 && GetSoundById(id) >= 0)
        gOrvoApp->PlaySample(GetSoundById(id), pan, 1.0, 0);
}

inline Image* NamedImage(const char* name) { return GetImageById(GetResourceIdByName(name)); }

// A flame gem, hypercube, star gem or scrambler.
inline bool IsSpecialGem(const Piece* piece) {
    return piece->IsFlagSet(PIECEFLAG_HYPERCUBE) || piece->IsFlagSet(PIECEFLAG_FLAME) ||
           piece->IsFlagSet(PIECEFLAG_STAR) || piece->IsFlagSet(PIECEFLAG_SCRAMBLER);
}

inline bool IsTile(const Piece* piece) { return piece != nullptr && piece->IsFlagSet(PIECEFLAG_DIG_TILE); }

// The rise of the first fill's tiles into their cells, and the scroll down to
// the next depth: the goal runs them, and its saves hold them against their
// lengths.
inline constexpr const char* kTileRiseCurve = "b+0,1,0.01,1.2,~###   R~kS8     g####f#Me5";
inline constexpr const char* kScrollCurve = "b+0,1,0.01,1.5,#### O####        Q~###";
// The rise starts this far below the cells, in design units, and a row
// farther for each row of the board above the highest tile.
inline constexpr int kRiseBaseDistance = 500;
inline constexpr int kRisePerRow = 128;
inline constexpr int kMaxRiseDistance = kRiseBaseDistance + kRisePerRow * 9;

} // namespace Gliv::DigSupport
