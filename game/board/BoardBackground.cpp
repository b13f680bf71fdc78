// The board's background and what the level transition asks of the board.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/effects/Background.h"
#include "game/effects/LevelBackgrounds.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

void Board::SetupBackground(bool newLevel) {
    if (newLevel)
        ++mBackgroundIdx;

    if (mBackground != nullptr) {
        // A background in the widget tree may still be drawn in this step.
        if (mBackground->mParent != nullptr) {
            mBackground->mParent->RemoveWidget(mBackground);
            gOrvoApp->SafeDeleteWidget(mBackground);
        } else {
            delete mBackground;
        }
        mBackground = nullptr;
    }
    if (!WantsBackground())
        return;

    std::wstring path;
    if (gOrvoApp != nullptr && !gOrvoApp->mTestBackground.empty())
        path = WidenString(gOrvoApp->mTestBackground);
    else
        path = GetLevelBackgroundPath(ChooseLevelBackground(mBackgroundIdx, mBackgroundIdxSet));

    mBackground = new Background(path, true, true);
    const int height = gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200;
    // The picture spans the widest screen the game allows, centred on the
    // 4:3 one.
    mBackground->Resize(-160 * height / 1200, 0, 1920 * height / 1200, height);
    mBackground->mZOrder = -1;
    if (gOrvoApp != nullptr && gOrvoApp->mWidgetManager != nullptr)
        gOrvoApp->mWidgetManager->AddWidget(mBackground);
}

void Board::EffectsHyperspaceEvent(int step) { HyperspaceEvent(step); }

void Board::EffectsScrambleForNextLevel() { ScrambleForNextLevel(false); }

Background* Board::GetEffectsBackground() { return mBackground; }

} // namespace Gliv
