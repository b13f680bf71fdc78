#include "game/effects/Background.h"

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/GlivMatrix.h"
#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderEffect.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// The still fades out while the animation gathers speed; the flash of a
// passed score wait.
constexpr const char* kStartSpeedCurve = "b;0,1,0.002,1,####         ~~###";
constexpr const char* kStillFadeCurve = "b;0,1,0.01,1,~###         ~####";
constexpr const char* kScoreFlashCurve = "b;0,0.5,0.02,1,####~~###  B####zh###  C####~P###  B####";

// "images\" and a four-character art folder.
constexpr size_t kArtFolderPrefix = 11;
constexpr size_t kImagesPrefix = 7;

int ArtHeight() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }

ResourceManager* Resources() { return gOrvoApp != nullptr ? gOrvoApp->mResourceManager : nullptr; }

SoundManager* Sounds() { return gOrvoApp != nullptr ? gOrvoApp->mSoundManager : nullptr; }

// The held picture is laid as an opaque copy in its own colour, in the
// middle of a draw the animation has set up: what it set is put back after.
class PlainCopyScope {
public:
    PlainCopyScope(Graphics* g, const Color& color)
        : mGraphics(g), mColor(g->GetColor()), mDrawMode(g->GetDrawMode()), mColorize(g->GetColorizeImages()) {
        g->SetColorizeImages(true);
        g->SetColor(color);
        g->SetDrawMode(DrawMode_Normal);
        g->Get3D()->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_Zero);
    }
    ~PlainCopyScope() {
        mGraphics->SetColor(mColor);
        mGraphics->SetDrawMode(mDrawMode);
        mGraphics->SetColorizeImages(mColorize);
    }
    PlainCopyScope(const PlainCopyScope&) = delete;
    PlainCopyScope& operator=(const PlainCopyScope&) = delete;

private:
    Graphics* mGraphics;
    Color mColor;
    int mDrawMode;
    bool mColorize;
};

// The smallest rectangle holding every texel whose colour, weighed by its
// alpha, adds at least a quarter of a level: added over a picture of whole
// levels, what lies outside rounds back to the picture.
TRect<int> LitTexels(MemoryImage& light) {
    // r / 255 * a / 255 of a level's 1 / 255, at least 1 / 4.
    constexpr std::uint32_t kQuarterLevel = 64;
    const int width = light.GetWidth();
    const int height = light.GetHeight();
    const std::uint32_t* texels = light.GetBits();
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = texels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t word = row[x];
            const std::uint32_t brightest = std::max({word >> 16 & 0xFFu, word >> 8 & 0xFFu, word & 0xFFu});
            if (brightest * (word >> 24) < kQuarterLevel)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < left ? TRect<int>() : TRect<int>(left, top, right - left + 1, bottom - top + 1);
}

bool IsAnimationPath(const std::wstring& path) { return Upper(NarrowString(path)).find(".QAM") != std::string::npos; }

// The background samples live in their own folder; the general one is the
// fallback.
const char* const kSampleFolders[] = {"sounds\\backgrounds\\", "sounds\\"};

} // namespace

Background::Background(const std::wstring& path, bool load, bool animate) : mPath(path), mAnimate(animate) {
    mImageAlpha.SetConstant(1.0);
    if (load)
        mStage1Thread.DoTask(&Background::Stage1Proc, this);
    else
        mLoadStage = 1;
}

Background::~Background() {
    mStage1Thread.WaitForTask();
    mStage2Thread.WaitForTask();
    DeleteAnimation();
    RemoveAllWidgets(true, false);
    if (ResourceManager* resources = Resources())
        for (const std::string& id : mSoundResIds)
            resources->UnloadSound(id);
    if (SoundManager* sounds = Sounds())
        for (int id : mSoundIds)
            sounds->ReleaseSound(static_cast<unsigned>(id));
    mImage.Release();
    mImageRes.Release();
    mRenderTarget.Unlock();
}

void Background::Stage1Proc(void* background) { static_cast<Background*>(background)->LoadAnimation(); }

void Background::Stage2Proc(void* background) { static_cast<Background*>(background)->LoadStage2(); }

void Background::LoadAnimation() {
    const std::string path = NarrowString(mPath);
    ResourceManager* resources = Resources();
    if (resources != nullptr) {
        std::string id = resources->GetIdByPath(path);
        if (IsAnimationPath(mPath)) {
            // The still of an animation is kept with the 1200-line art.
            const std::string folder = GetFileDir(path, false);
            if (folder.size() >= kArtFolderPrefix)
                id = resources->GetIdByPath(folder.substr(0, kImagesPrefix) + "1200" +
                                            folder.substr(kArtFolderPrefix) + "\\flattenedqam");
        }
        mImageRes = id.empty() ? ResourceRef() : resources->GetImageRef(id);
        mImage = mImageRes.GetSharedImageRef();
    }
    ++mLoadStage;
}

void Background::LoadStage2() {
    const std::string path = NarrowString(mPath);
    if (IsAnimationPath(mPath)) {
        const std::string folder = GetFileDir(path, false);
        // The animation's images come from the folder of the current art
        // height, reached from the animation's own folder.
        std::string artFolder = folder;
        if (folder.size() >= kArtFolderPrefix)
            artFolder = folder.substr(0, kImagesPrefix) + std::to_string(ArtHeight()) + folder.substr(kArtFolderPrefix);
        std::string remap = "..\\";
        for (char c : artFolder)
            if (c == '\\' || c == '/')
                remap += "..\\";
        remap += artFolder;

        auto* anim = new BkgQuilAnim(0, this);
        anim->mSearchFolders = {remap};
        const float unit = static_cast<float>(ArtHeight()) / 1200.0f;
        anim->mArtScale = unit * static_cast<float>(mImgScale);
        anim->mSceneScale = unit * static_cast<float>(mDrawScale);
        anim->LoadFile(path, false);
        if (anim->mDefinition != nullptr) {
            if (anim->mDefinition->mRootSprite)
                PreloadSamples(*anim->mDefinition->mRootSprite);
            for (const QASpriteDef& sprite : anim->mDefinition->mSprites)
                PreloadSamples(sprite);
        }
        mAnim = anim;
    }
    ++mLoadStage;
}

void Background::PreloadSamples(const QASpriteDef& sprite) {
    for (const QAFrame& frame : sprite.mFrames)
        for (const QACommand& command : frame.mCommands)
            if (Upper(command.mCommand) == "PLAYSAMPLE")
                LoadBackgroundSound(Trim(command.mParam.substr(0, command.mParam.find(','))));
}

int Background::LoadBackgroundSound(const std::string& name) {
    ResourceManager* resources = Resources();
    if (resources == nullptr)
        return -1;
    std::string id = resources->GetIdByPath(kSampleFolders[0] + name);
    if (id.empty())
        id = resources->GetIdByPath(kSampleFolders[1] + name);
    // Nothing by that name: the animation asks for a sound the game lacks,
    // which is better silent than some other sound.
    if (id.empty())
        return kNoSound;
    int sound = resources->GetLoadedSoundId(id);
    if (sound != -1)
        return sound;
    sound = resources->LoadSound(id);
    std::lock_guard<std::mutex> lock(mSoundLock);
    if (sound != -1) {
        if (std::find(mSoundResIds.begin(), mSoundResIds.end(), id) == mSoundResIds.end())
            mSoundResIds.push_back(id);
        return sound;
    }
    // The resource would not load: try the files themselves, once per name.
    if (auto known = mFileSounds.find(name); known != mFileSounds.end())
        return known->second;
    SoundManager* sounds = Sounds();
    if (sounds == nullptr)
        return -1;
    for (const char* folder : kSampleFolders) {
        sound = sounds->LoadSound(folder + name);
        if (sound != -1) {
            mSoundIds.push_back(sound);
            mFileSounds[name] = sound;
            return sound;
        }
    }
    return -1;
}

void Background::QuilAnimPlaySample(const std::string& name, int pan, double volume, double pitch) {
    int sound = LoadBackgroundSound(name);
    if (sound == kNoSound)
        return;
    if (sound == -1)
        sound = GetSoundById(SOUND_BADMOVE);
    SoundManager* sounds = Sounds();
    if (sounds == nullptr || sound < 0)
        return;
    if (SoundInstance* instance = sounds->GetSoundInstance(static_cast<unsigned>(sound))) {
        instance->SetVolume(volume);
        instance->SetPan(pan);
        instance->AdjustPitch(pitch);
        instance->Play(false, true);
    }
}

bool Background::QuilAnimCommand(int, QASpriteInst* instance, const std::string& command, const std::string&) {
    const std::string name = Upper(command);
    bool hold = name == "WAITFOREVER";
    if (name == "WAITFORSCORE") {
        if (mScoreWaitLimit > mScoreWaitCount) {
            if (gOrvoApp != nullptr)
                gOrvoApp->PlaySample(GetSoundById(SOUND_BACKGROUND_CHANGE), 0, 1.0, 0.0);
            ++mScoreWaitCount;
            mFlash.SetCurve(kScoreFlashCurve);
        } else {
            hold = true;
        }
    }
    // Stepping back makes the animation meet the command again next update.
    if (hold && instance != nullptr)
        instance->mFramePos = std::max(0.0f, instance->mFramePos - 1.0f);
    return false;
}

QuilAnim* Background::GetAnimation(bool wait) {
    if (mAnim != nullptr || !wait)
        return mAnim;
    mStage1Thread.WaitForTask();
    int stillLoaded = 1;
    if (mLoadStage.compare_exchange_strong(stillLoaded, 2))
        mStage2Thread.DoTask(&Background::Stage2Proc, this);
    mStage2Thread.WaitForTask();
    return mAnim;
}

SharedImageRef Background::HandOverPicture(SharedRenderTarget& keeper) {
    SharedImageRef picture = GetBackgroundImage(true, false);
    const DeviceImage* target = mRenderTarget.GetImage();
    if (!mImageRendered || target == nullptr || picture.GetImage() != target)
        return picture;
    keeper.TakeOver(mRenderTarget);
    mImage.Release();
    mImageRendered = false;
    mImageDirty = false;
    return picture;
}

void Background::PrepareImage() {
    SharedImageRef image = GetBackgroundImage(true, false);
    if (Image* picture = image.GetImage())
        picture->CreateRenderData();
}

void Background::DeleteAnimation() {
    if (mAnim == nullptr)
        return;
    if (mAnim->mParent != nullptr)
        mAnim->mParent->RemoveWidget(mAnim);
    delete mAnim;
    mAnim = nullptr;
    // Its light goes with it.
    mLitLight = LitLight();
}

void Background::Update() {
    Widget::Update();
    if (gOrvoApp == nullptr)
        return;

    const bool shown = mVisible || mParent == nullptr;
    if (gOrvoApp->Is3DAccelerated() && gOrvoApp->mAnimateBackground && mAnimate && shown) {
        int stillLoaded = 1;
        if (mLoadStage.compare_exchange_strong(stillLoaded, 2))
            mStage2Thread.DoTask(&Background::Stage2Proc, this);
    }

    bool startedNow = false;
    if (!mStage2Thread.IsBusy()) {
        if (mAnim != nullptr && !mAnimStarted && mVisible && gOrvoApp->mTickCount > 0 && mAnimate) {
            mAnim->Play(0, true);
            const int height = ArtHeight();
            mAnim->Resize(0, 0, 1920 * height / 1200, height);
            if (mImage.GetImage() != nullptr) {
                mAnimSpeed.SetCurve(kStartSpeedCurve);
                mImageAlpha.SetCurve(kStillFadeCurve);
            } else {
                mAnimSpeed.SetConstant(1.0);
            }
            mAnimStarted = true;
            startedNow = true;
        }
        if (!mImageRendered && mAnim != nullptr && mImageAlpha.GetOutValue() == 0.0) {
            mImage.Release();
            mImageRes.Release();
        }
    }

    if (!mAnimStarted)
        return;
    mImageDirty = true;
    // The player must not add a fraction of its own: the speed curve's share
    // is given here.
    const bool fractional = gOrvoApp->mUpdateOnVSync;
    gOrvoApp->mUpdateOnVSync = true;
    const float speed = static_cast<float>(mAnimSpeed.GetOutValue());
    mAnim->UpdateF(speed);
    mAnimTime += speed;
    if (mAnimTime < 1.0f && startedNow)
        mAnimTime = 1.0f;
    while (mAnimTime >= 1.0f) {
        mAnim->Update();
        mAnimTime -= 1.0f;
    }
    gOrvoApp->mUpdateOnVSync = fractional;
    if (speed > 0.0f)
        MarkDirty();

    if (!gOrvoApp->mAnimateBackground) {
        mLoadStage = 0;
        mAnimStarted = false;
        DeleteAnimation();
        LoadAnimation();
        mImageRendered = false;
        mRenderTarget.Unlock();
        mImageAlpha.SetConstant(1.0);
    }
}

void Background::Draw(Graphics* g) {
    // Under the risen dialog backdrop the kept copy of the board's picture
    // holds this one too: drawn, it would be covered whole.
    if (IDialogBackdrop* backdrop = gOrvoApp != nullptr ? gOrvoApp->mShownBackdrop : nullptr;
        backdrop != nullptr && backdrop->HidesStill(this))
        return;
    if (mStage1Thread.IsBusy())
        mStage1Thread.WaitForTask();
    if (mImage.GetImage() == nullptr && mStage2Thread.IsBusy())
        mStage2Thread.WaitForTask();

    // Behind everything the occluder drew, in front of the cleared depth.
    constexpr float kBehindOccluder = 0.9999f;
    Graphics3D* g3d = g->Get3D();
    const bool occluded = g3d != nullptr && mOccluder && mOccluder(g);
    if (occluded) {
        g->PushState();
        g3d->SetDepthState(Graphics3D::CompareFunc_Less, false);
        g3d->SetBltDepth(kBehindOccluder);
    }

    const bool tinted = mColor != Color::White;
    if (tinted) {
        g->SetColor(mColor);
        g->PushColorMult();
        g->SetColor(Color::White);
    }

    bool animDrawn = false;
    if (mAnim != nullptr && mAnim->mIsLoaded && mAnimStarted) {
        mBehindOccluder = occluded || (g3d != nullptr && mCopiesWithoutOccluder);
        mAnim->Draw(g);
        if (mHeld.mImage != nullptr)
            LayHeldPicture(g);
        if (mBehindOccluder)
            g3d->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
        mBehindOccluder = false;
        animDrawn = true;
    }

    const double stillAlpha = mImageAlpha.GetOutValue();
    Image* still = mImage.GetImage();
    if (still != nullptr && stillAlpha > 0.0) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(stillAlpha * 255.0)));
        if (still->GetHeight() == mHeight) {
            if (mImageRendered && still->mRenderData == nullptr) {
                GetBackgroundImage(true, true);
                still = mImage.GetImage();
            }
            if (still != nullptr) {
                const int x = mCentered ? (1920 * ArtHeight() / 1200 - still->GetWidth()) / 2 : 0;
                g->DrawImage(still, x, 0);
            }
        } else if (still->GetHeight() > 0) {
            const int n = mHeight / still->GetHeight();
            g->DrawImage(still, 0, 0, still->GetWidth() * n, still->GetHeight() * n);
        }
        g->SetColorizeImages(false);
    } else if (!animDrawn) {
        g->SetColor(Color(64, 0, 0));
        g->FillRect(0, 0, 2 * mWidth, mHeight);
    }

    if (tinted)
        g->PopColorMult();

    if (const double flash = mFlash.GetOutValue(); flash > 0.0) {
        g->PushState();
        g->SetDrawMode(1);
        g->SetColor(Color(255, 255, 255, static_cast<int>(flash * 255.0)));
        g->FillRect(0, 0, mWidth, mHeight);
        g->PopState();
    }
    if (occluded)
        g->PopState();
}

int Background::QuilAnimImagePredraw(QASpriteInst* instance, QAObjectInst* object, QATransform* transform,
                                     Image* image, Graphics* g, int) {
    Graphics3D* g3d = g->Get3D();
    if (!mBehindOccluder || g3d == nullptr)
        return 1;
    if (mHeld.mImage != nullptr) {
        const bool joined = g->GetDrawMode() == DrawMode_Additive && transform != nullptr &&
                            LayHeldPictureWithLight(g, g3d, *transform, image);
        if (!joined)
            LayHeldPicture(g);
        mHeld = HeldPicture();
        if (joined)
            return 2;
    }
    // Its flags are only known once its pixels have been looked at.
    const auto* pixels = dynamic_cast<const MemoryImage*>(image);
    const bool opaque = pixels != nullptr && pixels->IsKnownOpaque() && g->GetDrawMode() == DrawMode_Normal &&
                        g->GetImageColor().mAlpha == 255;
    if (opaque && mLightInOnePass && transform != nullptr && instance != nullptr && object != nullptr) {
        // Held only when the animation lays it whole, unturned, by the draw
        // it would be laid with again, alone or with its light: unscaled
        // (the player's tolerance taken as none), or scaled by a matrix.
        const auto& m = transform->mMatrix.m;
        const auto near = [](float value, float target) { return std::fabs(value - target) <= 0.001f; };
        const bool unit = near(m[0][0], 1.0f) && near(m[0][1], 0.0f) && near(m[1][0], 0.0f) && near(m[1][1], 1.0f);
        const bool turnedAsRotation =
            mAnim == nullptr || mAnim->mFileVersion == 1 ||
            (m[0][0] == m[1][1] && std::fabs(m[0][0] * m[0][0] - 1.0f) < 0.01f);
        const bool scaled = !unit && !turnedAsRotation && m[0][1] == 0.0f && m[1][0] == 0.0f && m[0][0] > 0.0f &&
                            m[1][1] > 0.0f;
        const bool placed = unit || scaled;
        // Nothing but pictures may follow it, which meet the hook: a sprite
        // or a particle effect drawn before the held picture is laid would
        // land under it instead of over it.
        bool whole = false;
        bool onlyPicturesAfter = mAnim != nullptr && instance == mAnim->mRootInstance &&
                                 std::none_of(instance->mEffects.begin(), instance->mEffects.end(),
                                              [](const QAParticleEffect& effect) { return !effect.mDrawBehind; });
        bool after = false;
        for (const QAObjectPos& placement : instance->GetFrame().mPlacements) {
            if (after && placement.mIsSprite)
                onlyPicturesAfter = false;
            if (!placement.mIsSprite && placement.mObjectIndex >= 0 &&
                static_cast<size_t>(placement.mObjectIndex) < instance->mObjectInstances.size() &&
                &instance->mObjectInstances[static_cast<size_t>(placement.mObjectIndex)] == object) {
                whole = !placement.mUseSourceRect && placement.mCelIndex == 0;
                after = true;
            }
        }
        if (placed && whole && onlyPicturesAfter && image->GetCelRect(0) == TRect<int>(0, 0, image->GetWidth(), image->GetHeight())) {
            mHeld.mImage = image;
            mHeld.mScaleX = unit ? 1.0f : m[0][0];
            mHeld.mScaleY = unit ? 1.0f : m[1][1];
            mHeld.mWhole = unit && near(m[0][2], std::trunc(m[0][2])) && near(m[1][2], std::trunc(m[1][2]));
            mHeld.mX = mHeld.mWhole ? std::trunc(m[0][2]) : m[0][2];
            mHeld.mY = mHeld.mWhole ? std::trunc(m[1][2]) : m[1][2];
            mHeld.mColor = g->GetColor();
            return 2;
        }
    }
    if (opaque)
        g3d->SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_Zero);
    else
        g3d->SetBlend(Graphics3D::BlendMode_Default, Graphics3D::BlendMode_Default);
    return 1;
}

void Background::LayHeldPicture(Graphics* g) {
    Image* image = mHeld.mImage;
    mHeld.mImage = nullptr;
    if (image == nullptr)
        return;
    const PlainCopyScope copy(g, mHeld.mColor);
    if (mHeld.mWhole) {
        g->DrawImage(image, static_cast<int>(mHeld.mX), static_cast<int>(mHeld.mY));
    } else if (mHeld.mScaleX == 1.0f && mHeld.mScaleY == 1.0f) {
        g->DrawImageF(image, mHeld.mX, mHeld.mY);
    } else {
        // About its centre, as the player lays a scaled picture.
        GlivMatrix3 placed(true);
        placed.m[0][0] = mHeld.mScaleX;
        placed.m[1][1] = mHeld.mScaleY;
        placed.m[0][2] = mHeld.mX + mHeld.mScaleX * static_cast<float>(image->GetWidth()) * 0.5f;
        placed.m[1][2] = mHeld.mY + mHeld.mScaleY * static_cast<float>(image->GetHeight()) * 0.5f;
        g->DrawImageMatrix(image, placed, image->GetCelRect(0), 0.0f, 0.0f);
    }
}

bool Background::LayHeldPictureWithLight(Graphics* g, Graphics3D* g3d, const QATransform& transform, Image* light) {
    Image* picture = mHeld.mImage;
    const auto& m = transform.mMatrix.m;
    // A light scaled along the axes, through a Graphics unscaled and moved
    // by whole pixels, as the picture's plain copies are.
    if (picture == nullptr || light == nullptr || light->GetWidth() <= 0 || light->GetHeight() <= 0 ||
        m[0][1] != 0.0f || m[1][0] != 0.0f || !(m[0][0] > 0.0f) || !(m[1][1] > 0.0f) ||
        g->mScaleX != 1.0f || g->mScaleY != 1.0f || g->mTransX != std::trunc(g->mTransX) ||
        g->mTransY != std::trunc(g->mTransY))
        return false;
    static const int kEffectId = GetResourceIdByName("EFFECT_SKY_GLOW");
    RenderEffectDefinition* definition = kEffectId >= 0 ? GetRenderEffectById(kEffectId) : nullptr;
    RenderEffect* effect = definition != nullptr ? g3d->GetEffect(definition) : nullptr;
    if (effect == nullptr || effect->GetCurrentTechniqueName().empty() || !effect->PassUsesPixelShader(0))
        return false;

    // The pixels whose centres a quad covers.
    const auto covered = [](float left, float top, float width, float height) {
        const int x = static_cast<int>(std::ceil(left - 0.5f));
        const int y = static_cast<int>(std::ceil(top - 0.5f));
        return TRect<int>(x, y, static_cast<int>(std::ceil(left + width - 0.5f)) - x,
                          static_cast<int>(std::ceil(top + height - 0.5f)) - y);
    };
    const Color lightColor = g->GetImageColor();
    const PlainCopyScope copy(g, mHeld.mColor);

    const float scaleX = m[0][0];
    const float scaleY = m[1][1];
    const float left = m[0][2];
    const float top = m[1][2];
    bool smoothLight = g->GetLinearBlend();
    TRect<int> lit = covered(left, top, scaleX * static_cast<float>(light->GetWidth()),
                             scaleY * static_cast<float>(light->GetHeight()));
    if (mLightReadNearest && (scaleX != 1.0f || scaleY != 1.0f)) {
        // Filtering the light magnified is much of the pass's cost; read at
        // its nearest texel, a pixel is off by at most half the step between
        // two of the glow's texels, a level or two.
        smoothLight = false;
        // Over a picture of whole levels, a texel that adds less than a
        // quarter of one rounds back to the picture: copied there. The
        // pixels round the texels' edges are joined either way.
        const TRect<int>* added = LitTexelsOf(light);
        if (added != nullptr && mHeld.mWhole && g->GetImageColor() == Color::White) {
            const TRect<int> reads = covered(left + scaleX * static_cast<float>(added->mX),
                                             top + scaleY * static_cast<float>(added->mY),
                                             scaleX * static_cast<float>(added->mWidth),
                                             scaleY * static_cast<float>(added->mHeight));
            lit = TRect<int>(reads.mX - 1, reads.mY - 1, reads.mWidth + 2, reads.mHeight + 2).Intersection(lit);
        }
    }
    const TRect<int> seen(g->mClipRect.mX - static_cast<int>(g->mTransX),
                          g->mClipRect.mY - static_cast<int>(g->mTransY), g->mClipRect.mWidth,
                          g->mClipRect.mHeight);
    const TRect<int> laid = covered(mHeld.mX, mHeld.mY, mHeld.mScaleX * static_cast<float>(picture->GetWidth()),
                                    mHeld.mScaleY * static_cast<float>(picture->GetHeight()))
                                .Intersection(seen);
    const TRect<int> joined = laid.Intersection(lit);
    // The light alone would show where the picture is not: drawn apart. A
    // picture between pixels is laid whole with its light or not at all.
    const TRect<int> litSeen = lit.Intersection(seen);
    if (joined.mWidth <= 0 || joined.mHeight <= 0 || litSeen != joined || (!mHeld.mWhole && joined != laid))
        return false;

    const float lightParams[4] = {lightColor.mRed / 255.0f, lightColor.mGreen / 255.0f, lightColor.mBlue / 255.0f,
                                  lightColor.mAlpha / 255.0f};
    effect->SetFloatArray("Light", lightParams, 4);
    GlivMatrix3 pictureTexels(true);
    pictureTexels.m[0][0] = 1.0f / mHeld.mScaleX;
    pictureTexels.m[1][1] = 1.0f / mHeld.mScaleY;
    pictureTexels.m[0][2] = -mHeld.mX / mHeld.mScaleX;
    pictureTexels.m[1][2] = -mHeld.mY / mHeld.mScaleY;
    // Filtered as the picture's own draw filters it.
    const bool smoothPicture = mHeld.mScaleX == 1.0f && mHeld.mScaleY == 1.0f ? !mHeld.mWhole : g->GetLinearBlend();
    GlivMatrix3 lightTexels(true);
    lightTexels.m[0][0] = 1.0f / scaleX;
    lightTexels.m[1][1] = 1.0f / scaleY;
    lightTexels.m[0][2] = -left / scaleX;
    lightTexels.m[1][2] = -top / scaleY;
    HRenderContext context = 0;
    bool drawn = false;
    if (effect->Begin(context, g3d->mRenderContext) >= 1) {
        effect->BeginPass(context, 0);
        drawn = g3d->DrawImagePair(TRect<float>(static_cast<float>(joined.mX), static_cast<float>(joined.mY),
                                                static_cast<float>(joined.mWidth), static_cast<float>(joined.mHeight)),
                                   picture, pictureTexels, smoothPicture, light, lightTexels, smoothLight,
                                   g->GetImageColor());
        effect->EndPass(context, 0);
    }
    effect->End(context);

    if (drawn) {
        // The rest of the picture, out of the light, as a plain copy.
        const int right = joined.mX + joined.mWidth;
        const int bottom = joined.mY + joined.mHeight;
        const TRect<int> bands[] = {
            {laid.mX, laid.mY, laid.mWidth, joined.mY - laid.mY},
            {laid.mX, bottom, laid.mWidth, laid.mY + laid.mHeight - bottom},
            {laid.mX, joined.mY, joined.mX - laid.mX, joined.mHeight},
            {right, joined.mY, laid.mX + laid.mWidth - right, joined.mHeight},
        };
        for (const TRect<int>& band : bands)
            if (band.mWidth > 0 && band.mHeight > 0)
                g->DrawImage(picture, band.mX, band.mY,
                             TRect<int>(band.mX - static_cast<int>(mHeld.mX), band.mY - static_cast<int>(mHeld.mY),
                                        band.mWidth, band.mHeight));
    }
    return drawn;
}

const TRect<int>* Background::LitTexelsOf(Image* light) {
    if (mLitLight.mSource == light && mLitLight.mSourceWidth == light->GetWidth() &&
        mLitLight.mSourceHeight == light->GetHeight())
        return &mLitLight.mLit;
    mLitLight = LitLight();
    MemoryImage* texels = light->AsMemoryImage();
    if (texels == nullptr)
        return nullptr;
    mLitLight.mLit = LitTexels(*texels);
    mLitLight.mSource = light;
    mLitLight.mSourceWidth = light->GetWidth();
    mLitLight.mSourceHeight = light->GetHeight();
    return &mLitLight.mLit;
}

SharedImageRef Background::GetBackgroundImage(bool wait, bool releaseAnim) {
    if (mStage1Thread.IsBusy()) {
        if (!wait)
            return {};
        mStage1Thread.WaitForTask();
    }
    if (Image* image = mImage.GetImage()) {
        if (mImageRendered && image->mRenderData == nullptr)
            mImageDirty = true;
        if (!mImageDirty)
            return mImage;
    }
    mStage2Thread.WaitForTask();

    if (mAnim != nullptr && gOrvoApp != nullptr) {
        if (DeviceImage* target = mRenderTarget.Lock(gOrvoApp->mWidth, gOrvoApp->mHeight, 0, nullptr)) {
            mImage = static_cast<MemoryImage*>(target);
            mImageRendered = true;
            mImageDirty = false;
            {
                Graphics canvas(target);
                canvas.SetLinearBlend(true);
                canvas.SetFastStretch(false);
                canvas.Translate(-160 * ArtHeight() / 1200, 0);
                mAnim->Draw(&canvas);
            }
            if (releaseAnim) {
                DeleteAnimation();
                mAnimStarted = false;
                mImageAlpha.SetConstant(1.0);
                // Back to the still alone: shown and allowed to animate
                // again, the background loads its animation afresh, or it
                // would stand still for good.
                mLoadStage = 1;
            }
            // The target stays locked while the picture is ours: given back,
            // the pool would lend it to the next background that renders
            // itself, and this picture, the menus' still among them, would
            // show that background.
            return mImage;
        }
    }
    // Nothing to render (or nowhere to render it): the still stands in.
    // Reloading it must not move the load stage past 1, or the animation
    // would never be queued.
    mImageRendered = false;
    mImageDirty = false;
    mRenderTarget.Unlock();
    const int stage = mLoadStage;
    LoadAnimation();
    mLoadStage = std::max(stage, 1);
    return mImage;
}

} // namespace Gliv
