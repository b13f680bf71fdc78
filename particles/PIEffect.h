#pragma once

// One running particle effect: a share of the loaded definition plus the
// state of this copy (layers, emitter instances, particle pools, its own
// random generator and the frame counter). Effects run in effect frames: each
// update adds frame rate x speed / 100 frames, and particles age by
// speed / 100 per update. Every random number comes from mRandom, and the
// order of the draws is part of the behaviour.

#include "particles/IParticleApp.h"
#include "particles/PILayer.h"
#include "particles/ParticlePool.h"

#include "foundation/Buffer.h"
#include "foundation/Color.h"
#include "foundation/GlivMatrix.h"
#include "foundation/MersenneTwister.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Gliv {

class DataFile;
class Graphics;
class Image;
class PIDefinition;
struct PIEmitter;
struct PIParticleDef;
struct PITexture;

class PIEffect {
public:
    // Registers with the application's set of live effects.
    PIEffect();
    // Shares the source's definition and copies its settings; the running
    // state starts afresh (see Duplicate).
    PIEffect(const PIEffect& other);
    PIEffect& operator=(const PIEffect&) = delete;
    // Unregisters, returns every record to the pools and drops the share.
    virtual ~PIEffect();

    // The image for a texture or mask file name stored in an effect file,
    // resolved against the folder of mFileName. The label is the texture name
    // or the mask label; the default does not use it.
    virtual SharedImageRef LoadImageHook(const std::string& label, const std::string& fileName);
    // Called with every texture image once it is in place.
    virtual void TextureLoadedHook(Image* image);
    // Writes an image beside the compact file being written and returns the
    // name to store for it. bordered points to a texture's bordered flag and
    // is null for a mask.
    virtual std::string WriteImageHook(const std::string& name, int index, Image* image, bool* bordered);

    // Reads an effect file: the compact form when the lower-cased name holds
    // ".ppf", the tagged form otherwise. Later errors never replace the first;
    // true when none was met. This is what the resource loader calls.
    bool LoadEffect(const std::string& fileName);
    void ClearForLoad();
    // The note of an upper-cased key, or the default.
    std::string FindNote(const std::string& key, const std::string& defaultValue);
    // Writes the effect in the compact form; with state, the running state
    // at the start frame goes with it.
    bool SaveCompact(const std::string& path, bool withState);

    // The running state: the full form names the file and carries the
    // generator and transforms; the header-less form only the frame and the
    // live records. Records start on a whole byte of the buffer.
    bool SaveState(Buffer& buffer, bool headerLess);
    bool LoadState(Buffer& buffer, bool headerLess);

    // Returns the area drawn, in pixels scaled by mDrawTransform.
    int Draw(Graphics* g);
    void DrawLayer(Graphics* g, PILayer* layer);
    void DrawParticleChain(Graphics* g, PILayer* layer, PIEmitterInstance* instance, PIParticleChain* chain,
                           bool darkPass);

    // A new copy the caller owns: the definition is shared, layers and
    // emitter instances start with default settings (the file's emitter tints
    // are kept), and no particle is alive.
    PIEffect* Duplicate();
    // Drops this effect's share of mDef, freeing the definition with the last
    // share; mDef is null afterwards.
    void ReleaseDef();
    // mLayers afresh from the definition. With a source, each emitter
    // instance takes the tint and the sub-emitter counter count of the
    // source's instance at the same place.
    void BuildLayers(const PIEffect* source);

    // One application update. Does nothing once an error is stored.
    void Update();
    bool IsDone() const;
    // Something is still to come or alive in a visible layer.
    bool IsActive();
    // Every particle back to the pools; the timeline restarts at frame 0 and
    // the next update reseeds the generator.
    void ResetAnim();
    PILayer* GetLayer(int index);
    // The first layer for an empty name, else the first whose name matches
    // ignoring ASCII case.
    PILayer* GetLayer(const std::string& name);
    // Keeps the first error; always false.
    bool Fail(const std::string& text);

    // Draws from mRandom: [0, 1) and [-1, 1) in steps of 1e-7, a sign, and
    // products of two draws.
    float Rand01();
    float RandPM1();
    float RandSign();
    float RandProduct01();
    float RandProductPM1();

    TPoint<double> GetEmitterPos(PIEmitterInstance* instance, bool transformed);
    // A point on the instance's shape for a particle; angle (may be null)
    // grows by the emission direction there; reject (may be null) is set when
    // the emission mask refuses the point.
    TPoint<double> GetSpawnPoint(PIEmitterInstance* instance, PIParticle* particle, float* angle, bool* reject);
    // Emits what is owed for this step. type is null when chain holds
    // sub-emitters; parent is the sub-emitter whose particles these are.
    void SpawnParticles(PILayer* layer, PIEmitter* emitter, PIEmitterInstance* instance, PIParticleDef* type,
                        PIParticleDefInstance* counters, PIParticleChain* chain, PISubEmitter* parent);
    // Ages, moves and removes the records of a chain for one step.
    void UpdateParticleChain(PILayer* layer, PIEmitterInstance* instance, PIParticleChain* chain);
    void ComputeParticleTransform(PILayer* layer, PIEmitterInstance* instance, PIEmitter* emitter,
                                  PIParticleDef* type, PIParticleChain* chain, PIParticle* particle);

    // Texture images as the file readers hand them over. A tagged-form cel:
    // width x height pixels, one alpha byte each (eightBit) or one
    // little-endian ARGB word with red and blue exchanged; celNumber counts
    // the cels of the whole file.
    void AddCelImage(PITexture* texture, int celNumber, int width, int height, bool eightBit,
                     const unsigned char* pixels, size_t byteCount);
    // A compact-form texture: all cels in one image of rows rows.
    void LoadTextureSheet(PITexture* texture, const std::string& imageFileName, int rows);
    // A mask that cannot be loaded leaves the instance without one.
    void LoadMask(PIEmitterInstance* instance, const std::string& label, const std::string& fileName);
    // Refuses (through Fail) textures without cels and particle types that
    // name no texture; the readers call it once the definition is complete.
    bool CheckTextures();

    std::uint32_t mChecksum = 0;
    bool mIsPPF = false;
    bool mPadCels = true;
    int mVersion = 0;
    std::string mFileName;
    std::string mWritePath;
    MersenneTwister mRandom;
    // A header-less saved state, applied by the first update.
    Buffer mStateBuffer;
    std::string mNotesText;
    std::vector<std::string> mClassNames;
    int mWidth = 0;
    int mHeight = 0;
    Color mBackgroundColor = Color::Black;
    int mFrameRate = 0;
    int mStartFrame = 0;
    int mEndFrame = 0;
    // Keys upper-cased.
    std::map<std::string, std::string> mNotes;
    PIDefinition* mDef = nullptr;
    std::vector<PILayer> mLayers;
    std::string mError;
    bool mLoaded = false;
    // Not reset by a restart.
    int mUpdateCount = 0;
    float mFrame = 0.0f;
    // The last step moved to another whole frame.
    bool mFrameChanged = false;
    ParticlePool mParticlePool;
    ParticlePool mSubEmitterPool;
    int mParticleCount = 0;
    int mEmitterCount = 0;
    int mDrawnArea = 0;
    float mSpeed = 1.0f;
    Color mTint = Color::White;
    bool mDebugDraw = false;
    bool mEmitPastEnd = false;
    std::vector<int> mSeeds;
    bool mReseedPending = true;
    GlivMatrix3 mDrawTransform{true};
    // One chain's draws, kept between frames so that drawing allocates nothing.
    struct ParticleDraw {
        Image* mImage;
        TRect<int> mSrc;
        Color mColor;
        int mDrawMode;
        GlivMatrix3 mMatrix;
    };
    std::vector<ParticleDraw> mChainDraws;
    GlivMatrix3 mEmitterTransform{true};

private:
    friend class PIEffectReader;
    friend class PIEffectWriter;
    friend class PIStateReader;
    friend class PIStateWriter;

    void RegisterEffect();
    void UnregisterEffect();
    void RunStep(bool firstStepAtZero);
    void UpdateLayerGeometry(PILayerDef& layerDef);
    void UpdateInstance(PILayer& layer, PIEmitterInstance& instance);
    PIEmitter* GetEmitterType(int index) const;
    PITexture* GetTexture(int index) const;
    PIParticle* TakeParticle();
    PISubEmitter* TakeSubEmitter();
    void ReleaseParticle(PIParticle* particle);
    void ReleaseSubEmitter(PISubEmitter* subEmitter);
    void ReleaseChain(PIParticleChain& chain);
};

} // namespace Gliv
