#include "game/quest/ObliterationBoard.h"

namespace Gliv {

ObliterationBoard::ObliterationBoard() = default;

ObliterationBoard::~ObliterationBoard() = default;

void ObliterationBoard::Update() {
    QuestBoard::Update();
    // Once reached, the target is left alone so the completion is not undone.
    if (mLevelPoints < GetLevelPointsTarget()) {
        mLevelPoints = mGameStats[kStatGemsDestroyed];
        mPoints = mGameStats[kStatGemsDestroyed];
    }
}

} // namespace Gliv
