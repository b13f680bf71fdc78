// Writing the compact form: the records of the tagged form without class
// tags, with one-byte flags, short value encodings, textures as image files
// beside the effect file and, optionally, the state at the start frame.

#include "particles/PIEffect.h"

#include "particles/PIDefinition.h"
#include "particles/PIEffectWriter.h"
#include "particles/PITexturePacker.h"

#include "foundation/PathUtils.h"
#include "graphics/MemoryImage.h"
#include "graphics/codecs/ImageLib.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Gliv {

std::string PIEffect::WriteImageHook(const std::string& name, int index, Image* image,
                                     [[maybe_unused]] bool* bordered)
{
    const std::string base = MakeImageWriteBase(mWritePath, index, name);
    MemoryImage* memory = image ? image->AsMemoryImage() : nullptr;
    if (memory && memory->mWidth > 0 && memory->mHeight > 0) {
        ImageLib::Image picture;
        picture.mWidth = memory->mWidth;
        picture.mHeight = memory->mHeight;
        const size_t count = static_cast<size_t>(memory->mWidth) * static_cast<size_t>(memory->mHeight);
        picture.mBits = new std::uint32_t[count];
        std::memcpy(picture.mBits, memory->GetBits(), count * sizeof(std::uint32_t));
        ImageLib::WritePNGImage(base + ".png", &picture, 0);
    }
    return GetFileName(base, false);
}

bool PIEffect::SaveCompact(const std::string& path, bool withState)
{
    mError.clear();
    mWritePath = path;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return Fail("Unable to create file: " + path);
    PIEffectWriter w(file);
    w.PutShortString("PPF1");
    w.PutInt32(1);
    w.PutShortString(mNotesText);

    PIDefinition& def = *mDef;
    w.PutInt16(static_cast<int>(def.mTextures.size()));
    for (size_t i = 0; i < def.mTextures.size(); ++i) {
        const PITexture& texture = *def.mTextures[i];
        TextureImageToWrite toWrite = PrepareTextureImage(texture, mPadCels);
        std::string stored;
        if (toWrite.mImage)
            stored = WriteImageHook(texture.mName, static_cast<int>(i), toWrite.mImage, &toWrite.mBordered);
        w.PutShortString(texture.mName);
        w.PutInt16(texture.mCelCount);
        w.PutInt16(toWrite.mRows);
        w.PutBool8(toWrite.mBordered);
        w.PutShortString(stored);
    }

    w.PutInt16(static_cast<int>(def.mEmitters.size()));
    for (const auto& emitter : def.mEmitters)
        w.WriteEmitterTypeRecord(*emitter);

    int maskNumber = static_cast<int>(def.mTextures.size());
    w.PutInt16(static_cast<int>(def.mLayerDefs.size()));
    for (size_t li = 0; li < def.mLayerDefs.size(); ++li) {
        const PILayerDef& layerDef = def.mLayerDefs[li];
        const PILayer* layer = li < mLayers.size() ? &mLayers[li] : nullptr;
        w.PutShortString(layerDef.mName);
        w.PutInt16(static_cast<int>(layerDef.mEmitterInstanceDefs.size()));
        for (size_t ei = 0; ei < layerDef.mEmitterInstanceDefs.size(); ++ei) {
            const PIEmitterInstanceDef& e = layerDef.mEmitterInstanceDefs[ei];
            const PIEmitterInstance* instance =
                layer && ei < layer->mEmitterInstances.size() ? &layer->mEmitterInstances[ei] : nullptr;
            w.PutZeros(56);
            w.PutInt32(e.mWarmUpFrames);
            w.PutInt32(0);
            w.PutShortString(e.mName);
            w.PutInt32(e.mShape);
            w.PutZeros(8);
            w.PutBool8(e.mShape == EmitterShape_Circle);
            w.PutBool8(e.mFlipEmitSide);
            w.PutBool8(e.mRandomEmitSide);
            const Color tint = instance ? instance->mTint : Color::White;
            w.PutInt32(tint.mRed);
            w.PutInt32(tint.mGreen);
            w.PutInt32(tint.mBlue);
            w.PutInt32(0);
            w.PutInt32(e.mPointsAcross);
            w.PutInt32(e.mEmitterTypeIdx);
            w.WriteCurve2D(e.mPosition);
            w.WriteShapePoints(e.mPoints);
            for (size_t i = 0; i <= 16; ++i)
                w.WriteCurve(e.mValues[i]);
            w.PutInt32(e.mPointsDown);
            w.PutInt32(0);
            w.WriteCurve(e.mValues[17]);
            w.PutInt32(0);
            w.WriteCurve(e.mValues[18]);
            if (instance && instance->mMask.GetImage()) {
                w.PutInt16(1);
                w.PutShortString(WriteImageHook(e.mName, maskNumber++, instance->mMask.GetImage(), nullptr));
                w.PutBool8(true);
                w.PutShortString("");
            } else {
                w.PutInt16(0);
                w.PutBool8(false);
                w.PutShortString("empty");
            }
            w.PutZeros(8);
            w.PutBool8(e.mMaskInverted);
            w.PutZeros(8);
            w.PutBool8(e.mEmitsSubEmitters);
            w.PutInt16(static_cast<int>(e.mSubEmitterTypes.size()));
            for (int sub : e.mSubEmitterTypes)
                w.PutInt16(sub);
            w.PutZeros(12);
        }
        w.PutInt16(static_cast<int>(layerDef.mDeflectors.size()));
        for (const PIDeflector& d : layerDef.mDeflectors) {
            w.PutShortString(d.mName);
            w.PutFloat32(d.mBounce);
            w.PutFloat32(d.mHitChance);
            w.PutFloat32(d.mThickness);
            w.PutBool8(d.mShowOutline);
            w.WriteCurve2D(d.mPosition);
            w.WriteShapePoints(d.mPoints);
            w.WriteCurve(d.mActive);
            w.WriteCurve(d.mAngle);
        }
        w.PutInt16(static_cast<int>(layerDef.mBlockers.size()));
        for (const PIBlocker& b : layerDef.mBlockers) {
            w.PutShortString(b.mName);
            w.PutZeros(20);
            w.WriteCurve2D(b.mPosition);
            w.WriteShapePoints(b.mPoints);
            w.WriteCurve(b.mActive);
            w.WriteCurve(b.mAngle);
        }
        w.WriteCurve2D(layerDef.mOffset);
        w.WriteCurve(layerDef.mAngle);
        w.PutShortString("");
        w.PutZeros(32);
        w.PutInt16(0);
        w.PutZeros(36);
        w.PutInt16(static_cast<int>(layerDef.mForces.size()));
        for (const PIForce& f : layerDef.mForces) {
            w.PutShortString(f.mName);
            w.PutBool8(f.mShowOutline);
            w.WriteCurve2D(f.mPosition);
            w.WriteCurve(f.mValues[ForceValue_Active]);
            w.WriteCurve(f.mValues[ForceValue_Width]);
            w.WriteCurve(f.mValues[ForceValue_Strength]);
            w.WriteCurve(f.mValues[ForceValue_Width]);
            w.WriteCurve(f.mValues[ForceValue_Height]);
            w.WriteCurve(f.mValues[ForceValue_Angle]);
            w.WriteCurve(f.mValues[ForceValue_Direction]);
        }
        w.PutZeros(28);
    }

    w.PutInt32(mBackgroundColor.mRed);
    w.PutInt32(mBackgroundColor.mGreen);
    w.PutInt32(mBackgroundColor.mBlue);
    w.PutInt32(0);
    w.PutInt32(0);
    w.PutInt16(mFrameRate);
    w.PutZeros(6);
    w.PutInt32(mWidth);
    w.PutInt32(mHeight);
    w.PutZeros(20);
    w.PutInt32(mStartFrame);
    w.PutInt32(mEndFrame);
    w.PutShortString("");
    w.PutByte(0);
    w.PutZeros(4);

    ResetAnim();
    mRandom.Seed(mSeeds.empty() ? 0u : static_cast<unsigned>(mSeeds[0]));
    mReseedPending = false;
    if (withState) {
        Update();
        Buffer state;
        SaveState(state, true);
        w.PutInt32(state.GetDataLen());
        if (state.GetDataLen() > 0)
            std::fwrite(state.GetDataPtr(), 1, static_cast<size_t>(state.GetDataLen()), file);
    } else {
        w.PutInt32(0);
    }
    std::fclose(file);
    return true;
}

} // namespace Gliv
