/*
 * Builds the digging goal's particle effects by id. Glitter and LineHit are templates whose
 * colours, width and particle count come from BuildDigEffect, while the gold trail is delegated to
 * CollectGoldSparkle. IsDigEffect has to be asked first, since BuildDigEffect does not report an
 * id it doesn't know.
 */
#include "tools/media/MediaDigParticles.h"

#include "tools/media/MediaParticleBuilder.h"
#include "tools/media/MediaSparkleParticles.h"

namespace Gliv::Media {

namespace {

// Twinkles that come and go over a tile: gold in warm colours, diamonds in
// cold ones. The game moves the emitter with its tile.
void Glitter(PIEffect& effect, unsigned mid, unsigned end)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    PIEmitter& emitter = b.AddEmitterType("glitter");
    PIParticleDef& glint = b.AddParticleType(emitter, "glint", twinkle);
    // The particles do not move; each one grows from a tenth to full size at 40 percent of its
    // life and shrinks to nothing, which reads as a twinkle.
    SetValues(glint, {.number = 4.0f, .life = 0.7f, .lifeVar = 0.3f, .size = 0.7f, .sizeVar = 0.4f,
                      .sizeOverLife = Keys({{0.0f, 0.1f}, {0.4f, 1.0f}, {1.0f, 0.0f}}), .velocity = 0.0f});
    glint.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {mid, 0.5f}, {end, 1.0f}};
    PILayerDef& layer = b.AddLayer("glitter");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "tile", 0, 0.0, 0.0);
    instance.mShape = EmitterShape_Area;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(48.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(48.0f);
    b.Finish(128, 128, 60);
    // A buried tile can outlast the effect's 60 frames, so emission goes on after the end.
    effect.mEmitPastEnd = true;
}

// A sweep of light along a row of the board, wider and brighter for a
// cleared board; the origin is the row's middle.
void LineHit(PIEffect& effect, float width, float number, unsigned color)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const int dot = b.AddTexture("dust", PaintCel(16, 16, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("burst");
    PIParticleDef& flash = b.AddParticleType(emitter, "flash", twinkle);
    SetValues(flash, {.number = number, .life = 0.8f, .lifeVar = 0.3f, .size = 1.4f, .sizeVar = 0.6f,
                      .sizeOverLife = Keys({{0.0f, 0.3f}, {0.3f, 1.0f}, {1.0f, 0.0f}}), .velocity = 60.0f,
                      .velocityVar = 40.0f, .emissionAngle = 270.0f, .emissionRange = 80.0f});
    flash.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {color, 0.5f}};
    PIParticleDef& dust = b.AddParticleType(emitter, "dust", dot);
    // Twice as many dust particles as flashes, thrown in all directions; the weight pulls them
    // down while they turn brown.
    SetValues(dust, {.number = number * 2, .life = 1.2f, .size = 0.7f, .velocity = 30.0f, .weight = 40.0f,
                     .emissionRange = 360.0f});
    dust.mColorKeys = {{color, 0.0f}, {0xFF604020u, 1.0f}};
    PILayerDef& layer = b.AddLayer("line");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "row", 0, 0.0, 0.0);
    instance.mShape = EmitterShape_Area;
    // The radius is half the extent, so a width of 1024 reaches 512 to either side of the origin.
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(width / 2);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(20.0f);
    b.Finish(static_cast<int>(width) + 64, 256, 50);
}

} // namespace

// Keep this list in step with BuildDigEffect: an id added here without a branch there falls into
// its final else.
bool IsDigEffect(const std::string& id)
{
    return id == "PIEFFECT_GOLD_BLING" || id == "PIEFFECT_DIAMOND_SPARKLES" ||
           id == "PIEFFECT_QUEST_DIG_COLLECT_GOLD_BASE" || id == "PIEFFECT_QUEST_DIG_DIG_LINE_HIT" ||
           id == "PIEFFECT_QUEST_DIG_DIG_LINE_HIT_MEGA";
}

// The last branch takes any id not matched above, so call this just for ids IsDigEffect accepts.
// The two line hits share the width of 1024 and differ in particle count, 40 against 90, and in
// colour.
void BuildDigEffect(const std::string& id, PIEffect& effect)
{
    if (id == "PIEFFECT_GOLD_BLING")
        Glitter(effect, 0xFFFFE070u, 0xFFE0A020u);
    else if (id == "PIEFFECT_DIAMOND_SPARKLES")
        Glitter(effect, 0xFFC0F0FFu, 0xFF80C0FFu);
    else if (id == "PIEFFECT_QUEST_DIG_COLLECT_GOLD_BASE")
        CollectGoldSparkle(effect);
    else if (id == "PIEFFECT_QUEST_DIG_DIG_LINE_HIT")
        LineHit(effect, 1024.0f, 40.0f, 0xFFFFD060u);
    else
        LineHit(effect, 1024.0f, 90.0f, 0xFFFFF0A0u);
}

} // namespace Gliv::Media
