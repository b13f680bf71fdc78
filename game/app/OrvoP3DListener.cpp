/*
 * Turns the texture names stored in a mesh into shared images, trying a resolution folder and then
 * a fixed one, and adjusts the device image that results.
 */
#include "game/app/OrvoP3DListener.h"

#include "foundation/PathUtils.h"
#include "foundation/StrFormat.h"
#include "game/app/OrvoApp.h"
#include "graphics/DeviceImage.h"

namespace Gliv {

namespace {

// Textures are drawn with the device's plain filtering.
constexpr uint32_t kMeshTextureFlags = 8;

} // namespace

SharedImageRef OrvoP3DListener::MeshLoadTex(Mesh*, const std::string&, const std::string&, const std::string&,
                                            const std::string& fileName) {
    // Only the file name is kept, so folders written in the model do not matter.
    const std::string name = GetFileName(fileName, false);
    const int artRes = gOrvoApp ? gOrvoApp->mArtRes : 600;
    SharedImageRef image = gAppBase->GetSharedImage(StrFormat("images\\%d\\tex\\%s", artRes, name.c_str()), "",
                                                    nullptr, true);
    if (!image.GetDeviceImage())
        image = gAppBase->GetSharedImage(StrFormat("images\\NonResize\\tex\\%s", name.c_str()), "", nullptr, true);
    if (DeviceImage* device = image.GetDeviceImage()) {
        // A texture whose name contains nebula1 keeps the flags it was loaded with.
        if (name.find("nebula1") == std::string::npos)
            device->mFlags = kMeshTextureFlags;
        device->mWantPurge = true;
    }
    return image;
}

} // namespace Gliv
