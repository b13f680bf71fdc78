#pragma once

// Indices of the curve arrays of particle types, emitter instances, emitter
// types and forces. The file readers fill the arrays in this order, so every
// index keeps its place even where nothing reads it.

namespace Gliv {

enum ParticleValue {
    ParticleValue_Life = 0,
    ParticleValue_Number = 1,
    ParticleValue_SizeX = 2,
    ParticleValue_Velocity = 3,
    ParticleValue_Weight = 4,
    ParticleValue_Spin = 5,
    ParticleValue_MotionRand = 6,
    ParticleValue_Bounce = 7,
    ParticleValue_LifeVar = 8,
    ParticleValue_NumberVar = 9,
    ParticleValue_SizeXVar = 10,
    ParticleValue_VelocityVar = 11,
    ParticleValue_WeightVar = 12,
    ParticleValue_SpinVar = 13,
    ParticleValue_MotionRandVar = 14,
    ParticleValue_BounceVar = 15,
    ParticleValue_SizeXOverLife = 16,
    ParticleValue_VelocityOverLife = 17,
    ParticleValue_WeightOverLife = 18,
    ParticleValue_SpinOverLife = 19,
    ParticleValue_MotionRandOverLife = 20,
    ParticleValue_BounceOverLife = 21,
    ParticleValue_Visibility = 22,
    ParticleValue_EmissionAngle = 23,
    ParticleValue_EmissionRange = 24,
    ParticleValue_SizeY = 25,
    ParticleValue_SizeYVar = 26,
    ParticleValue_SizeYOverLife = 27,
    ParticleValue_Count = 28,
};

// Factors over the effect's frames unless said otherwise.
enum EmitterInstanceValue {
    EmitterInstanceValue_Life = 0,
    EmitterInstanceValue_Number = 1,
    EmitterInstanceValue_SizeX = 2,
    EmitterInstanceValue_Velocity = 3,
    EmitterInstanceValue_Weight = 4,
    EmitterInstanceValue_Spin = 5,
    EmitterInstanceValue_MotionRand = 6,
    EmitterInstanceValue_Bounce = 7,
    EmitterInstanceValue_Zoom = 8,
    EmitterInstanceValue_Visibility = 9,
    EmitterInstanceValue_TintStrength = 10,
    EmitterInstanceValue_EmissionAngle = 11,
    EmitterInstanceValue_EmissionRange = 12,
    // On where the last key at or before the frame is above 0.99.
    EmitterInstanceValue_Active = 13,
    // Degrees.
    EmitterInstanceValue_Angle = 14,
    EmitterInstanceValue_XRadius = 15,
    EmitterInstanceValue_YRadius = 16,
    EmitterInstanceValue_SizeY = 17,
    EmitterInstanceValue_Unused18 = 18,
    EmitterInstanceValue_Count = 19,
};

// 0-7 and 23-32 describe the type's sub-emitters as particles, 8-22 are
// factors on the particles it emits, 33-41 are read over a sub-emitter's life.
enum EmitterValue {
    EmitterValue_SubEmitterLife = 0,
    EmitterValue_SubEmitterNumber = 1,
    EmitterValue_SubEmitterVelocity = 2,
    EmitterValue_SubEmitterWeight = 3,
    EmitterValue_SubEmitterSpin = 4,
    EmitterValue_SubEmitterMotionRand = 5,
    EmitterValue_SubEmitterBounce = 6,
    EmitterValue_Unused7 = 7,
    EmitterValue_Life = 8,
    EmitterValue_Number = 9,
    EmitterValue_SizeX = 10,
    EmitterValue_SizeY = 11,
    EmitterValue_Velocity = 12,
    EmitterValue_Weight = 13,
    EmitterValue_Spin = 14,
    EmitterValue_MotionRand = 15,
    EmitterValue_Bounce = 16,
    EmitterValue_Zoom = 17,
    EmitterValue_Visibility = 18,
    EmitterValue_Unused19 = 19,
    EmitterValue_TintStrength = 20,
    EmitterValue_EmissionAngle = 21,
    EmitterValue_EmissionRange = 22,
    EmitterValue_SubEmitterLifeVar = 23,
    EmitterValue_Unused24 = 24,
    EmitterValue_SubEmitterSizeVar = 25,
    EmitterValue_Unused26 = 26,
    EmitterValue_SubEmitterVelocityVar = 27,
    EmitterValue_SubEmitterWeightVar = 28,
    EmitterValue_SubEmitterSpinVar = 29,
    EmitterValue_SubEmitterMotionRandVar = 30,
    EmitterValue_SubEmitterBounceVar = 31,
    EmitterValue_SubEmitterZoomVar = 32,
    EmitterValue_NumberOverLife = 33,
    EmitterValue_SizeOverLife = 34,
    EmitterValue_Unused35 = 35,
    EmitterValue_VelocityOverLife = 36,
    EmitterValue_WeightOverLife = 37,
    EmitterValue_SpinOverLife = 38,
    EmitterValue_MotionRandOverLife = 39,
    EmitterValue_BounceOverLife = 40,
    EmitterValue_ZoomOverLife = 41,
    EmitterValue_Count = 42,
};

enum ForceValue {
    ForceValue_Strength = 0,
    // Degrees.
    ForceValue_Direction = 1,
    ForceValue_Active = 2,
    // Degrees; turns the force's area.
    ForceValue_Angle = 3,
    ForceValue_Width = 4,
    ForceValue_Height = 5,
    ForceValue_Count = 6,
};

} // namespace Gliv
