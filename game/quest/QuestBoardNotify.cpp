// The quest board's one-line notices.

#include "game/effects/EffectsManager.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/TextNotifyEffect.h"

namespace Gliv {

namespace {

// Where a notice is centred, in design units.
constexpr float kNoticeX = 1000;
constexpr float kNoticeY = 620;

} // namespace

TextNotifyEffect* QuestBoard::AddTextNotify(const std::wstring& text) {
    auto* notice = new TextNotifyEffect();
    notice->mText = text;
    notice->mX = kNoticeX;
    notice->mY = kNoticeY;
    // Drawn over the gems, with the board's other overlays.
    mPostFXManager->AddEffect(notice);
    return notice;
}

} // namespace Gliv
