#pragma once

// How an animation reports to its owner. Every operation has a harmless
// default, so an owner overrides only what it wants.

#include <string>

namespace Gliv {

class Color;
class Graphics;
class Image;
class PIEffect;
struct QAObjectInst;
struct QASpriteInst;
struct QATransform;

class QuilAnimListener {
public:
    virtual void QuilAnimPlaySample(const std::string& sampleName, int pan, double volume, double numSteps);
    // A new effect the animation owns from then on, or null.
    virtual PIEffect* QuilAnimLoadParticleEffect(const std::string& effectName);
    // The result says whether to be asked again for this object instance.
    virtual bool QuilAnimObjectPredraw(int id, Graphics* g, QASpriteInst* instance, QAObjectInst* object,
                                       QATransform* transform, const Color& color);
    virtual bool QuilAnimObjectPostdraw(int id, Graphics* g, QASpriteInst* instance, QAObjectInst* object,
                                        QATransform* transform, const Color& color);
    // 0 draws and stops asking; 2 skips the draw; 3 draws and asks again for
    // another copy; anything else draws once.
    virtual int QuilAnimImagePredraw(QASpriteInst* instance, QAObjectInst* object, QATransform* transform,
                                     Image* image, Graphics* g, int drawCount);
    virtual void QuilAnimStopped(int id);
    virtual void QuilAnimCommand(int id, const std::string& command, const std::string& param);
    // True when the command is done; the default hands it to the
    // three-argument form and lets the built-in commands run.
    virtual bool QuilAnimCommand(int id, QASpriteInst* instance, const std::string& command,
                                 const std::string& param);

protected:
    ~QuilAnimListener() = default;
};

} // namespace Gliv
