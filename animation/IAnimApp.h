#pragma once

// What animations need of the one application object, which implements this
// and publishes itself in gAnimApp while it exists. Without one, animations
// use a 10 ms frame time, load no images and find no effect resources.

#include "graphics/SharedImage.h"

#include <memory>
#include <string>

namespace Gliv {

class PIEffect;
class QuilAnim;

// A particle-effect resource: the hold keeps it loaded while an animation
// plays a duplicate of it.
struct AnimEffectResource {
    std::shared_ptr<void> mHold;
    PIEffect* mEffect = nullptr;
};

class IAnimApp {
public:
    virtual ~IAnimApp() = default;

    // The set of live animations. Animations are also made and destroyed on
    // the worker threads, so both take the application's general recursive lock.
    virtual void AddQuilAnim(QuilAnim* anim) = 0;
    virtual void RemoveQuilAnim(QuilAnim* anim) = 0;

    // As IParticleApp::GetSharedImage: "!" names get an empty image.
    virtual SharedImageRef GetSharedImage(const std::string& name, const std::string& variant, bool* created,
                                          bool allowTriReps) = 0;

    // Milliseconds per update.
    virtual int GetFrameTime() { return 10; }
    // The widget manager delivers fractional updates itself.
    virtual bool IsFractionalUpdateMode() { return false; }

    // Particle-effect resources by normalised path and by id; empty when none.
    virtual AnimEffectResource GetEffectResourceByPath(const std::string&) { return {}; }
    virtual AnimEffectResource GetEffectResource(const std::string&) { return {}; }

    virtual void ShowFatalError(const std::string&) {}
};

extern IAnimApp* gAnimApp;

} // namespace Gliv
