#pragma once

// The quest map's hall model, loaded as the map lays it.

namespace Gliv {

class OrvoApp;

// The hall model's floor piece.
inline constexpr const char* kQuestHallFloor = "floor";

// Loads the hall into the application's mQuestTempleMesh, its floor piece
// after the others; false when it cannot be read.
bool LoadQuestTempleMesh(OrvoApp& app);

} // namespace Gliv
