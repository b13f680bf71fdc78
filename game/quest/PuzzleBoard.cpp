#include "game/quest/PuzzleBoard.h"

#include "foundation/PathUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"

namespace Gliv {

PuzzleBoard::PuzzleBoard() = default;

PuzzleBoard::~PuzzleBoard() = default;

bool PuzzleBoard::ReadPositionFile(const std::wstring& name, Buffer* buffer) {
    // Positions are kept as plain bytes: each character's low byte.
    std::string narrow;
    for (wchar_t ch : name)
        narrow += static_cast<char>(ch & 0xff);
    const std::string path = name.empty() ? std::string() : GetResourcePath(narrow);
    if (path.empty()) {
        if (gOrvoApp != nullptr)
            gOrvoApp->LogEvent(L"PuzzleFileRefused \"%s\"", name.c_str());
        return false;
    }
    if (gOrvoApp == nullptr || !gOrvoApp->ReadBufferFromFile(path, buffer)) {
        if (gOrvoApp != nullptr)
            gOrvoApp->LogEvent(L"PuzzleFileUnreadable \"%s\"", name.c_str());
        return false;
    }
    return true;
}

void PuzzleBoard::NewGame() {
    Board::SetupBackground(false);
    Buffer position;
    ReadPositionFile(mParams["File"], &position);
    // An empty or damaged position is refused by the reader and the game
    // starts from whatever the board holds.
    LoadGameState(position, true);
    mLevelPoints = 0;
    mPoints = 0;
    QuestBoard::NewGame();
}

void PuzzleBoard::Update() {
    QuestBoard::Update();
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_MOVE_BOMB))
                return;
    ++mLevelPoints;
}

} // namespace Gliv
