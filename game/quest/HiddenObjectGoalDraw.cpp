// The look of the hidden-object quest: the sand field in which dug cells
// open as soft-edged holes showing the buried objects as dark grey shapes,
// the flights of found objects, and the plaque beside the board.

#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/HiddenGoalSupport.h"
#include "game/quest/HiddenObjectGoal.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "foundation/Transform2D.h"

#include <algorithm>
#include <cstdint>

namespace Gliv {

namespace {

// Design units to pixels at the art height, truncated.
int Px(int units) { return units * HiddenSupport::ArtHeight() / 1200; }

// The rectangle cut to the image's bounds.
TRect<int> CutToImage(TRect<int> rect, const Image* image) {
    // A null image counts as zero by zero, so the rectangle comes back empty and nothing is drawn
    // from it.
    const int width = image != nullptr ? image->GetWidth() : 0;
    const int height = image != nullptr ? image->GetHeight() : 0;
    // The part left of the image is taken off the width as well, so the right edge stays put: x
    // -10 with width 100 becomes x 0 with width 90.
    if (rect.mX < 0) {
        rect.mWidth += rect.mX;
        rect.mX = 0;
    }
    if (rect.mY < 0) {
        rect.mHeight += rect.mY;
        rect.mY = 0;
    }
    // The floor at 0 turns a rectangle wholly outside the image into an empty one instead of
    // giving it a negative size.
    rect.mWidth = std::max(0, std::min(rect.mWidth, width - rect.mX));
    rect.mHeight = std::max(0, std::min(rect.mHeight, height - rect.mY));
    return rect;
}

// The overlap of two rectangles; where they don't meet, the width or height is held at 0.
TRect<int> Intersect(const TRect<int>& a, const TRect<int>& b) {
    const int left = std::max(a.mX, b.mX);
    const int top = std::max(a.mY, b.mY);
    const int right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
    const int bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
    return TRect<int>(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// One cell a pass draws: the cell, the sand left over it and, for the
// object passes, the object whose top-left cell it is or that lies under it.
struct PassCell {
    int mCol;
    int mRow;
    // 1 minus the cell's reveal. Only pass 3 reads it, as the opacity of the sand; object entries
    // leave it at 0.
    float mSandLeft;
    // Null outside the object passes. It points into mObjects, so that vector must not change
    // while the list of cells is in use.
    const HiddenObject* mObject;
};

constexpr int kMaskAlphaRef = 0;
constexpr float kMaskDepth = 0.25f;
constexpr float kDrawDepth = 0.5f;

} // namespace

// The result is a fresh allocation that the caller must take over; GetGreyImage puts it into
// mGreyImages. Null when the source is null, is no memory image or has no pixels to read.
MemoryImage* HiddenObjectGoal::MakeGreyImage(Image* source) {
    MemoryImage* memory = source != nullptr ? source->AsMemoryImage() : nullptr;
    const std::uint32_t* bits = memory != nullptr ? memory->GetBits() : nullptr;
    if (bits == nullptr)
        return nullptr;
    auto* grey = gOrvoApp != nullptr ? new MemoryImage(gOrvoApp) : new MemoryImage();
    grey->mWantPurge = true;
    grey->Create(source->GetWidth(), source->GetHeight());
    grey->SetImageMode(true, true);
    std::uint32_t* out = grey->GetBits();
    const size_t count = static_cast<size_t>(source->GetWidth()) * static_cast<size_t>(source->GetHeight());
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = bits[i];
        const int red = static_cast<int>(pixel >> 16 & 0xFF);
        const int green = static_cast<int>(pixel >> 8 & 0xFF);
        const int blue = static_cast<int>(pixel & 0xFF);
        // The weights 0.59, 0.3 and 0.11 are applied and truncated one by one, so a little
        // brightness is lost: white gives 150 + 76 + 28 = 254, not 255.
        const int value = std::clamp(static_cast<int>(green * 0.59) + static_cast<int>(red * 0.3) +
                                         static_cast<int>(blue * 0.11),
                                     0, 255);
        const std::uint32_t v = static_cast<std::uint32_t>(value);
        // The top byte, the alpha, is kept as it was, so the copy has the same outline as the
        // source; the grey value fills the other three bytes.
        out[i] = (pixel & 0xFF000000u) | v << 16 | v << 8 | v;
    }
    // The pixels were written straight through the pointer, so the image has to be told of the
    // change before they are committed.
    grey->BitsChanged();
    grey->CommitBits();
    return grey;
}

MemoryImage* HiddenObjectGoal::GetGreyImage(Image* image) {
    if (image == nullptr)
        return nullptr;
    // The key is the image pointer, so objects that share an image also share one grey copy.
    auto found = mGreyImages.find(image);
    if (found != mGreyImages.end())
        return found->second;
    MemoryImage* grey = MakeGreyImage(image);
    // A failure isn't stored, so a later call for the same image tries again.
    if (grey != nullptr)
        mGreyImages[image] = grey;
    return grey;
}

TPoint<int> HiddenObjectGoal::GetPlaqueCenter() {
    Image* plaque = GetImageById(IMAGE_QUEST_HIDDENOBJECT_BOARD_PLAQUE);
    const int width = plaque != nullptr ? plaque->GetWidth() : 0;
    const int height = plaque != nullptr ? plaque->GetHeight() : 0;
    // Offsets are in design units and go through Px, while the image's size is already in pixels
    // and is halved unscaled. Without the plaque image the result is the corner where it would
    // have started.
    return TPoint<int>(
        Px(GetImageOffsetXById(IMAGE_QUEST_HIDDENOBJECT_BOARD_PLAQUE) + mQuestBoard->GetSidePanelX() - 400) +
            width / 2,
        Px(GetImageOffsetYById(IMAGE_QUEST_HIDDENOBJECT_BOARD_PLAQUE)) + height / 2);
}

void HiddenObjectGoal::DrawGameElementsPre(Graphics* g) { DrawSand(g); }

void HiddenObjectGoal::DrawSand(Graphics* g) {
    Image* top = GetImageById(IMAGE_QUEST_HIDDENOBJECT_BOARD_TOP_SAND);
    Image* bottom = GetImageById(IMAGE_QUEST_HIDDENOBJECT_BOARD_BOTTOM_SAND);
    Image* mask = GetImageById(IMAGE_QUEST_HIDDENOBJECT_BOARD_SAND_MASK);
    // All three images are required, the mask too, even when there is no 3D device to use it.
    if (top == nullptr || bottom == nullptr || mask == nullptr)
        return;
    const int boardX = mQuestBoard->GetBoardX();
    const int boardY = mQuestBoard->GetBoardY();

    // The matching PopState at the end undoes both translations and the clip.
    g->PushState();
    g->Translate(Px(boardX - 8), Px(boardY - 8));
    g->SetColor(Color(255, 255, 255, 255));
    g->DrawImage(top, 0, 0);
    // The sand's own origin lies 4 units up and left of the board's.
    g->Translate(Px(4), Px(4));
    // The origin now lies 4 units up and left of the board, so starting the clip at 4 puts it on
    // the board's own corner and keeps the holes of edge cells from spilling over the frame.
    const TRect<int> boardRect(Px(4), Px(4), Px(kBoardSize), Px(kBoardSize));
    g->SetClipRect(boardRect);

    // With a 3D device each dug cell is cut out through the soft mask and
    // the floor shows a little offset, as if sunk; without one each cell is
    // drawn square and clipped to itself.
    Graphics3D* device = g->Get3D();
    const bool masked = device != nullptr;
    const int sink = masked ? 6 : 0;

    // The same rectangle serves as destination and as source, so each patch shows the part of the
    // sand image that belongs at that spot and joins its neighbours without a seam. That is also
    // why it must be cut to the image.
    auto cellRect = [&](int col, int row) {
        TRect<int> rect = masked ? TRect<int>(Px(kCellSize * col + 64) - mask->GetWidth() / 2,
                                              Px(kCellSize * row + 64) - mask->GetHeight() / 2, mask->GetWidth(),
                                              mask->GetHeight())
                                 : TRect<int>(Px(kCellSize * col), Px(kCellSize * row), Px(kCellSize),
                                              Px(kCellSize));
        return CutToImage(rect, bottom);
    };
    // Adds the cell's soft shape to the mask, then limits drawing to the inside. Shapes pile up
    // until ClearMask, so after a pass the mask covers all the cells it handled.
    auto maskCell = [&](int col, int row) {
        if (!masked)
            return;
        device->SetMasking(Graphics3D::MaskMode_Write, kMaskAlphaRef, kMaskDepth, kDrawDepth);
        Utils::DrawImageF(g, mask, static_cast<float>(Px(kCellSize * col + 66)),
                          static_cast<float>(Px(kCellSize * row + 64)), Utils::Align_HCenter | Utils::Align_VCenter);
        device->SetMasking(Graphics3D::MaskMode_Inside, kMaskAlphaRef, kMaskDepth, kDrawDepth);
    };
    auto drawObject = [&](const PassCell& cell) {
        const HiddenObject& object = *cell.mObject;
        if (object.mGreyImage == nullptr)
            return;
        // The clip set for one cell must not carry over to the next, so the state is saved around
        // each object.
        g->PushState();
        // With a device the object is drawn whole and the mask left by the pass before cuts it to
        // the holes; without one it is clipped to the single cell of this entry.
        if (masked)
            device->SetMasking(Graphics3D::MaskMode_Inside, kMaskAlphaRef, kMaskDepth, kDrawDepth);
        else
            g->ClipRect(Intersect(cellRect(cell.mCol, cell.mRow), boardRect));
        // Adding the object's image offset and taking off the floor's places the object relative
        // to the floor image, whose origin is the current one.
        const int ox = kCellSize * object.mCol + GetImageOffsetXById(object.mImageId) -
                       GetImageOffsetXById(IMAGE_QUEST_HIDDENOBJECT_BOARD_BOTTOM_SAND);
        const int oy = kCellSize * object.mRow + GetImageOffsetYById(object.mImageId) -
                       GetImageOffsetYById(IMAGE_QUEST_HIDDENOBJECT_BOARD_BOTTOM_SAND);
        // Its shadow first, black, a little down and right.
        g->SetColorizeImages(true);
        g->SetColor(Color(0, 0, 0, 255));
        g->DrawImage(object.mGreyImage, Px(ox + 5), Px(oy + 5));
        g->SetColorizeImages(false);
        g->SetColor(Color(255, 255, 255, 255));
        g->DrawImage(object.mGreyImage, Px(ox), Px(oy));
        g->PopState();
    };

    // The passes are layers from bottom to top: 0 a dark floor, 1 the sunken floor, 2 the objects
    // in it, 3 the remaining sand fading over them. Passes 4 and 5 then draw floor and objects
    // once more for fully open cells, covering whatever pass 3 laid there.
    for (int pass = 0; pass < 6; ++pass) {
        if (pass == 0 && !masked)
            continue;
        std::vector<PassCell> cells;
        for (int col = 0; col < kBoardCols; ++col)
            for (int row = 0; row < kBoardRows; ++row) {
                const double reveal = GetReveal(col, row);
                const bool objectPass = pass == 2 || pass == 5;
                // Object passes can't skip covered cells: an object is looked up by its top-left
                // cell, which may be buried while another of its cells is open.
                if (reveal == 0 && !objectPass)
                    continue;
                if (pass == 4 && reveal != 1)
                    continue;
                if (!objectPass) {
                    cells.push_back({col, row, static_cast<float>(1 - reveal), nullptr});
                    continue;
                }
                for (const HiddenObject& object : mObjects) {
                    // A found object leaves the sand at once, though it reaches the plaque only
                    // when its reveal has ended.
                    if (object.mFound || object.mCol != col || object.mRow != row)
                        continue;
                    for (int dx = 0; dx < object.mWidth; ++dx)
                        for (int dy = 0; dy < object.mHeight; ++dy) {
                            const double v = GetReveal(object.mCol + dx, object.mRow + dy);
                            if (masked) {
                                // One entry per object is enough, however many of its cells are
                                // open. Its entries would follow each other directly, so checking
                                // the last one is sufficient.
                                if (v > 0 && (cells.empty() || cells.back().mObject != &object))
                                    cells.push_back({col, row, 0, &object});
                            } else if (v != 0 && (pass == 5) == (v == 1)) {
                                // Each cell gets its own entry in just one of the two passes: a
                                // reveal of 0.5 goes to pass 2, under the fading sand, and a
                                // reveal of 1 to pass 5.
                                cells.push_back({object.mCol + dx, object.mRow + dy, 0, &object});
                            }
                        }
                }
            }

        // Passes 2 and 5 are left out on purpose: they need the holes that passes 1 and 4 have
        // just written.
        if (masked && (pass == 1 || pass == 3 || pass == 4))
            device->ClearMask();
        for (const PassCell& cell : cells) {
            const TRect<int> rect = cellRect(cell.mCol, cell.mRow);
            switch (pass) {
            case 0:
                // Drawn without the sink, so when pass 1 lays the floor 6 units further down and
                // right, a dark rim stays visible at the upper left of the hole.
                maskCell(cell.mCol, cell.mRow);
                g->SetColorizeImages(true);
                g->SetColor(Color(119, 102, 85, 255));
                g->DrawImage(bottom, rect.mX, rect.mY, rect);
                g->SetColorizeImages(false);
                g->SetColor(Color(255, 255, 255, 255));
                break;
            case 1:
            case 4:
                // The shift comes before the mask is written, so hole and floor move together.
                // Without a device the sink is 0.
                g->Translate(Px(sink), Px(sink));
                maskCell(cell.mCol, cell.mRow);
                g->DrawImage(bottom, rect.mX, rect.mY, rect);
                g->Translate(-Px(sink), -Px(sink));
                break;
            case 3:
                g->Translate(Px(sink), Px(sink));
                maskCell(cell.mCol, cell.mRow);
                // A cell revealed to 0.25 has 0.75 of its sand left and gets alpha 191; a fully
                // open one gets 0 and shows no sand.
                g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(cell.mSandLeft * 255), 0, 255)));
                g->SetColorizeImages(cell.mSandLeft < 1);
                g->DrawImage(top, rect.mX, rect.mY, rect);
                g->SetColor(Color(255, 255, 255, 255));
                g->SetColorizeImages(false);
                g->Translate(-Px(sink), -Px(sink));
                break;
            default:
                drawObject(cell);
                break;
            }
        }
    }
    if (masked) {
        // Masking left on would cut everything drawn afterwards to the holes.
        device->SetMasking(Graphics3D::MaskMode_None, kMaskAlphaRef, kMaskDepth, kDrawDepth);
        device->ClearMask();
    }
    // Drawn before PopState, so these effects share the sand's origin and the clip to the board.
    mTileEffects->Draw(g);
    g->PopState();
}

// Runs outside DrawSand's saved state, so its clip to the board doesn't apply here.
void HiddenObjectGoal::DrawOverlayPre(Graphics* g) { mObjectEffects->Draw(g); }

// Draws nothing itself; progress shows in the objects that DrawScore puts on the plaque.
bool HiddenObjectGoal::DrawLevelProgress(Graphics* /*g*/) { return true; }

bool HiddenObjectGoal::DrawScore(Graphics* g) {
    const TPoint<int> center = GetPlaqueCenter();
    const float cx = static_cast<float>(center.mX);
    const float cy = static_cast<float>(center.mY);
    const int centered = Utils::Align_HCenter | Utils::Align_VCenter;
    g->SetColor(Color(255, 255, 255, 255));
    if (Image* plaque = GetImageById(IMAGE_QUEST_HIDDENOBJECT_BOARD_PLAQUE))
        Utils::DrawImageF(g, plaque, cx, cy, centered);
    // The set's engraved outlines; only the three sets have any.
    static const int kSetPlaques[] = {IMAGE_QUEST_HIDDENOBJECT_BOARD_L1_PLAQUE,
                                      IMAGE_QUEST_HIDDENOBJECT_BOARD_L2_PLAQUE,
                                      IMAGE_QUEST_HIDDENOBJECT_BOARD_L3_PLAQUE};
    if (mItemSet >= 1 && mItemSet <= 3)
        if (Image* setPlaque = GetImageById(kSetPlaques[mItemSet - 1]))
            Utils::DrawImageF(g, setPlaque, cx, mItemSet == 3 ? cy - static_cast<float>(Px(7)) : cy, centered);

    g->PushState();
    g->Translate(center.mX, center.mY);
    for (const HiddenObject& object : mObjects) {
        // An object that is found but still in its reveal is skipped here and in the sand.
        if (!object.mOnPlaque)
            continue;
        Image* image = GetImageById(object.mImageId);
        if (image == nullptr)
            continue;
        Transform2D transform;
        transform.Scale(object.mPlaqueScale, object.mPlaqueScale);
        // The origin is the plaque's centre, so the offsets can be used as they are.
        g->DrawImageTransform(image, transform, static_cast<float>(Px(object.mPlaqueOffsetX)),
                              static_cast<float>(Px(object.mPlaqueOffsetY)));
        g->SetColorizeImages(false);
        g->SetColor(Color(255, 255, 255, 255));
    }
    g->PopState();
    return true;
}

} // namespace Gliv
