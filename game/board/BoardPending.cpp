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

Board::Board() { Unbuilt("Board"); }
Board::~Board() {}
Piece::Piece(Board* board) : mBoard(board) { Unbuilt("Piece"); }
Piece::Piece(Board* board, int) : mBoard(board) { Unbuilt("Piece"); }
Piece::~Piece() {}
float GetGemOutlineRadius(float, int, int) { Unbuilt("GetGemOutlineRadius"); }
void Board::Update() { Unbuilt("Update"); }
void Board::KeyChar(wchar_t ch) { Unbuilt("KeyChar"); }
void Board::KeyDown(KeyCode key) { Unbuilt("KeyDown"); }
void Board::MouseDown(int x, int y, int button, int clickCount) { Unbuilt("MouseDown"); }
void Board::MouseUp(int x, int y) { Unbuilt("MouseUp"); }
void Board::MouseDrag(int x, int y) { Unbuilt("MouseDrag"); }
float Board::GetEffectsPauseFade() { Unbuilt("GetEffectsPauseFade"); }
bool Board::GetEffectsPiece(int pieceId, float& screenX, float& screenY, float& alpha) { Unbuilt("GetEffectsPiece"); }
bool Board::IsGameOverSlideDone() { Unbuilt("IsGameOverSlideDone"); }
float Board::GetHudSlideOffset() { Unbuilt("GetHudSlideOffset"); }
EffectsManager* Board::GetPostEffectsManager() { Unbuilt("GetPostEffectsManager"); }
bool Board::IsLevelTransitionRunning() { Unbuilt("IsLevelTransitionRunning"); }
bool Board::IsBoardExiting() { Unbuilt("IsBoardExiting"); }
void Board::GetEffectsDistortionQuads(std::vector<EffectsDistortionQuad>& quads) { Unbuilt("GetEffectsDistortionQuads"); }
int Board::GetEffectsScoreMultiplier() { Unbuilt("GetEffectsScoreMultiplier"); }
float Board::GetEffectsPointMultiplier() { Unbuilt("GetEffectsPointMultiplier"); }
float Board::GetEffectsPieceAlpha() { Unbuilt("GetEffectsPieceAlpha"); }
float Board::GetEffectsBoardAlpha() { Unbuilt("GetEffectsBoardAlpha"); }
float Board::GetEffectsGameOverSlide() { Unbuilt("GetEffectsGameOverSlide"); }
bool Board::GetEffectsPieceLook(int pieceId, int& color, float& overlayAmount) { Unbuilt("GetEffectsPieceLook"); }
bool Board::IsLevelUpPending() { Unbuilt("IsLevelUpPending"); }
bool Board::RecordReplayEvent(int kind) { Unbuilt("RecordReplayEvent"); }
void Board::Reset() { Unbuilt("Reset"); }
TRect<int> Board::GetLevelBarRect() { Unbuilt("GetLevelBarRect"); }
TRect<int> Board::GetCountdownBarRect() { Unbuilt("GetCountdownBarRect"); }
std::string Board::GetSavedGameName() { Unbuilt("GetSavedGameName"); }
std::string Board::GetMusicName() { Unbuilt("GetMusicName"); }
bool Board::AcceptFirstFill() { Unbuilt("AcceptFirstFill"); }
bool Board::WantSpeedBonus() { Unbuilt("WantSpeedBonus"); }
bool Board::WantSpecialGemCreation() { Unbuilt("WantSpecialGemCreation"); }
bool Board::WantStarGems() { Unbuilt("WantStarGems"); }
bool Board::LegacyFlag() { Unbuilt("LegacyFlag"); }
bool Board::WantLargeFlameBlast() { Unbuilt("WantLargeFlameBlast"); }
bool Board::WantFreeSwaps() { Unbuilt("WantFreeSwaps"); }
bool Board::CanPlay() { Unbuilt("CanPlay"); }
bool Board::WantsBackground() { Unbuilt("WantsBackground"); }
bool Board::WantsLevelBasedBackground() { Unbuilt("WantsLevelBasedBackground"); }
bool Board::IsClockStopped() { Unbuilt("IsClockStopped"); }
bool Board::CanPiecesFall() { Unbuilt("CanPiecesFall"); }
bool Board::IsRealTimeActive() { Unbuilt("IsRealTimeActive"); }
int Board::GetTimeLimit() { Unbuilt("GetTimeLimit"); }
int Board::GetBoardCenterX() { Unbuilt("GetBoardCenterX"); }
int Board::GetHintDelay() { Unbuilt("GetHintDelay"); }
bool Board::IsTimedMode() { Unbuilt("IsTimedMode"); }
bool Board::WantHypermixerEdgeCheck() { Unbuilt("WantHypermixerEdgeCheck"); }
bool Board::WantHypermixerBottomCheck() { Unbuilt("WantHypermixerBottomCheck"); }
bool Board::WantAnnihilatorReplacement() { Unbuilt("WantAnnihilatorReplacement"); }
bool Board::WantsReplays() { Unbuilt("WantsReplays"); }
bool Board::WantReplayRecording() { Unbuilt("WantReplayRecording"); }
bool Board::WantGentleEffects() { Unbuilt("WantGentleEffects"); }
bool Board::WantsTutorialReplays() { Unbuilt("WantsTutorialReplays"); }
int Board::GetGemsPopupThreshold() { Unbuilt("GetGemsPopupThreshold"); }
int Board::GetMinComplementLevel() { Unbuilt("GetMinComplementLevel"); }
float Board::GetFallSpeedFactor() { Unbuilt("GetFallSpeedFactor"); }
float Board::GetSwapSpeedFactor() { Unbuilt("GetSwapSpeedFactor"); }
float Board::GetMatchSpeedFactor() { Unbuilt("GetMatchSpeedFactor"); }
float Board::GetGameSpeed() { Unbuilt("GetGameSpeed"); }
float Board::GetBaseSpeed() { Unbuilt("GetBaseSpeed"); }
float Board::GetPointMultiplier() { Unbuilt("GetPointMultiplier"); }
float Board::GetRankPointMultiplier() { Unbuilt("GetRankPointMultiplier"); }
std::wstring Board::GetHudModeText() { Unbuilt("GetHudModeText"); }
int Board::GetBottomWidgetOffset() { Unbuilt("GetBottomWidgetOffset"); }
bool Board::WantColorSequence() { Unbuilt("WantColorSequence"); }
int Board::GetHudModeValue() { Unbuilt("GetHudModeValue"); }
bool Board::WantHypermixers() { Unbuilt("WantHypermixers"); }
bool Board::WantMatchPulse() { Unbuilt("WantMatchPulse"); }
bool Board::WantDrawTimer() { Unbuilt("WantDrawTimer"); }
bool Board::WantTutorial(int n) { Unbuilt("WantTutorial"); }
bool Board::WantAutoload() { Unbuilt("WantAutoload"); }
void Board::HypermixerDropped() { Unbuilt("HypermixerDropped"); }
int Board::GetHyperspaceTransType() { Unbuilt("GetHyperspaceTransType"); }
void Board::BoardSettled() { Unbuilt("BoardSettled"); }
void Board::DialogClosed(int dialogId) { Unbuilt("DialogClosed"); }
void Board::DestroyPiece(Piece* piece, bool count) { Unbuilt("DestroyPiece"); }
void Board::PieceDestroyed(Piece* piece) { Unbuilt("PieceDestroyed"); }
void Board::NewHyperMixer(Piece* piece) { Unbuilt("NewHyperMixer"); }
void Board::AddClockTicks() { Unbuilt("AddClockTicks"); }
void Board::ResetClock() { Unbuilt("ResetClock"); }
void Board::AddLevelStats() { Unbuilt("AddLevelStats"); }
int Board::GetLevelPointsTarget() { Unbuilt("GetLevelPointsTarget"); }
int Board::GetLevelPoints() { Unbuilt("GetLevelPoints"); }
void Board::LevelUp() { Unbuilt("LevelUp"); }
std::wstring& Board::GetTitle() { Unbuilt("GetTitle"); }
void Board::CheckBadges() { Unbuilt("CheckBadges"); }
void Board::DoTimeBombExplosion(Piece* piece) { Unbuilt("DoTimeBombExplosion"); }
void Board::IncrementCascade(Piece* piece) { Unbuilt("IncrementCascade"); }
void Board::MakeFlameGem(Piece* piece, bool fromMatch) { Unbuilt("MakeFlameGem"); }
void Board::MakeHypercube(Piece* piece, bool fromMatch) { Unbuilt("MakeHypercube"); }
void Board::MakeStarGem(Piece* piece, bool fromMatch) { Unbuilt("MakeStarGem"); }
bool Board::IsHypermixerPiece(Piece* piece) { Unbuilt("IsHypermixerPiece"); }
int Board::GetBoardX() { Unbuilt("GetBoardX"); }
int Board::GetBoardY() { Unbuilt("GetBoardY"); }
float Board::GetBoardAlpha() { Unbuilt("GetBoardAlpha"); }
float Board::GetHudAlpha() { Unbuilt("GetHudAlpha"); }
float Board::GetPieceAlpha() { Unbuilt("GetPieceAlpha"); }
void Board::RemovePiece(Piece* piece) { Unbuilt("RemovePiece"); }
void Board::UnregisterPieceId(int id) { Unbuilt("UnregisterPieceId"); }
bool Board::FindSets() { Unbuilt("FindSets"); }
void Board::DoHypercube(Piece* hypercube, int color) { Unbuilt("DoHypercube"); }
void Board::StartHypercube(Piece* hypercube, Piece* other) { Unbuilt("StartHypercube"); }
void Board::UpdateMode() { Unbuilt("UpdateMode"); }
bool Board::WantSpecialDrop(std::vector<Piece*>& newPieces) { Unbuilt("WantSpecialDrop"); }
bool Board::DropSpecialPieces(std::vector<Piece*>& newPieces) { Unbuilt("DropSpecialPieces"); }
bool Board::WantMoveOnFill(std::vector<Piece*>& newPieces, int tries) { Unbuilt("WantMoveOnFill"); }
bool Board::IsFillAcceptable(std::vector<Piece*>& newPieces) { Unbuilt("IsFillAcceptable"); }
bool Board::IsReadyForGameOver() { Unbuilt("IsReadyForGameOver"); }
int Board::GetTicksLeft() { Unbuilt("GetTicksLeft"); }
float Board::GetLevelPct() { Unbuilt("GetLevelPct"); }
void Board::UpdateCountdown() { Unbuilt("UpdateCountdown"); }
int Board::GetFillMoveTries() { Unbuilt("GetFillMoveTries"); }
void Board::SwapSucceeded(SwapData& swap) { Unbuilt("SwapSucceeded"); }
void Board::SwapFailed(SwapData& swap) { Unbuilt("SwapFailed"); }
bool Board::CanSwap(Piece* piece, int row, int col) { Unbuilt("CanSwap"); }
bool Board::QueueSwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) { Unbuilt("QueueSwap"); }
bool Board::TrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) { Unbuilt("TrySwap"); }
void Board::PieceDestroyedInSwap(Piece* piece) { Unbuilt("PieceDestroyedInSwap"); }
void Board::CelDestroyedBySpecial(int col, int row) { Unbuilt("CelDestroyedBySpecial"); }
void Board::ExplodeAt(int x, int y) { Unbuilt("ExplodeAt"); }
bool Board::HasSets() { Unbuilt("HasSets"); }
bool Board::TriggerSpecial(Piece* gem, Piece* source) { Unbuilt("TriggerSpecial"); }
int Board::ProcessSets(bool fromSwap, Piece* swapA, Piece* swapB) { Unbuilt("ProcessSets"); }
void Board::ShowHint(bool force) { Unbuilt("ShowHint"); }
void Board::FillInBlanks(bool allowCascades) { Unbuilt("FillInBlanks"); }
void Board::SpecialPiecesDropped(bool dropped) { Unbuilt("SpecialPiecesDropped"); }
bool Board::LegacySwapQuery(int runLength, Piece* gem, std::vector<Piece*>& matched) { Unbuilt("LegacySwapQuery"); }
void Board::EndMatchChain() { Unbuilt("EndMatchChain"); }
bool Board::IsGameInProgress() { Unbuilt("IsGameInProgress"); }
void Board::CheckCountPopups() { Unbuilt("CheckCountPopups"); }
int Board::GetMoveComplementScore(MoveData& move) { Unbuilt("GetMoveComplementScore"); }
void Board::SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& matched, bool fromSwap) { Unbuilt("SetsMatched"); }
void Board::DecrementCounter(Piece* piece, bool fromMove) { Unbuilt("DecrementCounter"); }
void Board::QueueTutorial(int n) { Unbuilt("QueueTutorial"); }
void Board::UpdateFalling() { Unbuilt("UpdateFalling"); }
void Board::CheckTimeUp() { Unbuilt("CheckTimeUp"); }
void Board::CheckLevelUp() { Unbuilt("CheckLevelUp"); }
bool Board::IsTimeRunningOut() { Unbuilt("IsTimeRunningOut"); }
float Board::GetSpeedBonusRate() { Unbuilt("GetSpeedBonusRate"); }
bool Board::WantLevelBar() { Unbuilt("WantLevelBar"); }
bool Board::WantCountdownBar() { Unbuilt("WantCountdownBar"); }
int Board::GetTutorialSeed() { Unbuilt("GetTutorialSeed"); }
void Board::UpdateDisplayedScore() { Unbuilt("UpdateDisplayedScore"); }
void Board::UpdateGame() { Unbuilt("UpdateGame"); }
void Board::GameOverExit() { Unbuilt("GameOverExit"); }
void Board::DoUpdate() { Unbuilt("DoUpdate"); }
void Board::ButtonDepress(int id) { Unbuilt("ButtonDepress"); }
void Board::SliderVal(int id, double value) { Unbuilt("SliderVal"); }
void Board::DialogButtonDepress(int dialogId, int buttonId) { Unbuilt("DialogButtonDepress"); }
int Board::GetColAt(int x) const { Unbuilt("GetColAt"); }
int Board::GetRowAt(int y) const { Unbuilt("GetRowAt"); }
Piece* Board::GetPieceAt(int row, int col) { Unbuilt("GetPieceAt"); }
Piece* Board::GetPieceAtPoint(int x, int y) { Unbuilt("GetPieceAtPoint"); }
Piece* Board::GetPieceById(int id) { Unbuilt("GetPieceById"); }
Piece* Board::GetSelectedPiece() { Unbuilt("GetSelectedPiece"); }
bool Board::IsPieceSwapping(Piece* piece) { Unbuilt("IsPieceSwapping"); }
int Board::UpdatePieceMoveId(Piece* piece, int moveId) { Unbuilt("UpdatePieceMoveId"); }
int Board::GetPanForPiece(Piece* piece) { Unbuilt("GetPanForPiece"); }
bool Board::IsPieceStill(Piece* piece) { Unbuilt("IsPieceStill"); }
bool Board::IsPieceMovable(Piece* piece) { Unbuilt("IsPieceMovable"); }
Piece* Board::CreatePiece(int row, int col) { Unbuilt("CreatePiece"); }
int Board::GetMaxMoveStat(int n) { Unbuilt("GetMaxMoveStat"); }
void Board::RegisterPieceId(int id, Piece* piece) { Unbuilt("RegisterPieceId"); }
bool Board::IsBoardStill() { Unbuilt("IsBoardStill"); }
bool Board::FindMove(int* move, int start, int rows, int cols, Piece* through, bool specialOnly) { Unbuilt("FindMove"); }
std::vector<int> Board::GetNewGemColors() { Unbuilt("GetNewGemColors"); }
void Board::UpdateSwaps() { Unbuilt("UpdateSwaps"); }
void Board::StartMove(Piece* piece, int row, int col) { Unbuilt("StartMove"); }
void Board::RetireFinishedMoves() { Unbuilt("RetireFinishedMoves"); }
void Board::AddStat(int stat, int amount, int moveId, bool profile) { Unbuilt("AddStat"); }
void Piece::Init(int id) { Unbuilt("Piece::Init"); }
bool Piece::SetFlag(int n, bool on) { Unbuilt("Piece::SetFlag"); }
void Piece::BindEffect(Effect* effect) { Unbuilt("Piece::BindEffect"); }
void Piece::ClearBoundEffects() { Unbuilt("Piece::ClearBoundEffects"); }
void Piece::PruneBoundEffects() { Unbuilt("Piece::PruneBoundEffects"); }
float Piece::GetScreenX() { Unbuilt("Piece::GetScreenX"); }
float Piece::GetScreenY() { Unbuilt("Piece::GetScreenY"); }
int Piece::FindColFromX() { Unbuilt("Piece::FindColFromX"); }
int Piece::FindRowFromY() { Unbuilt("Piece::FindRowFromY"); }
int Piece::GetSpinFrame() const { Unbuilt("Piece::GetSpinFrame"); }
float Piece::GetOutlineRadius(float angle) const { Unbuilt("Piece::GetOutlineRadius"); }
void Piece::RenderCounterImages() { Unbuilt("Piece::RenderCounterImages"); }
void Piece::Update() { Unbuilt("Piece::Update"); }

} // namespace Gliv
