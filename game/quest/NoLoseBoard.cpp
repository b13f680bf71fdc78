/*
 * Defines the defaulted constructor and destructor; all behaviour is inherited from QuestBoard.
 */
#include "game/quest/NoLoseBoard.h"

namespace Gliv {

NoLoseBoard::NoLoseBoard() = default;
NoLoseBoard::~NoLoseBoard() = default;

} // namespace Gliv
