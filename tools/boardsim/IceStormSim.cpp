/*
 * Turns changes on an ice board into notes by comparing two moments. TakeIceStormSnapshot copies
 * the watched values before a tick, and NoteIceStormTick sets the board against that copy
 * afterwards, so a state that lasts is told once, when it begins. WriteIceStormReport needs no
 * snapshot and writes the closing state. On a board of another class all three do nothing.
 */
#include "tools/boardsim/IceStormSim.h"

#include "game/modes/InfernoBoard.h"

#include <cstdio>

namespace Gliv::BoardSim {

namespace {

std::string At(int tick) { return "tick " + std::to_string(tick) + ": "; }

std::string Height(float height) {
    char text[16];
    // Two fixed decimals keep the text stable: 0.5 gives "0.50". Text over 15 characters is cut to
    // fit.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(height));
    return text;
}

} // namespace

bool TakeIceStormSnapshot(Board& board, IceStormSnapshot* snapshot) {
    auto* ice = dynamic_cast<InfernoBoard*>(&board);
    // The snapshot is left as it was when this answers false.
    if (ice == nullptr)
        return false;
    for (int i = 0; i < InfernoBoard::kColumnCount; ++i) {
        snapshot->mActive[i] = ice->mColumns[static_cast<size_t>(i)]->mActive;
        snapshot->mCrushing[i] = ice->mColumns[static_cast<size_t>(i)]->mCrushing;
    }
    snapshot->mLevel = ice->mLevel;
    snapshot->mMultiplier = ice->mPointMultiplier;
    snapshot->mComboCount = ice->mComboCount;
    snapshot->mReprieve = ice->mReprieve;
    snapshot->mDeath = ice->IsDeathStarted();
    return true;
}

void NoteIceStormTick(Board& board, const IceStormSnapshot& before, int tick, std::vector<std::string>* notes) {
    auto* ice = dynamic_cast<InfernoBoard*>(&board);
    if (ice == nullptr)
        return;
    for (int i = 0; i < InfernoBoard::kColumnCount; ++i) {
        const IceColumn& column = *ice->mColumns[static_cast<size_t>(i)];
        // Columns joined in a group share a leader, and only the leader speaks for them: if
        // columns 2 and 3 both have leader 2, one note names column 2.
        if (column.mLeader != i)
            continue;
        if (column.mActive && !before.mActive[i])
            notes->push_back(At(tick) + "column " + std::to_string(i) + " spawns, width " +
                             std::to_string(column.mWidth));
        if (column.mCrushing && !before.mCrushing[i])
            notes->push_back(At(tick) + "column " + std::to_string(i) + " crushed at height " +
                             Height(column.mCrushHeight));
    }
    // A combo falling back to 0 is a change too, but gets no note.
    if (ice->mComboCount != before.mComboCount && ice->mComboCount > 0)
        notes->push_back(At(tick) + "combo " + std::to_string(ice->mComboCount) + " bonus " +
                         std::to_string(ice->mComboBonus));
    // mLevel counts from 0 and the text from 1: a change from 0 to 1 writes "level 2 starts".
    if (ice->mLevel != before.mLevel)
        notes->push_back(At(tick) + "level " + std::to_string(ice->mLevel + 1) + " starts");
    if (ice->mPointMultiplier != before.mMultiplier)
        notes->push_back(At(tick) + "multiplier " + std::to_string(ice->mPointMultiplier));
    if (ice->mReprieve != before.mReprieve)
        notes->push_back(At(tick) + (ice->mReprieve ? "reprieve starts" : "reprieve ends"));
    if (ice->IsDeathStarted() && !before.mDeath)
        notes->push_back(At(tick) + "GameOver: column " + std::to_string(ice->mLosingColumn) + " lost");
}

void WriteIceStormReport(Board& board, std::ostream& out) {
    auto* ice = dynamic_cast<InfernoBoard*>(&board);
    if (ice == nullptr)
        return;
    out << "heights";
    for (int i = 0; i < InfernoBoard::kColumnCount; ++i)
        out << ' ' << Height(ice->mColumns[static_cast<size_t>(i)]->mHeight);
    out << "\ngroups";
    for (int i = 0; i < InfernoBoard::kColumnCount; ++i) {
        const IceColumn& column = *ice->mColumns[static_cast<size_t>(i)];
        // An active column shows its leader's index, so equal numbers mark one group; an inactive
        // column shows "-". Columns 0 and 1 led by 0, with column 2 inactive, begin the line
        // "groups 0 0 -".
        out << ' ' << (column.mActive ? std::to_string(column.mLeader) : std::string("-"));
    }
    out << "\nice " << Height(ice->mIceRemoved) << " of " << Height(ice->mIceRequired) << " multiplier "
        << ice->mPointMultiplier << " level " << ice->mLevel + 1 << " combo " << ice->mComboCount << " highest "
        << ice->mColComboHighest << " crushed " << ice->GetStat(kStatColumnsCrushed) << "\n";
}

} // namespace Gliv::BoardSim
