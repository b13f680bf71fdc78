#pragma once

// One page of the records screen: covers the whole screen, draws nothing of
// its own and lets clicks through to what lies beneath; its buttons get the
// game's button sounds.

#include "game/app/OrvoButtonListener.h"
#include "widgets/Widget.h"

#include <string>

namespace Gliv {

class OrvoDialogButton;

class TabPage : public Widget, public OrvoButtonListener {
public:
    TabPage();
    ~TabPage() override;
};

// A button of the records screen on a three-cel image (normal, hovered,
// pressed), placed where the image's resource entry says and one cel in
// size. It looks pressed while disabled, and its label is white in the
// dialog header font until the caller says otherwise. Not yet added.
OrvoDialogButton* MakeRecordsButton(int id, int imageResource, const std::wstring& label, ButtonListener* listener);

} // namespace Gliv
