#pragma once

// The row of a help page: two or three looping animations, each with its
// description under it and a glow behind it, and an optional title line. The
// animations are shared resources; the page holds counted references to them
// and plays, updates and draws them itself.

#include "resources/ResourceRecords.h"
#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace Gliv {

class HelpDialog;

class HelpWindow : public Widget {
public:
    HelpWindow();
    ~HelpWindow() override;

    // Every animation starts over from its first frame, on hiding as well.
    void SetVisible(bool visible) override;
    void Update() override;
    void Draw(Graphics* g) override;
    // The title (at an alpha) and the descriptions: they do not move, and
    // lie clear of the animations and their glows.
    void DrawWords(Graphics* g, int titleAlpha);

    // The items share the width in equal slots, a tenth of a slot spare; an
    // item's centre lies a little right of its slot's middle.
    int GetSlotWidth() const;
    float GetItemCenterX(int item) const;

    // Parallel, one entry per item.
    std::vector<ResourceRef> mAnims;
    std::vector<std::wstring> mTexts;
    std::vector<int> mXOffsets;
    std::vector<float> mWidthFactors;
    std::wstring mTitle;
    // Its page fade gives the opacity.
    HelpDialog* mOwner = nullptr;
    // This frame the words are laid with the owner's kept picture.
    bool mWordsKept = false;

private:
    int GetTallestAnim() const;
    // Where the row of animations sits, above the middle.
    int GetRowTop() const;
};

} // namespace Gliv
