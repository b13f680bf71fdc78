// Texture and mask images of an effect as the file readers hand them over.

#include "particles/PIEffect.h"

#include "particles/PIDefinition.h"

#include "foundation/PathUtils.h"
#include "foundation/StrFormat.h"
#include "graphics/MemoryImage.h"

namespace Gliv {

// Resolves the name against the folder of mFileName, so that field must be set before a load
// starts. With no application, or a name that fails the path check, the result is an empty
// reference: LoadTextureSheet tests for that and fails the load, while LoadMask stores what it
// gets.
SharedImageRef PIEffect::LoadImageHook([[maybe_unused]] const std::string& label, const std::string& fileName)
{
    // The name comes from the effect file: it may only reach below the
    // effect's own folder.
    if (!gParticleApp || !IsConfinedPath(fileName))
        return {};
    return gParticleApp->GetSharedImage(ResolvePath(fileName, GetFileDir(mFileName, true)), "", nullptr, true);
}

void PIEffect::TextureLoadedHook([[maybe_unused]] Image* image) {}

// Appends one cel to the texture's mCelImages. On an error it returns before the append, so the
// list can end up shorter than mCelCount.
void PIEffect::AddCelImage(PITexture* texture, int celNumber, int width, int height, bool eightBit,
                           const unsigned char* pixels, size_t byteCount)
{
    const size_t bytesPerPixel = eightBit ? 1 : 4;
    // Negative sizes are ruled out first because the unsigned casts would turn them into huge
    // numbers. For a 10 x 10 image with four bytes per pixel, 400 bytes give 100 pixels and pass,
    // while 399 give 99 and fail.
    if (width < 0 || height < 0 ||
        byteCount / bytesPerPixel < static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height)) {
        Fail("Cel image larger than its data");
        return;
    }
    if (!gParticleApp) {
        Fail("No application to hold the cel images");
        return;
    }
    // Effects that load the same file share these images by name.
    bool created = true;
    // The reader numbers cels through the whole file, not per texture, so cel 3 of "fx" is "!fx:3"
    // whichever texture owns it.
    SharedImageRef image =
        gParticleApp->GetSharedImage("!" + mFileName + ":" + StrFormat("%d", celNumber), "", &created, true);
    MemoryImage* memory = image.GetMemoryImage();
    if (!memory) {
        Fail("Unable to create cel image");
        return;
    }
    memory->Create(width, height);
    TextureLoadedHook(memory);

    std::uint32_t* bits = memory->GetBits();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        if (eightBit) {
            // The single byte becomes the alpha of a white pixel: 0x80 is stored as 0x80FFFFFF.
            bits[i] = 0x00FFFFFFu + (static_cast<std::uint32_t>(pixels[i]) << 24);
        } else {
            const unsigned char* b = pixels + 4 * i;
            // Bytes 11 22 33 44 (hex) make v = 0x44332211, which is stored as 0x44112233; alpha
            // and green keep their places.
            const std::uint32_t v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                    (static_cast<std::uint32_t>(b[2]) << 16) |
                                    (static_cast<std::uint32_t>(b[3]) << 24);
            // Stored with red and blue exchanged.
            bits[i] = (v & 0xFF00FF00u) + ((v & 0xFFu) << 16) + ((v >> 16) & 0xFFu);
        }
    }
    if (created)
        memory->BitsChanged();
    texture->mCelImages.push_back(image);
}

void PIEffect::LoadTextureSheet(PITexture* texture, const std::string& imageFileName, int rows)
{
    // mCelCount must be filled in before the call. The rows test stands before the division, so a
    // zero never divides, and the last test ensures at least one column.
    if (texture->mCelCount < 1 || rows < 1 || texture->mCelCount / rows < 1) {
        Fail("Texture without a cel grid: " + texture->mName);
        return;
    }
    texture->mSheet = LoadImageHook(texture->mName, imageFileName);
    if (!texture->mSheet.GetImage()) {
        Fail("Unable to load image: " + imageFileName);
        return;
    }
    Image* image = texture->mSheet.GetImage();
    // A sheet another effect already uses keeps the grid it has.
    if (image->mNumCols == 1 && image->mNumRows == 1) {
        // For example, 8 cels in 2 rows make 4 columns.
        image->mNumCols = texture->mCelCount / rows;
        image->mNumRows = rows;
    }
    TextureLoadedHook(image);
}

void PIEffect::LoadMask(PIEmitterInstance* instance, const std::string& label, const std::string& fileName)
{
    instance->mMask = LoadImageHook(label, fileName);
}

// LoadEffect runs this after the reader has dropped unused textures and emitter types, so an
// unused texture without cels does not fail the load. LoadEffect ignores the return value and
// judges by mError.
bool PIEffect::CheckTextures()
{
    if (!mDef)
        return true;
    for (const auto& texture : mDef->mTextures)
        if (texture->mCelCount < 1)
            return Fail("Texture without cels: " + texture->mName);
    for (const auto& emitter : mDef->mEmitters)
        for (const PIParticleDef& type : emitter->mParticleDefs)
            if (!GetTexture(type.mTextureIndex))
                return Fail("Particle type without a texture: " + type.mName);
    return true;
}

} // namespace Gliv
