#include "game/menus/QuestMenu.h"
#include "foundation/GlivCoords3.h"
#include "foundation/GlivMatrix.h"
#include "game/app/OrvoApp.h"
#include "game/menus/CameraScene.h"
#include "game/resources/ResourceTable.h"
#include "framework/GlivAppBase.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/Mesh.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {

namespace {

constexpr double kFieldOfViewDegrees = 38.5;
// The eye rises from just above the floor to the gallery as the map's
// vertical shift goes from 0 to 1.
constexpr double kEyeLow = 0.25;
constexpr double kEyeRise = 2.3;
constexpr float kTargetDistance = 10.0f;
constexpr float kTargetHeight = 2.25f;
constexpr float kStepBack = -0.75f;

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

void RotateAboutZ(GlivVector3* v, float c, float s) {
    const float x = v->x * c - v->y * s;
    const float y = v->x * s + v->y * c;
    v->x = x;
    v->y = y;
}

// The hall's pieces cover about half the screen. A piece whose texture has no
// see-through texel, under the model's opaque vertex colours, replaces what
// lies under it: laid as a copy (one by zero, which the device lays with
// blending off) it gives the very picture the blend gives, without reading
// the target back for every pixel. The model's own listener still hears each
// draw; the hall is drawn only here, so it listens through this one while it
// is drawn.
class HallDraw : public MeshListener {
public:
    HallDraw(Graphics3D* g3d, Mesh* mesh) : mG3D(g3d), mMesh(mesh), mInner(mesh->mListener) {
        mMesh->mListener = this;
    }
    ~HallDraw() override { mMesh->mListener = mInner; }
    HallDraw(const HallDraw&) = delete;
    HallDraw& operator=(const HallDraw&) = delete;

    void MeshPreDraw(Mesh* mesh) override {
        if (mInner != nullptr)
            mInner->MeshPreDraw(mesh);
    }
    void MeshPostDraw(Mesh* mesh) override {
        if (mInner != nullptr)
            mInner->MeshPostDraw(mesh);
    }
    void MeshPreDrawSet(Mesh* mesh, const std::string& objectName, const std::string& setName,
                        bool hasBump) override {
        if (mInner != nullptr)
            mInner->MeshPreDrawSet(mesh, objectName, setName, hasBump);
        const auto piece = std::find_if(mesh->mPieces.begin(), mesh->mPieces.end(), [&](const auto& each) {
            return each->mObjectName == objectName && each->mSetName == setName;
        });
        Image* texture = piece != mesh->mPieces.end() ? (*piece)->mTexture.GetImage() : nullptr;
        const MemoryImage* pixels = texture != nullptr ? texture->AsMemoryImage() : nullptr;
        const bool opaque = pixels != nullptr && pixels->IsKnownOpaque();
        if (opaque)
            mG3D->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_Zero);
        else
            mG3D->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    }
    void MeshPostDrawSet(Mesh* mesh, const std::string& objectName, const std::string& setName) override {
        if (mInner != nullptr)
            mInner->MeshPostDrawSet(mesh, objectName, setName);
    }

private:
    Graphics3D* mG3D;
    Mesh* mMesh;
    MeshListener* mInner;
};

} // namespace

void QuestMenu::CoveredTiles(const std::uint32_t* bits, int width, int height, std::uint32_t clearAlpha,
                             std::vector<TRect<int>>* solid, std::vector<TRect<int>>* edges) {
    constexpr int kTile = 32;
    enum Cover { kNone, kPart, kWhole };
    solid->clear();
    edges->clear();
    // Runs of the row of tiles above, still open to grow downwards.
    std::vector<std::pair<Cover, TRect<int>>> open;
    for (int top = 0; top < height; top += kTile) {
        const int rows = std::min(kTile, height - top);
        std::vector<std::pair<Cover, TRect<int>>> runs;
        for (int left = 0; left < width; left += kTile) {
            const int cols = std::min(kTile, width - left);
            int seen = 0;
            for (int y = top; y < top + rows; ++y) {
                const std::uint32_t* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
                for (int x = left; x < left + cols; ++x)
                    seen += (row[x] >> 24) != clearAlpha ? 1 : 0;
            }
            const Cover cover = seen == 0 ? kNone : seen == rows * cols ? kWhole : kPart;
            if (!runs.empty() && runs.back().first == cover)
                runs.back().second.mWidth += cols;
            else
                runs.emplace_back(cover, TRect<int>(left, top, cols, rows));
        }
        std::vector<std::pair<Cover, TRect<int>>> next;
        for (auto& run : runs) {
            if (run.first == kNone)
                continue;
            const auto above = std::find_if(open.begin(), open.end(), [&](const auto& each) {
                return each.first == run.first && each.second.mX == run.second.mX &&
                       each.second.mWidth == run.second.mWidth;
            });
            if (above != open.end()) {
                run.second.mY = above->second.mY;
                run.second.mHeight += above->second.mHeight;
                open.erase(above);
            }
            next.push_back(run);
        }
        for (const auto& closed : open)
            (closed.first == kWhole ? solid : edges)->push_back(closed.second);
        open = std::move(next);
    }
    for (const auto& closed : open)
        (closed.first == kWhole ? solid : edges)->push_back(closed.second);
}

void QuestMenu::PlaceCamera(Graphics* g) {
    int width = gOrvoApp != nullptr ? gOrvoApp->mWidth : 0;
    int height = gOrvoApp != nullptr ? gOrvoApp->mHeight : 0;
    if (g != nullptr && g->mDestImage != nullptr) {
        width = g->mDestImage->GetWidth();
        height = g->mDestImage->GetHeight();
    }
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    mCamera.SetFieldOfView(static_cast<float>(kFieldOfViewDegrees * std::numbers::pi / 180.0), aspect, 0.1f,
                           1000.0f);

    const GlivVector3 eye(0.0f, 0.0f, static_cast<float>(kEyeLow + kEyeRise * mVerticalShift.GetOutValue()));
    const GlivVector3 target(0.0f, kTargetDistance, kTargetHeight);
    const GlivVector3 up(0.0f, 0.0f, 1.0f);
    const GlivVector3 z = (eye - target).GetNormalized();
    // Looking straight up or down leaves no sideways axis: keep the last view.
    if (std::abs(z.Dot(up)) <= 0.999f) {
        mCamera.mOrigin = eye;
        mCamera.mZAxis = z;
        mCamera.mXAxis = up.Cross(z).GetNormalized();
        mCamera.mYAxis = z.Cross(mCamera.mXAxis).GetNormalized();
    }
    mCamera.mOrigin = mCamera.mOrigin + GlivVector3(0.0f, kStepBack, 0.0f);

    // Each relic along the map turns the view a further eighth of a circle.
    const double angle = -std::numbers::pi / 4.0 * mScroll;
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    for (GlivVector3* v : {&mCamera.mOrigin, &mCamera.mXAxis, &mCamera.mYAxis, &mCamera.mZAxis})
        RotateAboutZ(v, c, s);
}

void QuestMenu::DrawTemple(Graphics* g) {
    Graphics3D* g3d = g->Get3D();
    if (g3d == nullptr) {
        DrawTemple2D(g);
        return;
    }
    if (LayKeptHall(g))
        return;
    PlaceCamera(g);
    g->PushState();
    LookThroughCamera(g3d, mCamera);
    const GlivMatrix4 identity(true);
    if (gOrvoApp != nullptr && gOrvoApp->mQuestTempleMesh != nullptr) {
        HallDraw hall(g3d, gOrvoApp->mQuestTempleMesh);
        g3d->RenderMesh(gOrvoApp->mQuestTempleMesh, identity, Color::White, true);
    }
    g->PopState();
}

QuestMenu::HallView QuestMenu::CurrentHallView(int width, int height) {
    HallView view;
    view.mScroll = mScroll;
    view.mShift = mVerticalShift.GetOutValue();
    view.mWidth = width;
    view.mHeight = height;
    view.mMesh = gOrvoApp != nullptr ? gOrvoApp->mQuestTempleMesh : nullptr;
    return view;
}

void QuestMenu::KeepHall() {
    OrvoApp* app = gOrvoApp;
    const HallView view = app != nullptr ? CurrentHallView(app->mWidth, app->mHeight) : HallView();
    const bool still = view == mLastHallView;
    mLastHallView = view;
    const bool device = app != nullptr && app->mGraphicsDriver != nullptr &&
                        app->mGraphicsDriver->GetRenderDevice3D() != nullptr;
    if (!device || !still || mVictory || !mVisible || view.mMesh == nullptr || view.mWidth <= 0 ||
        view.mHeight <= 0) {
        mKeptHall.reset();
        return;
    }
    if (mKeptHall != nullptr && mKeptHall->mRenderData != nullptr && mKeptHallView == view)
        return;
    mKeptHall = std::make_unique<DeviceImage>(static_cast<IGraphicsApp*>(gAppBase));
    mKeptHall->mFlags |= ImageFlag_RenderTarget;
    mKeptHall->Create(view.mWidth, view.mHeight);
    mKeptHall->CreateRenderData();
    Graphics picture(mKeptHall.get());
    Graphics3D* g3d = picture.Get3D();
    if (g3d == nullptr) {
        mKeptHall.reset();
        return;
    }
    // Clear and see-through where the hall leaves the sky seen. Its pieces
    // are opaque: where they stand the picture is wholly opaque, and the
    // colour is the one they lay on the screen, whatever lay there before.
    g3d->ClearColorBuffer(Color(0, 0, 0, 0));
    PlaceCamera(&picture);
    picture.PushState();
    LookThroughCamera(g3d, mCamera);
    const GlivMatrix4 identity(true);
    HallDraw hall(g3d, gOrvoApp->mQuestTempleMesh);
    g3d->RenderMesh(gOrvoApp->mQuestTempleMesh, identity, Color::White, true);
    picture.PopState();
    // Read back once, to find where the hall stands.
    RenderDevice3D* device3D = app->mGraphicsDriver->GetRenderDevice3D();
    if (!device3D->RecoverImageBitsFromRenderData(mKeptHall.get()) || mKeptHall->mBits == nullptr) {
        mKeptHall.reset();
        return;
    }
    CoveredTiles(mKeptHall->mBits.get(), view.mWidth, view.mHeight, 0, &mHallSolid, &mHallEdges);
    mKeptHall->mBits.reset();
    mKeptHallView = view;
    ++mHallKeeps;
}

bool QuestMenu::LayKeptHall(Graphics* g) {
    Graphics3D* g3d = g->Get3D();
    if (g3d == nullptr || mKeptHall == nullptr || mKeptHall->mRenderData == nullptr || mVictory ||
        g->mDestImage == nullptr ||
        !(CurrentHallView(g->mDestImage->GetWidth(), g->mDestImage->GetHeight()) == mKeptHallView))
        return false;
    // Copied where the hall stands, over the whole screen whatever the
    // translation, with depth written there as its pieces would: the sky is
    // then laid only where the hall leaves it seen.
    constexpr float kHallDepth = 0.5f;
    g->PushState();
    g->SetColorizeImages(false);
    // The device left as the live hall leaves it (its filtering weighs on
    // what is drawn next), the depth cleared.
    LookThroughCamera(g3d, mCamera);
    g3d->SetDepthState(Graphics3D::CompareFunc_Always, true);
    g3d->SetBltDepth(kHallDepth);
    g3d->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_Zero);
    g3d->SetAlphaTest(Graphics3D::CompareFunc_Always, 0);
    const int x = static_cast<int>(-g->mTransX);
    const int y = static_cast<int>(-g->mTransY);
    for (const TRect<int>& part : mHallSolid)
        g->DrawImage(mKeptHall.get(), x + part.mX, y + part.mY, part);
    // Only the hall's own pixels of a tile it covers in part.
    g3d->SetAlphaTest(Graphics3D::CompareFunc_Greater, 0);
    for (const TRect<int>& part : mHallEdges)
        g->DrawImage(mKeptHall.get(), x + part.mX, y + part.mY, part);
    g3d->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    g3d->SetAlphaTest(Graphics3D::CompareFunc_Always, 0);
    g3d->SetDepthState(Graphics3D::CompareFunc_Always, false);
    g->PopState();
    return true;
}

bool QuestMenu::DrawTempleBeforeSky(Graphics* g) {
    if (mVictory || !mVisible || mParent == nullptr || g->Get3D() == nullptr)
        return false;
    DrawTemple(g);
    mTempleDrawnBeforeSky = true;
    return true;
}

void QuestMenu::DrawTemple2D(Graphics* g) {
    Image* floor = GetImageById(IMAGE_2DONLY_QUESTMENU_FLOOR);
    if (floor == nullptr)
        return;
    const int k = ArtHeight();
    const double p = mScroll / 7.5;
    const int lift = static_cast<int>(k * 1500 / 1200 * mVerticalShift.GetOutValue());
    // The layers are drawn at the art's size, so their placements (design
    // units) are scaled with them.
    const auto top = [k, lift](int id) { return GetImageOffsetYById(id) * k / 1200 + lift; };
    const int floorWidth = floor->GetWidth();
    g->DrawImage(floor, static_cast<int>(-floorWidth * p), top(IMAGE_2DONLY_QUESTMENU_FLOOR));

    // The back pillars pass at half the speed of the floor, for depth.
    const auto tile = [&](int id, double speed) {
        Image* pillars = GetImageById(id);
        if (pillars == nullptr || pillars->GetWidth() <= 0)
            return;
        const int y = top(id);
        for (int s = 0; s < floorWidth; s += pillars->GetWidth())
            g->DrawImage(pillars, static_cast<int>(s - floorWidth * p * speed), y);
    };
    tile(IMAGE_2DONLY_QUESTMENU_BACKPILLARS, 0.5);
    tile(IMAGE_2DONLY_QUESTMENU_FRONTPILLARS, 1.0);
}

} // namespace Gliv
