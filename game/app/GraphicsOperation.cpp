/*
 * Repeats one recorded draw by setting its draw mode and colour and then letting mKind pick both
 * the Graphics call and the meaning of the shared rectangle and size fields. The mode and colour
 * stay set on g afterwards, so a caller that needs its own back has to save them, as
 * GraphicsRecorder::Replay does.
 */
#include "game/app/GraphicsOperation.h"

#include "graphics/Graphics.h"

namespace Gliv {

void GraphicsOperation::Execute(Graphics* g)
{
    g->SetDrawMode(mOpDrawMode);
    g->SetColor(mOpColor);
    const int x = static_cast<int>(mOpX);
    const int y = static_cast<int>(mOpY);
    const TRect<int> dest(x, y, static_cast<int>(mOpWidth), static_cast<int>(mOpHeight));
    switch (mKind) {
    case Kind_Image:
        // Whole-number and fractional image draws share this kind, so the position keeps its
        // fraction here.
        g->DrawImageF(mOpImage, static_cast<float>(mOpX), static_cast<float>(mOpY));
        break;
    case Kind_ImageStretched:
        g->DrawImage(mOpImage, x, y, mOpSrcRect.mWidth, mOpSrcRect.mHeight);
        break;
    case Kind_ImageSrc:
        g->DrawImage(mOpImage, x, y, mOpSrcRect);
        break;
    case Kind_ImageSrcDest:
        g->DrawImage(mOpImage, dest, mOpSrcRect);
        break;
    case Kind_Cel:
        g->DrawImageCel(mOpImage, x, y, mOpSrcRect.mX);
        break;
    case Kind_CelDest:
        g->DrawImageCel(mOpImage, dest, mOpSrcRect.mX);
        break;
    case Kind_Rotated:
        g->DrawImageRotated(mOpImage, x, y, mOpAngle, &mOpSrcRect);
        break;
    case Kind_RotatedAbout:
        g->DrawImageRotated(mOpImage, x, y, mOpAngle, static_cast<int>(mOpWidth), static_cast<int>(mOpHeight),
                            &mOpSrcRect);
        break;
    default:
        break;
    }
}

} // namespace Gliv
