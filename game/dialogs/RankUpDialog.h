#pragma once

// The "RANK UP" dialog a board opens when its player reached a new rank
// during play: credits and counts up the game through its rank bar, and
// pulses the new rank's title at every rank the bar crosses.

#include "foundation/CurvedVal.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"

namespace Gliv {

class Board;
class RankBarWidget;

class RankUpDialog : public OrvoDialog {
public:
    static constexpr int kDialogId = kDialogRankUp;
    static constexpr int kBarWidthUnits = 1000;

    // The board is only read while the bar credits its game, here.
    explicit RankUpDialog(Board* board);
    ~RankUpDialog() override;

    // Starts the title's pulse and glow (35 updates).
    void StartFlash();

    // Where the flash stands: the title's scale, and the scale and opacity
    // of its additive copy.
    struct TitleFlash {
        float mPulse;
        float mGlowScale;
        float mGlowOpacity;
    };
    TitleFlash GetTitleFlash();

    void Update() override;
    void Draw(Graphics* g) override;
    // Any button, that is OK, closes the dialog.
    void ButtonDepress(int id) override;

    RankBarWidget* mRankBar = nullptr;
    OrvoDialogButton* mOkButton = nullptr;
    CurvedVal mFlashCurve;
};

} // namespace Gliv
