/*
 * Prepares the 3D device to draw a model as a camera sees it. The camera's origin, axes and scale
 * form a coordinate frame, the inverse of that frame becomes the view transform, and the
 * projection comes from the camera itself.
 */
#include "game/menus/CameraScene.h"

#include "foundation/GlivCoords3.h"
#include "foundation/GlivMatrix.h"

namespace Gliv {

void LookThroughCamera(Graphics3D* g3d, const Graphics3D::PerspectiveCamera& camera) {
    g3d->ClearDepthBuffer();
    g3d->SetBackfaceCulling(false, true);
    g3d->SetDepthState(Graphics3D::CompareFunc_Always, false);
    const GlivMatrix4 identity(true);
    g3d->SetWorldTransform(&identity);
    GlivCoords3 frame;
    frame.mTranslation = camera.mOrigin;
    frame.mRotation = GlivAxes3(camera.mXAxis, camera.mYAxis, camera.mZAxis);
    // Negating z turns the view's depth direction against the camera's own z axis.
    frame.mScale = GlivVector3(camera.mScale.x, camera.mScale.y, -camera.mScale.z);
    GlivMatrix4 view;
    frame.GetInverseMatrix(&view);
    g3d->SetViewTransform(&view);
    GlivMatrix4 projection;
    camera.GetProjectionMatrix(&projection);
    g3d->SetProjectionTransform(&projection);
    g3d->SetTextureLinearFilter(0, true);
    g3d->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
}

} // namespace Gliv
