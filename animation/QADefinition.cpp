/*
 * Holds the transform arithmetic, the teardown of a sprite instance and the default answers of a
 * listener. Destroying the root instance takes down the whole tree with its effects. A listener
 * that overrides none of the draw hooks lets drawing run unchanged, and its first false or 0 stops
 * that hook for the object concerned.
 */
#include "animation/QADefinition.h"

#include "animation/QuilAnimListener.h"

#include "particles/PIEffect.h"

namespace Gliv {

IAnimApp* gAnimApp = nullptr;

const char* QADefinition::AddName(const std::string& name)
{
    mNames.push_back(name);
    return mNames.back().c_str();
}

// Scales shrink between differing angles: halfway from no turn to a half turn, 1 and -1 average to
// 0.
QATransform QATransform::Lerp(const QATransform& other, float t) const
{
    QATransform result;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            result.mMatrix.m[r][c] = (1.0f - t) * mMatrix.m[r][c] + t * other.mMatrix.m[r][c];
    return result;
}

// The right operand acts first. A scale of 2 times a shift of 5 gives an offset of 2 * 5 = 10,
// while the reverse order leaves it at 5.
QATransform QATransform::operator*(const QATransform& other) const
{
    const auto& a = mMatrix.m;
    const auto& b = other.mMatrix.m;
    QATransform result;
    auto& m = result.mMatrix.m;
    m[0][0] = a[0][0] * b[0][0] + a[0][1] * b[1][0];
    m[0][1] = a[0][0] * b[0][1] + a[0][1] * b[1][1];
    m[0][2] = a[0][0] * b[0][2] + a[0][1] * b[1][2] + a[0][2];
    m[1][0] = a[1][0] * b[0][0] + a[1][1] * b[1][0];
    m[1][1] = a[1][0] * b[0][1] + a[1][1] * b[1][1];
    m[1][2] = a[1][0] * b[0][2] + a[1][1] * b[1][2] + a[1][2];
    return result;
}

QASpriteInst::~QASpriteInst()
{
    for (QAObjectInst& object : mObjectInstances)
        object.mChildInstance.reset();
    while (!mEffects.empty())
        RemoveEffect(mEffects.size() - 1);
}

int QASpriteInst::GetFrameIndex() const
{
    return static_cast<int>(mFramePos);
}

// Unchecked: mSprite must be set and mFramePos must lie within its frames.
QAFrame& QASpriteInst::GetFrame() const
{
    return mSprite->mFrames[static_cast<size_t>(GetFrameIndex())];
}

void QASpriteInst::RemoveEffect(size_t index)
{
    // The effect goes before the record, whose resource hold must outlast it. Later records move
    // down by one index.
    delete mEffects[index].mEffect;
    mEffects.erase(mEffects.begin() + static_cast<std::ptrdiff_t>(index));
}

void QuilAnimListener::QuilAnimPlaySample(const std::string&, int, double, double) {}

PIEffect* QuilAnimListener::QuilAnimLoadParticleEffect(const std::string&)
{
    return nullptr;
}

bool QuilAnimListener::QuilAnimObjectPredraw(int, Graphics*, QASpriteInst*, QAObjectInst*, QATransform*,
                                             const Color&)
{
    return false;
}

bool QuilAnimListener::QuilAnimObjectPostdraw(int, Graphics*, QASpriteInst*, QAObjectInst*, QATransform*,
                                              const Color&)
{
    return false;
}

int QuilAnimListener::QuilAnimImagePredraw(QASpriteInst*, QAObjectInst*, QATransform*, Image*, Graphics*, int)
{
    return 0;
}

void QuilAnimListener::QuilAnimStopped(int) {}

void QuilAnimListener::QuilAnimCommand(int, const std::string&, const std::string&) {}

bool QuilAnimListener::QuilAnimCommand(int id, QASpriteInst*, const std::string& command, const std::string& param)
{
    // Forwards to the shorter form, so a listener may override either one.
    QuilAnimCommand(id, command, param);
    return false;
}

} // namespace Gliv
