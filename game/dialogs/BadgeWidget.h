#pragma once

// The twenty badges in a grid of four rows of five with their level rings and
// tooltips; made for a board, it first presents the badges that board's game
// earned, one after the other, each flying into its place in the grid.

#include "foundation/CurvedVal.h"
#include "foundation/Point.h"
#include "game/profile/Profile.h"
#include "resources/ResourceRecords.h"
#include "widgets/Widget.h"

#include <memory>

namespace Gliv {

class BadgeAwardDialog;
class BadgeManager;
class IBadgeBoard;
class PIEffect;

class BadgeWidget : public Widget {
public:
    // Design size on a 1200-line screen.
    static constexpr int kDesignWidth = 1050;
    static constexpr int kDesignHeight = 870;

    // Both may be null: without a board the widget shows the current player's
    // grid only.
    BadgeWidget(IBadgeBoard* board, BadgeAwardDialog* dialog);
    ~BadgeWidget() override;
    BadgeWidget(const BadgeWidget&) = delete;
    BadgeWidget& operator=(const BadgeWidget&) = delete;

    void Update() override;
    void Draw(Graphics* g) override;
    // Showing a grid without a board reads the current player's levels again.
    void SetVisible(bool visible) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;

    // The centre of a badge's slot in pixels, relative to the widget.
    TPoint<int> GetBadgePos(int index) const;
    // Starts presenting the next earned badge.
    void NextBadge();
    void SpawnUpgradeEffect();
    // How many badges the board's game earned; 0 without a board.
    int GetNewBadgeCount() const;
    // True once every earned badge has been presented.
    bool IsDone() const;

    IBadgeBoard* mBoard;
    BadgeManager* mBadgeManager = nullptr;
    BadgeAwardDialog* mDialog;
    int mLevels[kBadgeCount] = {};
    float mHover[kBadgeCount] = {};
    int mShowIndex = -1;
    CurvedVal mTimeline;
    CurvedVal mFlyCurve;
    CurvedVal mFadeCurve;
    CurvedVal mTextCurve;
    PIEffect* mEffect = nullptr;
    int mRingIndex = 0;
    ResourceRef mBadgeImageRef;
    ResourceRef mRingImageRef;

private:
    // The badge at list position mShowIndex, or -1 when none is presented.
    int PresentedBadge() const;
    void DrawPresentation(Graphics* g, int badge);

    std::unique_ptr<BadgeManager> mOwnManager;
    CurvedVal mHoverScale;
};

} // namespace Gliv
