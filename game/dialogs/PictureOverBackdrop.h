#pragma once

// A widget whose frame, drawn just over the dialogs' backdrop, begins with a
// kept picture laid over the screen. The risen backdrop may lay its copy and
// that picture together in one pass; the widget then leaves the picture out
// (UnderDialogWidget::TakePictureLaid tells it so).

#include "foundation/Rect.h"

namespace Gliv {

class KeptPicture;

class IPictureOverBackdrop {
public:
    virtual ~IPictureOverBackdrop() = default;

    // The picture this frame's drawing lays first over the screen, with its
    // corner at area's (in the parent's coordinates, the size the picture's);
    // null when it lays none. Asked again within a frame, the same answer.
    virtual KeptPicture* GetPictureOverBackdrop(TRect<int>* area) = 0;
};

} // namespace Gliv
