#pragma once

// The base of the game's dialogs: zooms in when it opens and out when it
// closes (children cannot be clicked meanwhile), with the game's fonts,
// colours, spacings scaled to the art resolution, game buttons and sounds, an
// optional Escape key and a switch for dragging.

#include "foundation/CurvedVal.h"
#include "framework/Dialog.h"

#include <list>

namespace Gliv {

class OrvoDialogButton;

class OrvoDialog : public Dialog {
public:
    // Button 1002 reaches the listener even while the dialog closes.
    static constexpr int kThirdButtonId = 1002;

    OrvoDialog(Image* componentImage, Image* buttonImage, int id, bool modal, const std::wstring& header,
               const std::wstring& lines, const std::wstring& footer, int buttonMode);
    ~OrvoDialog() override = default;

    // A game button added to this dialog, on image or the default dialog
    // button image, width wide and one cel high.
    OrvoDialogButton* MakeDialogButton(int id, int width, ButtonListener* listener, Image* image);
    // Shrinks the dialog from its present size to nothing, then closes it.
    void StartClose();
    // Scale what is drawn between them by the zoom about the zoom centre.
    void BeginZoom(Graphics* g);
    void EndZoom(Graphics* g);

    void Update() override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void KeyDown(KeyCode key) override;
    using Dialog::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;
    int GetPreferredHeight(int width) override;
    using Dialog::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;

    // 0 closed, 1 at rest.
    CurvedVal mZoomCurve;
    // Descendants (with their own descendants) that stay clickable while the
    // dialog zooms.
    std::list<Widget*> mKeepMouseWidgets;
    bool mClosing = false;
    // Escape releases the second button, or the first when there is one only.
    bool mAllowEscape = false;
    bool mAllowDrag = true;
    // In the parent's coordinates; the dialog's centre while mZoomCenterX is 0.
    int mZoomCenterX = 0;
    int mZoomCenterY = 0;
    // Deferred overlays up to this priority are drawn before the zoom.
    int mOverlayFlushPriority = -1;

private:
    void SetChildrenMouseVisible(WidgetContainer* parent, bool visible);
};

} // namespace Gliv
