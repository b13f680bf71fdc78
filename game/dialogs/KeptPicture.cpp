#include "game/dialogs/KeptPicture.h"

#include "framework/GlivAppBase.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/IGraphicsDriver.h"

#include <memory>

namespace Gliv {

namespace {

DeviceImage* MakeTarget(int width, int height)
{
    auto* image = new DeviceImage(static_cast<IGraphicsApp*>(gAppBase));
    image->mFlags |= ImageFlag_RenderTarget;
    image->Create(width, height);
    image->CreateRenderData();
    return image;
}

} // namespace

KeptPicture::~KeptPicture() { Drop(); }

void KeptPicture::Drop()
{
    delete mImage;
    mImage = nullptr;
}

bool KeptPicture::Keep(int width, int height, const std::function<void(Graphics*)>& draw)
{
    if (gAppBase == nullptr || gAppBase->mGraphicsDriver == nullptr ||
        gAppBase->mGraphicsDriver->GetRenderDevice3D() == nullptr || width <= 0 || height <= 0) {
        Drop();
        return false;
    }
    if (mImage == nullptr || mImage->mWidth != width || mImage->mHeight != height) {
        Drop();
        mImage = MakeTarget(width, height);
    }
    std::unique_ptr<DeviceImage> colour(MakeTarget(width, height));
    std::unique_ptr<DeviceImage> cover(MakeTarget(width, height));
    const auto drawInto = [&draw](DeviceImage* image, const Color& clear, Graphics3D::EBlendMode source) {
        Graphics picture(image);
        Graphics3D* device = picture.Get3D();
        if (device == nullptr)
            return false;
        device->ClearColorBuffer(clear);
        device->SetBlend(source, Graphics3D::BlendMode_Default);
        draw(&picture);
        device->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
        return true;
    };
    // Drawn over clear black, each layer adds its colour weighted by its
    // alpha and dims what it covers: the colour the picture adds to any
    // screen. Drawn over white adding nothing, each plain layer scales what
    // lies beneath by one less its alpha and an added one leaves it: how much
    // of the screen still shows.
    if (!drawInto(colour.get(), Color(0, 0, 0, 0), Graphics3D::BlendMode_Default) ||
        !drawInto(cover.get(), Color(255, 255, 255, 255), Graphics3D::BlendMode_Zero)) {
        Drop();
        return false;
    }
    Graphics kept(mImage);
    Graphics3D* device = kept.Get3D();
    if (device == nullptr) {
        Drop();
        return false;
    }
    // The colour multiplied into white of alpha 0, then the share shown added
    // to that alpha alone.
    device->ClearColorBuffer(Color(255, 255, 255, 0));
    device->SetBlend(Graphics3D::BlendMode_DestColor, Graphics3D::BlendMode_Zero);
    kept.DrawImage(colour.get(), 0, 0);
    device->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_One);
    kept.SetColorizeImages(true);
    kept.SetColor(Color(0, 0, 0, 255));
    kept.DrawImage(cover.get(), 0, 0);
    device->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    return true;
}

bool KeptPicture::Lay(Graphics* g)
{
    if (mImage == nullptr)
        return false;
    return Lay(g, {TRect<int>(0, 0, mImage->mWidth, mImage->mHeight)});
}

bool KeptPicture::Lay(Graphics* g, const std::vector<TRect<int>>& parts)
{
    Graphics3D* device = g->Get3D();
    if (mImage == nullptr || device == nullptr)
        return false;
    // The screen scaled by the share that shows and the colour added. Where
    // nothing was drawn the screen shows whole and is left be.
    g->PushState();
    g->SetColorizeImages(false);
    device->SetAlphaTest(Graphics3D::CompareFunc_Less, 255);
    device->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_SrcAlpha);
    for (const TRect<int>& part : parts)
        g->DrawImage(mImage, part.mX, part.mY, part);
    device->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    device->SetAlphaTest(Graphics3D::CompareFunc_Always, 0);
    g->PopState();
    return true;
}

} // namespace Gliv
