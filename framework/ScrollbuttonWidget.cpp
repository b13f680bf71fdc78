#include "framework/ScrollbuttonWidget.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Gliv {

namespace {

// Rows (or columns) of the arrow triangle, one pixel thick.
constexpr int kArrowRows = 4;

} // namespace

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType)
    : ButtonWidget(id, listener), mArrowType(arrowType)
{
}

ScrollbuttonWidget::~ScrollbuttonWidget() = default;

// Sheets hold the cels up, down, left, right; a sheet of two columns has only
// up and down, which the sideways arrows then borrow.
int ScrollbuttonWidget::GetArrowCel(Image* sheet) const
{
    const bool sideways = sheet->mNumCols > 2;
    if (mArrowType >= ArrowType_Up && mArrowType <= ArrowType_Right) {
        if (!sideways && mArrowType >= ArrowType_Left)
            return mArrowType - ArrowType_Left;
        return mArrowType - 1;
    }
    return (mHorizontal && sideways ? 2 : 0) + (mId == 1 ? 1 : 0);
}

void ScrollbuttonWidget::Draw(Graphics* g)
{
    const bool pressed = mIsDown && mIsOver && !mDisabled;
    if (mFaceImage || mPressedImage) {
        Image* image = mFaceImage;
        if (pressed)
            image = mPressedImage ? mPressedImage : mFaceImage;
        else if (mDisabled && mInactiveImage)
            image = mInactiveImage;
        // With only a pressed look, the other states fall back to the drawn arrow.
        if (image) {
            g->DrawImageCel(image, 0, 0, GetArrowCel(mFaceImage ? mFaceImage : mPressedImage));
            return;
        }
    }
    DrawArrow(g, pressed);
}

void ScrollbuttonWidget::DrawArrow(Graphics* g, bool pressed)
{
    const int w = mWidth;
    const int h = mHeight;
    g->SetColor(GetColor(ColorRole_Face));
    g->FillRect(0, 0, w, h);

    // a shifts the arrow along its axis, b across it.
    int a = 0;
    int b = -1;
    if (pressed) {
        g->SetColor(GetColor(ColorRole_BevelShadow));
        g->DrawRect(0, 0, w - 1, h - 1);
        a = 1;
        b = 0;
    } else {
        g->SetColor(GetColor(ColorRole_LightBevel));
        g->FillRect(1, 1, w - 2, 1);
        g->FillRect(1, 1, 1, h - 2);
        g->SetColor(GetColor(ColorRole_DarkBevel));
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(GetColor(ColorRole_BevelShadow));
        g->FillRect(1, h - 2, w - 2, 1);
        g->FillRect(w - 2, 1, 1, h - 2);
    }

    g->SetColor(GetColor(mDisabled ? ColorRole_BevelShadow : ColorRole_DarkBevel));
    const bool sideways = mHorizontal || mArrowType == ArrowType_Left || mArrowType == ArrowType_Right;
    if (!sideways) {
        const int cx = w / 2;
        const int cy = (h - 4) / 2;
        const bool up = mId == 0 || mArrowType == ArrowType_Up;
        for (int k = 0; k < kArrowRows; ++k) {
            const int y = a + cy + k;
            if (up)
                g->FillRect(b + cx - k, y, 2 * k + 1, 1);
            else
                g->FillRect(b + cx - 3 + k, y, 7 - 2 * k, 1);
        }
    } else {
        const int cx = (w - 4) / 2;
        const int cy = h / 2;
        const bool left = mId == 0 || mArrowType == ArrowType_Left;
        for (int k = 0; k < kArrowRows; ++k) {
            const int x = a + cx + k;
            if (left)
                g->FillRect(x, b + cy - k, 1, 2 * k + 1);
            else
                g->FillRect(x, b + cy - 3 + k, 1, 7 - 2 * k);
        }
    }
}

} // namespace Gliv
