#pragma once

// One pane of the Zen options panel (breath, ambient sound, mantras or
// binaural beats): its title, "Enable" box and a one-line summary while
// collapsed; its other controls, their labels and an info box beside the
// stack while expanded. The panel creates and places the controls and keeps
// the selection; the pane does the hover test, enables and shows its
// controls, and draws.

#include "foundation/CurvedVal.h"
#include "game/app/OrvoButtonListener.h"
#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace Gliv {

class Checkbox;
class DropListWidget;
class HyperlinkWidget;
class Slider;
class ZenOptionsDialog;

class ZenCategoryContainer : public Widget, public OrvoButtonListener {
public:
    enum Category : int { Category_Breath = 0, Category_Ambient = 1, Category_Mantras = 2, Category_Binaural = 3 };

    static const wchar_t* GetTitle(int category);
    static const wchar_t* GetDescription(int category);

    ZenCategoryContainer();
    ~ZenCategoryContainer() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;

    // The one-line summary of the current choice; empty while "Enable" is off.
    std::wstring GetSummary();
    // The info box text: the description, and for binaural beats that of
    // the pattern under the mouse in the open list, else the selected one.
    std::wstring GetInfoText();

    ZenOptionsDialog* mDialog = nullptr;
    int mCategory = Category_Breath;
    // 0 collapsed to 1 expanded.
    CurvedVal mExpandCurve;
    int mExpandHeight = 0;
    // The pane's first child.
    Checkbox* mEnableCheckbox = nullptr;
    Checkbox* mVisualCheckbox = nullptr;
    DropListWidget* mDropList = nullptr;
    Slider* mSlider = nullptr;
    // In the Pattern list's line order.
    std::vector<std::wstring> mPatternDescriptions;
    // Height at the top of the pane that does not react to hovering.
    int mHoverOffset = 0;
    HyperlinkWidget* mSafetyLink = nullptr;
};

} // namespace Gliv
