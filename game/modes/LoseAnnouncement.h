#pragma once

// A banner in the score popups' font, its layers all plain white, for the
// Ice Storm board's loss.

#include "game/board/Announcement.h"

namespace Gliv {

class LoseAnnouncement : public Announcement {
public:
    LoseAnnouncement(Board* board, const std::wstring& text);

    void Draw(Graphics* g) override;
};

} // namespace Gliv
