#pragma once

// The end of a Lightning game: the final score, the seconds the time gems
// brought and the best five of the Lightning table.

#include "game/modes/ClassicEndLevelDialog.h"

namespace Gliv {

class SpeedBoard;

class SpeedEndLevelDialog : public ClassicEndLevelDialog {
public:
    explicit SpeedEndLevelDialog(SpeedBoard* board);

    void SetTopScores(const std::wstring& mode);

    SpeedBoard* mSpeedBoard;
};

} // namespace Gliv
