#pragma once

// What particle effects need of the one application object, which implements
// this and publishes itself in gParticleApp while it exists.

#include "graphics/SharedImage.h"

#include <string>

namespace Gliv {

class PIEffect;

class IParticleApp {
public:
    virtual ~IParticleApp() = default;

    // The set of live effects. Effects are also made and destroyed on the
    // loading and worker threads, so both take the application's general
    // recursive lock.
    virtual void AddPIEffect(PIEffect* effect) = 0;
    virtual void RemovePIEffect(PIEffect* effect) = 0;

    // The shared image of a name and variant, made on first request: a name
    // that begins with "!" gets an empty image for the caller to fill; any
    // other name is loaded from its file, and a file that cannot be read gives
    // a reference without an image. created (may be null) tells whether this
    // call made the entry.
    virtual SharedImageRef GetSharedImage(const std::string& name, const std::string& variant, bool* created,
                                          bool allowTriReps) = 0;
};

extern IParticleApp* gParticleApp;

} // namespace Gliv
