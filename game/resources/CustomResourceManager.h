#pragma once

// The game's resource manager: images and fonts load from the art folder of
// the running art height, named by their records' "path" attributes.

#include "resources/ResourceManager.h"

#include <string>

namespace Gliv {

class CustomResourceManager : public ResourceManager {
public:
    explicit CustomResourceManager(IResourceApp* app);

    bool DoLoadImage(ImageRes* res) override;
    bool DoLoadFont(FontRes* res) override;

private:
    // Points the record at "<folder>\<manifest art height>\<path attribute>";
    // the base loader moves that folder to the running art height, so the
    // records that keep their big art ("2dbig") keep working.
    void RewriteArtPath(BaseRes* res, const char* folder) const;
    bool LoadBlankImage(ImageRes* res);
};

} // namespace Gliv
