// Link scaffold while the board is being written: every operation not yet
// written stops the program loudly. Each writer deletes the lines of the
// operations they write; the file goes when it is empty.

#include "game/board/Board.h"
#include "game/board/Piece.h"

#include <cstdio>
#include <cstdlib>

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace Gliv {

[[noreturn]] static void Unbuilt(const char* name) {
    std::fprintf(stderr, "board operation not written yet: %s\n", name);
    std::abort();
}

float GetGemOutlineRadius(float, int, int) { Unbuilt("GetGemOutlineRadius"); }
void Board::Update() { Unbuilt("Update"); }
void Board::KeyChar(wchar_t ch) { Unbuilt("KeyChar"); }
void Board::KeyDown(KeyCode key) { Unbuilt("KeyDown"); }
void Board::MouseDown(int x, int y, int button, int clickCount) { Unbuilt("MouseDown"); }
void Board::MouseUp(int x, int y) { Unbuilt("MouseUp"); }
void Board::MouseDrag(int x, int y) { Unbuilt("MouseDrag"); }
TRect<int> Board::GetLevelBarRect() { Unbuilt("GetLevelBarRect"); }
TRect<int> Board::GetCountdownBarRect() { Unbuilt("GetCountdownBarRect"); }
bool Board::CanPlay() { Unbuilt("CanPlay"); }
bool Board::IsClockStopped() { Unbuilt("IsClockStopped"); }
bool Board::CanPiecesFall() { Unbuilt("CanPiecesFall"); }
bool Board::IsRealTimeActive() { Unbuilt("IsRealTimeActive"); }
int Board::GetLevelPoints() { Unbuilt("GetLevelPoints"); }
void Board::CheckBadges() { Unbuilt("CheckBadges"); }
void Board::IncrementCascade(Piece* piece) { Unbuilt("IncrementCascade"); }
void Board::MakeFlameGem(Piece* piece, bool fromMatch) { Unbuilt("MakeFlameGem"); }
void Board::MakeHypercube(Piece* piece, bool fromMatch) { Unbuilt("MakeHypercube"); }
void Board::MakeStarGem(Piece* piece, bool fromMatch) { Unbuilt("MakeStarGem"); }
bool Board::FindSets() { Unbuilt("FindSets"); }
void Board::DoHypercube(Piece* hypercube, int color) { Unbuilt("DoHypercube"); }
void Board::StartHypercube(Piece* hypercube, Piece* other) { Unbuilt("StartHypercube"); }
void Board::UpdateCountdown() { Unbuilt("UpdateCountdown"); }
bool Board::CanSwap(Piece* piece, int row, int col) { Unbuilt("CanSwap"); }
bool Board::QueueSwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) { Unbuilt("QueueSwap"); }
bool Board::TrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) { Unbuilt("TrySwap"); }
bool Board::HasSets() { Unbuilt("HasSets"); }
bool Board::TriggerSpecial(Piece* gem, Piece* source) { Unbuilt("TriggerSpecial"); }
int Board::ProcessSets(bool fromSwap, Piece* swapA, Piece* swapB) { Unbuilt("ProcessSets"); }
void Board::ShowHint(bool force) { Unbuilt("ShowHint"); }
void Board::FillInBlanks(bool allowCascades) { Unbuilt("FillInBlanks"); }
void Board::SpecialPiecesDropped(bool dropped) { Unbuilt("SpecialPiecesDropped"); }
void Board::QueueTutorial(int n) { Unbuilt("QueueTutorial"); }
void Board::UpdateFalling() { Unbuilt("UpdateFalling"); }
void Board::CheckTimeUp() { Unbuilt("CheckTimeUp"); }
void Board::UpdateGame() { Unbuilt("UpdateGame"); }
void Board::GameOverExit() { Unbuilt("GameOverExit"); }
void Board::DoUpdate() { Unbuilt("DoUpdate"); }
void Board::ButtonDepress(int id) { Unbuilt("ButtonDepress"); }
void Board::DialogButtonDepress(int dialogId, int buttonId) { Unbuilt("DialogButtonDepress"); }
bool Board::FindMove(int* move, int start, int rows, int cols, Piece* through, bool specialOnly) { Unbuilt("FindMove"); }
std::vector<int> Board::GetNewGemColors() { Unbuilt("GetNewGemColors"); }
void Board::UpdateSwaps() { Unbuilt("UpdateSwaps"); }
void Board::StartMove(Piece* piece, int row, int col) { Unbuilt("StartMove"); }
void Board::RetireFinishedMoves() { Unbuilt("RetireFinishedMoves"); }
float Piece::GetOutlineRadius(float angle) const { Unbuilt("Piece::GetOutlineRadius"); }
void Piece::RenderCounterImages() { Unbuilt("Piece::RenderCounterImages"); }
void Piece::Update() { Unbuilt("Piece::Update"); }

} // namespace Gliv
