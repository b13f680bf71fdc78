#include "game/app/QuestTempleMesh.h"

#include "game/app/OrvoApp.h"
#include "game/app/OrvoP3DListener.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/Mesh.h"

#include <algorithm>

namespace Gliv {

// The hall's floor is its ground: a ray that meets it has passed everything
// that stands on it, so it hides no other piece. Laid last, only the floor's
// seen pixels pass the depth test; laid first, as the model lists it, the
// columns and the dais are then laid over much of it.
bool LoadQuestTempleMesh(OrvoApp& app) {
    Mesh* hall = app.mGraphicsDriver != nullptr
                     ? app.mGraphicsDriver->LoadMesh("questtemple.p3d", app.mQuestTempleListener)
                     : nullptr;
    app.mQuestTempleMesh = hall;
    if (hall == nullptr)
        return false;
    std::stable_partition(hall->mPieces.begin(), hall->mPieces.end(),
                          [](const auto& piece) { return piece->mSetName != kQuestHallFloor; });
    return true;
}

} // namespace Gliv
