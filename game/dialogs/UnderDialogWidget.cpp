#include "game/dialogs/UnderDialogWidget.h"

#include "foundation/GlivMatrix.h"
#include "framework/GlivAppBase.h"
#include "widgets/WidgetManager.h"
#include "game/dialogs/DialogBackdrop.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/KeptPicture.h"
#include "game/dialogs/OpaqueArea.h"
#include "game/dialogs/PictureOverBackdrop.h"
#include "game/effects/Background.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/RenderEffectPasses.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace Gliv {

namespace {

float BackdropLevel() { return gOrvoApp != nullptr ? gOrvoApp->mDialogBackdropAlpha : 0.0f; }

// Runs draw once per pass of the effect, or once without it when it is
// missing or could not be made.
template <typename Draw>
void WithEffect(Graphics3D* device, RenderEffect* effect, Draw draw)
{
    if (effect == nullptr) {
        draw();
        return;
    }
    if (ForEachRenderPass(device, effect, draw) == 0)
        draw();
}

// The warp factor: the product with t in single precision, the sine in double.
float Wave(float amplitude, float rate, float t)
{
    const float phase = rate * t;
    return static_cast<float>(amplitude * std::sin(static_cast<double>(phase)));
}

} // namespace

UnderDialogWidget::UnderDialogWidget()
{
    mAcceptsMouse = false;
    mClip = false;
    mSeeThrough = true;
}

UnderDialogWidget::~UnderDialogWidget()
{
    if (gOrvoApp != nullptr && gOrvoApp->mShownBackdrop == this)
        gOrvoApp->mShownBackdrop = nullptr;
    delete mFirstBuffer;
    delete mSecondBuffer;
    delete mBoardPicture;
}

void UnderDialogWidget::CreateBuffers()
{
    const int width = Units(1920) / 4;
    const int height = Units(1200) / 4;
    // Start-up asks twice; a second pair would leave the first pair's
    // textures behind with nobody to free them.
    for (DeviceImage** buffer : {&mFirstBuffer, &mSecondBuffer}) {
        if (*buffer != nullptr)
            continue;
        auto* image = gAppBase != nullptr ? new DeviceImage(static_cast<IGraphicsApp*>(gAppBase)) : new DeviceImage();
        image->mFlags |= ImageFlag_RenderTarget;
        image->Create(width, height);
        image->CreateRenderData();
        *buffer = image;
    }
}

void UnderDialogWidget::UpdateLevel(float* level)
{
    if (gAppBase != nullptr)
        DialogBackdrop::Update(gAppBase, this, level);
}

bool UnderDialogWidget::HidesBoard(const Widget* board, int changes)
{
    if (!mVisible || BackdropLevel() < 1.0f || mKeptBoard != board || mKeptChanges != changes)
        return false;
    mBoardHidden = true;
    return true;
}

void UnderDialogWidget::NoteBoardDrawn(const Widget* board, int changes)
{
    mDrawnBoard = board;
    mDrawnChanges = changes;
}

bool UnderDialogWidget::HidesStill(const Widget* widget)
{
    if (!mVisible || BackdropLevel() < 1.0f || mKeptBoard == nullptr || mManager == nullptr ||
        !CoversScreen() || !StillBelow(mKeptBoard))
        return false;
    // Only the widgets beneath are looked at, so a kept board that has gone
    // is never read.
    bool below = false;
    const Board* board = nullptr;
    for (Widget* child : mManager->mChildren) {
        if (child == this)
            break;
        below = below || child == widget;
        if (child == mKeptBoard)
            board = dynamic_cast<const Board*>(child);
    }
    // The board hides this frame too: it has not changed since the copy.
    return below && board != nullptr && board->mShownChanges == mKeptChanges;
}

TRect<int> UnderDialogWidget::PresentRect() const
{
    if (gAppBase != nullptr && gAppBase->mScreenPlacement.mWidth > 0)
        return TRect<int>(0, 0, gAppBase->mScreenPlacement.mWidth, gAppBase->mScreenPlacement.mHeight);
    return TRect<int>(0, 0, mWidth, mHeight);
}

bool UnderDialogWidget::CoversScreen() const
{
    // Where the full backdrop's copy leaves part of the screen uncovered
    // (a screen wider than the placement), what lies beneath is seen there.
    const Image* screen = mManager != nullptr ? mManager->mScreenImage : nullptr;
    const TRect<int> present = PresentRect();
    return screen != nullptr && mX == 0 && mY == 0 && present.mWidth >= screen->mWidth &&
           present.mHeight >= screen->mHeight;
}

bool UnderDialogWidget::StillBelow(const Widget* board)
{
    if (mManager == nullptr)
        return true;
    for (Widget* widget : mManager->mChildren) {
        if (widget == this)
            return true;
        if (!widget->mVisible || widget == board)
            continue;
        const auto* background = dynamic_cast<const Background*>(widget);
        if (background == nullptr || background->mAnimStarted)
            return false;
    }
    return true;
}

void UnderDialogWidget::KeepBoardPicture(Image* screen, const TRect<int>& present)
{
    if (mBoardPicture == nullptr || mBoardPicture->mWidth != present.mWidth ||
        mBoardPicture->mHeight != present.mHeight) {
        delete mBoardPicture;
        auto* image = gAppBase != nullptr ? new DeviceImage(static_cast<IGraphicsApp*>(gAppBase)) : new DeviceImage();
        image->mFlags |= ImageFlag_RenderTarget;
        image->Create(present.mWidth, present.mHeight);
        image->CreateRenderData();
        mBoardPicture = image;
    }
    Graphics copy(mBoardPicture);
    Graphics3D* device = copy.Get3D();
    if (device == nullptr)
        return;
    // A copy, the screen's alpha and all, not a blend over what was there.
    device->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_Zero);
    copy.DrawImage(screen, present, present);
    device->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
}

Image* UnderDialogWidget::ChooseSource(Image* screen, const TRect<int>& present)
{
    const Widget* drawn = mDrawnBoard;
    const int changes = mDrawnChanges;
    const bool hidden = mBoardHidden;
    mDrawnBoard = nullptr;
    mBoardHidden = false;
    if (BackdropLevel() < 1.0f) {
        mKeptBoard = nullptr;
        return screen;
    }
    if (drawn != nullptr && StillBelow(drawn)) {
        // The board drew a picture the kept one does not show yet.
        KeepBoardPicture(screen, present);
        mKeptBoard = drawn;
        mKeptChanges = changes;
        return screen;
    }
    // Kept, and the board hid under it (or did not draw at all: the screen
    // then holds this backdrop's own last frame, not the board).
    if (mKeptBoard != nullptr && (hidden || drawn == nullptr) && StillBelow(mKeptBoard))
        return mBoardPicture;
    mKeptBoard = nullptr;
    return screen;
}

void UnderDialogWidget::Update()
{
    Widget::Update();
    if (BackdropLevel() > 0.0f && gAppBase != nullptr && gAppBase->mHasFocus)
        MarkDirty();
}

void UnderDialogWidget::Draw(Graphics* g)
{
    mPictureLaidFor = nullptr;
    if (mManager != nullptr)
        mManager->FlushDeferredOverlayWidgets(INT_MAX);
    Image* screen = mManager != nullptr ? mManager->mScreenImage : nullptr;
    const TRect<int> present = PresentRect();
    Graphics3D* device = g->Get3D();
    if (screen != nullptr && device != nullptr && gAppBase != nullptr && gAppBase->mGraphicsDriver != nullptr &&
        device->SupportsPixelShaders()) {
        DrawShaded(g, screen, present);
        return;
    }
    g->SetColor(Color(0, 0, 0, static_cast<int>(160 * BackdropLevel())));
    g->FillRect(present);
}

void UnderDialogWidget::DrawShaded(Graphics* g, Image* screen, const TRect<int>& present)
{
    if (mFirstBuffer == nullptr)
        CreateBuffers();
    if (gOrvoApp != nullptr)
        gOrvoApp->mShownBackdrop = this;
    const float level = BackdropLevel();
    const float t = static_cast<float>(mTickCount);
    const int w = present.mWidth;
    const int h = present.mHeight;
    const TRect<int> quarter(0, 0, w / 4, h / 4);
    Image* source = ChooseSource(screen, present);

    Graphics first(mFirstBuffer);
    Graphics3D* firstDevice = first.Get3D();
    Graphics second(mSecondBuffer);
    Graphics3D* secondDevice = second.Get3D();
    if (firstDevice == nullptr || secondDevice == nullptr)
        return;

    firstDevice->ClearColorBuffer(Color(0, 0, 0, 255));
    RenderEffect* grey = firstDevice->GetEffect(GetRenderEffectById(EFFECT_GRAYSCALE));
    if (grey != nullptr) {
        const float params[4] = {0.75f * level, std::cos(0.1f * t), std::sin(0.12f * t), std::cos(0.1f * t)};
        grey->SetFloatArray("Params", params, 4);
    }
    WithEffect(firstDevice, grey, [&] {
        first.DrawImage(source, quarter, TRect<int>(0, 0, w, h));
        // A strip of the last column right of the copy, so the warp never
        // pulls in black from outside it.
        first.DrawImage(source, TRect<int>(w / 4, 0, 4, h / 4), TRect<int>(w - 1, 0, 1, h));
    });

    secondDevice->ClearColorBuffer(Color(0, 0, 0, 255));
    RenderEffect* warp = secondDevice->GetEffect(GetRenderEffectById(EFFECT_UNDER_DIALOG));
    struct Stage {
        Graphics* target;
        Graphics3D* device;
        DeviceImage* source;
        double angle;
        float amplitude[3];
        float rate[3];
    };
    const double turn = static_cast<double>(0.000001f);
    const Stage stages[] = {
        {&second, secondDevice, mFirstBuffer, turn, {0.0059f, 0.0032f, 0.0051f}, {-0.0024f, 0.0022f, -0.0018f}},
        {&first, firstDevice, mSecondBuffer, -turn, {0.0034f, 0.0056f, 0.0031f}, {0.0016f, -0.0028f, -0.0023f}},
        {&second, secondDevice, mFirstBuffer, turn, {0.0020f, 0.0030f, 0.0052f}, {-0.0019f, 0.0023f, -0.0022f}},
    };
    for (const Stage& stage : stages) {
        if (warp != nullptr) {
            const float params[4] = {1.0f, Wave(stage.amplitude[0], stage.rate[0], t),
                                     Wave(stage.amplitude[1], stage.rate[1], t),
                                     Wave(stage.amplitude[2], stage.rate[2], t)};
            warp->SetFloatArray("Params", params, 4);
        }
        WithEffect(stage.device, warp, [&] { stage.target->DrawImageRotated(stage.source, 0, 0, stage.angle); });
    }

    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(255 * level)));
    // Fully risen, the copy replaces what lies beneath rather than blending
    // over it: the widgets it hides may then leave their pixels undrawn, an
    // older frame's, and none of them may come through.
    Graphics3D* device = g->Get3D();
    const bool replace = level >= 1.0f && device != nullptr;
    if (replace)
        device->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_Zero);
    // A kept picture laid with the copy leaves the copy alone only outside
    // it; the picture's rim short of whole texels is laid over twice.
    TRect<int> pictureArea;
    Widget* pictureOwner = nullptr;
    KeptPicture* picture = replace ? PictureAbove(g, &pictureArea, &pictureOwner) : nullptr;
    const TRect<int> opaque = replace ? CoveredAbove(present) : TRect<int>();
    const TRect<int> covered = picture != nullptr
                                   ? WholeTexelsOf(TRect<int>(pictureArea.mX + mX + present.mX,
                                                              pictureArea.mY + mY + present.mY, pictureArea.mWidth,
                                                              pictureArea.mHeight),
                                                   present)
                                   : opaque;
    if (covered.mWidth <= 0 || covered.mHeight <= 0) {
        g->DrawImage(mSecondBuffer, present, quarter);
    } else {
        // Laid in the bands around what the widget above covers: each band
        // reads the very texels the whole copy would at its pixels.
        const int right = covered.mX + covered.mWidth;
        const int bottom = covered.mY + covered.mHeight;
        const TRect<int> bands[] = {
            {0, 0, w, covered.mY},
            {0, bottom, w, h - bottom},
            {0, covered.mY, covered.mX, covered.mHeight},
            {right, covered.mY, w - right, covered.mHeight},
        };
        for (const TRect<int>& band : bands) {
            if (band.mWidth <= 0 || band.mHeight <= 0)
                continue;
            g->DrawImage(mSecondBuffer, TRect<int>(present.mX + band.mX, present.mY + band.mY, band.mWidth, band.mHeight),
                         TRect<int>(band.mX / 4, band.mY / 4, band.mWidth / 4, band.mHeight / 4));
        }
    }
    if (picture != nullptr &&
        !LayWithPicture(g, picture->GetImage(), pictureArea,
                        TRect<int>(opaque.mX + present.mX, opaque.mY + present.mY, opaque.mWidth, opaque.mHeight),
                        present, quarter)) {
        // Laid apart, as the widget would have laid it.
        device->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
        g->PushState();
        g->Translate(pictureArea.mX, pictureArea.mY);
        picture->Lay(g);
        g->PopState();
    }
    if (picture != nullptr)
        mPictureLaidFor = pictureOwner;
    if (replace)
        device->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
}

namespace {

RenderEffect* PairEffect(Graphics3D* device)
{
    static const int kEffectId = GetResourceIdByName("EFFECT_VEIL_PICTURE");
    RenderEffectDefinition* definition = kEffectId >= 0 ? GetRenderEffectById(kEffectId) : nullptr;
    RenderEffect* effect = definition != nullptr && device != nullptr ? device->GetEffect(definition) : nullptr;
    if (effect == nullptr || effect->GetCurrentTechniqueName().empty() || !effect->PassUsesPixelShader(0))
        return nullptr;
    return effect;
}

} // namespace

bool UnderDialogWidget::TakePictureLaid(Widget* widget)
{
    WidgetManager* manager = widget != nullptr ? widget->mManager : nullptr;
    if (manager == nullptr)
        return false;
    UnderDialogWidget* beneath = nullptr;
    for (Widget* child : manager->mChildren) {
        if (child == widget)
            break;
        if (child->mVisible)
            beneath = dynamic_cast<UnderDialogWidget*>(child);
    }
    if (beneath == nullptr || beneath->mPictureLaidFor != widget)
        return false;
    // Laid once, taken once: drawn again alone, the widget lays it itself.
    beneath->mPictureLaidFor = nullptr;
    return true;
}

KeptPicture* UnderDialogWidget::PictureAbove(Graphics* g, TRect<int>* area, Widget** owner)
{
    Graphics3D* device = g->Get3D();
    if (!mLayPictureWithCopy || !mVisible || BackdropLevel() < 1.0f || mManager == nullptr ||
        mManager->mScreenImage == nullptr || device == nullptr || gAppBase == nullptr ||
        gAppBase->mGraphicsDriver == nullptr || !device->SupportsPixelShaders() || PairEffect(device) == nullptr)
        return nullptr;
    bool above = false;
    Widget* next = nullptr;
    for (Widget* child : mManager->mChildren) {
        if (above && child->mVisible) {
            next = child;
            break;
        }
        above = above || child == this;
    }
    auto* over = dynamic_cast<IPictureOverBackdrop*>(next);
    TRect<int> where;
    KeptPicture* picture = over != nullptr ? over->GetPictureOverBackdrop(&where) : nullptr;
    DeviceImage* image = picture != nullptr ? picture->GetImage() : nullptr;
    if (image == nullptr)
        return nullptr;
    // Only over the copy: elsewhere it would lay nothing beneath.
    const TRect<int> present = PresentRect();
    const TRect<int> local(where.mX - mX, where.mY - mY, image->mWidth, image->mHeight);
    if (local.mX < present.mX || local.mY < present.mY || local.mX + local.mWidth > present.mX + present.mWidth ||
        local.mY + local.mHeight > present.mY + present.mHeight)
        return nullptr;
    *area = local;
    *owner = next;
    return picture;
}

bool UnderDialogWidget::LayWithPicture(Graphics* g, DeviceImage* picture, const TRect<int>& area,
                                       const TRect<int>& opaque, const TRect<int>& present,
                                       const TRect<int>& quarter)
{
    Graphics3D* device = g->Get3D();
    RenderEffect* effect = PairEffect(device);
    if (effect == nullptr || picture == nullptr)
        return false;
    // Each reads the texels its own lay would: the copy stretched over the
    // placement, the picture one for one.
    GlivMatrix3 copyTexels(true);
    copyTexels.m[0][0] = static_cast<float>(quarter.mWidth) / static_cast<float>(present.mWidth);
    copyTexels.m[1][1] = static_cast<float>(quarter.mHeight) / static_cast<float>(present.mHeight);
    copyTexels.m[0][2] = -static_cast<float>(present.mX) * copyTexels.m[0][0];
    copyTexels.m[1][2] = -static_cast<float>(present.mY) * copyTexels.m[1][1];
    GlivMatrix3 pictureTexels(true);
    pictureTexels.m[0][2] = -static_cast<float>(area.mX);
    pictureTexels.m[1][2] = -static_cast<float>(area.mY);
    // Where the widget declares its drawing wholly covers the screen, none
    // of the copy shows through the picture: the picture alone is copied
    // there, and the two are laid together around it.
    const TRect<int> plain = opaque.Intersection(area);
    const bool split = plain.mWidth > 0 && plain.mHeight > 0;
    const int right = plain.mX + plain.mWidth;
    const int bottom = plain.mY + plain.mHeight;
    const std::vector<TRect<int>> parts =
        split ? std::vector<TRect<int>>{{area.mX, area.mY, area.mWidth, plain.mY - area.mY},
                                        {area.mX, bottom, area.mWidth, area.mY + area.mHeight - bottom},
                                        {area.mX, plain.mY, plain.mX - area.mX, plain.mHeight},
                                        {right, plain.mY, area.mX + area.mWidth - right, plain.mHeight}}
              : std::vector<TRect<int>>{area};
    HRenderContext context = 0;
    bool drawn = false;
    if (effect->Begin(context, device->mRenderContext) >= 1) {
        effect->BeginPass(context, 0);
        for (const TRect<int>& part : parts) {
            if (part.mWidth <= 0 || part.mHeight <= 0)
                continue;
            const TRect<float> rect(static_cast<float>(part.mX), static_cast<float>(part.mY),
                                    static_cast<float>(part.mWidth), static_cast<float>(part.mHeight));
            drawn = device->DrawImagePair(rect, mSecondBuffer, copyTexels, g->GetLinearBlend(), picture,
                                          pictureTexels, false, Color(255, 255, 255, 255)) ||
                    drawn;
        }
        effect->EndPass(context, 0);
    }
    effect->End(context);
    if (drawn && split)
        g->DrawImage(picture, plain.mX, plain.mY,
                     TRect<int>(plain.mX - area.mX, plain.mY - area.mY, plain.mWidth, plain.mHeight));
    return drawn;
}

TRect<int> UnderDialogWidget::CoveredAbove(const TRect<int>& present) const
{
    // Only where the copy is four times its quarter exactly does a band map
    // onto whole texels.
    if (mManager == nullptr || present.mWidth % 4 != 0 || present.mHeight % 4 != 0)
        return {};
    bool above = false;
    for (Widget* child : mManager->mChildren) {
        if (child == this) {
            above = true;
            continue;
        }
        auto* opaque = above && child->mVisible ? dynamic_cast<IOpaqueArea*>(child) : nullptr;
        TRect<int> area;
        if (opaque == nullptr || !opaque->GetOpaqueArea(&area))
            continue;
        const TRect<int> inner = WholeTexelsOf(area, present);
        if (inner.mWidth > 0 && inner.mHeight > 0)
            return inner;
    }
    return {};
}

TRect<int> UnderDialogWidget::WholeTexelsOf(const TRect<int>& area, const TRect<int>& present) const
{
    if (present.mWidth % 4 != 0 || present.mHeight % 4 != 0)
        return {};
    // In the copy's own coordinates, shrunk inward to multiples of four.
    const int left = std::max(0, area.mX - mX - present.mX + 3) / 4 * 4;
    const int top = std::max(0, area.mY - mY - present.mY + 3) / 4 * 4;
    const int right = std::min(present.mWidth, area.mX + area.mWidth - mX - present.mX) / 4 * 4;
    const int bottom = std::min(present.mHeight, area.mY + area.mHeight - mY - present.mY) / 4 * 4;
    if (right <= left || bottom <= top)
        return {};
    return TRect<int>(left, top, right - left, bottom - top);
}

} // namespace Gliv
