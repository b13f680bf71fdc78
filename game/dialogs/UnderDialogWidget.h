#pragma once

// The full-screen layer just beneath the topmost dialog: a grey, slowly
// warping quarter-size copy of the screen behind it, or a black veil where
// there are no pixel shaders. Its strength is the application's backdrop
// level. Fully risen over a board that stands still, it keeps a copy of the
// board's picture and the board leaves off drawing what would be covered.
// Fully risen under a dialog that lays a kept picture, it lays its copy and
// that picture together, in one pass.

#include "widgets/Widget.h"
#include "game/app/AppFactories.h"

namespace Gliv {

class DeviceImage;
class Graphics;
class Image;
class KeptPicture;

class UnderDialogWidget : public Widget, public IDialogBackdrop {
public:
    UnderDialogWidget();
    ~UnderDialogWidget() override;

    // Makes the two quarter-size render targets; existing ones are kept.
    void CreateBuffers() override;
    Widget* GetWidget() override { return this; }
    void UpdateLevel(float* level) override;
    bool HidesBoard(const Widget* board, int changes) override;
    void NoteBoardDrawn(const Widget* board, int changes) override;
    bool HidesStill(const Widget* widget) override;

    void Update() override;
    void Draw(Graphics* g) override;

    // Whether the backdrop just beneath widget laid, in its last drawing, the
    // kept picture widget lays first (IPictureOverBackdrop) together with its
    // copy, and widget has not yet drawn since: widget then leaves it out.
    // Asked by widget as it draws; the answer is given once.
    static bool TakePictureLaid(Widget* widget);

    // Off, the copy and a kept picture over it are laid apart, as where the
    // device cannot lay them in one pass.
    bool mLayPictureWithCopy = true;

    DeviceImage* mFirstBuffer = nullptr;
    DeviceImage* mSecondBuffer = nullptr;
    // The screen as the board under the backdrop last drew it, full size.
    DeviceImage* mBoardPicture = nullptr;

private:
    // Where the backdrop lays its copy: the screen's placement.
    TRect<int> PresentRect() const;
    // Whether the copy, laid at the placement, covers the whole screen.
    bool CoversScreen() const;
    void DrawShaded(Graphics* g, Image* screen, const TRect<int>& present);
    // The part of the placement that a widget drawn over this one declares
    // it covers wholly this frame, shrunk to whole texels of the quarter-size
    // copy; empty when there is none.
    TRect<int> CoveredAbove(const TRect<int>& present) const;
    // An area, in the parent's coordinates, shrunk inward to whole texels of
    // the quarter-size copy, in the copy's own coordinates; empty when none
    // is left.
    TRect<int> WholeTexelsOf(const TRect<int>& area, const TRect<int>& present) const;
    // The kept picture the first visible widget above lays this frame and
    // that this backdrop lays with its copy, its corner in area (in this
    // widget's coordinates); null when there is none to lay so.
    KeptPicture* PictureAbove(Graphics* g, TRect<int>* area, Widget** owner);
    // The copy and the picture over it at area, in one pass, but for opaque
    // (where the widget covers the screen wholly) where the picture alone is
    // copied; false, drawing nothing, where the device cannot.
    bool LayWithPicture(Graphics* g, DeviceImage* picture, const TRect<int>& area, const TRect<int>& opaque,
                        const TRect<int>& present, const TRect<int>& quarter);
    // The picture the grey stage reads this frame: the kept copy of the
    // board's picture, or the screen (kept first when a still board has
    // just drawn on it under the full backdrop).
    Image* ChooseSource(Image* screen, const TRect<int>& present);
    // Whether everything drawn under the backdrop is the board or a picture
    // that does not move.
    bool StillBelow(const Widget* board);
    void KeepBoardPicture(Image* screen, const TRect<int>& present);

    // The board the kept picture is of, at which count of its changes; null
    // when no picture is kept.
    const Widget* mKeptBoard = nullptr;
    int mKeptChanges = 0;
    // This frame: the board drew (at mDrawnChanges), or it asked and was
    // hidden.
    const Widget* mDrawnBoard = nullptr;
    int mDrawnChanges = 0;
    bool mBoardHidden = false;
    // The widget above whose kept picture the last drawing laid, until that
    // widget draws.
    const Widget* mPictureLaidFor = nullptr;
};

} // namespace Gliv
