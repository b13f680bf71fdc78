/*
 * Turns the state of a Poker board into text for the simulator. A snapshot copied before a tick is
 * compared with the board after it, and each difference becomes one note line; the final report
 * reads the board alone. Notes therefore depend on a fresh snapshot for every tick, since an old
 * one would repeat changes already told. All three entry points cast the board first and do
 * nothing when it is of another type.
 */
#include "tools/boardsim/PokerSim.h"

#include "foundation/StringUtils.h"
#include "game/modes/PokerBoard.h"

#include <sstream>

namespace Gliv {
namespace BoardSim {

namespace {

const char kColorLetters[] = "rwgypob";

// An empty slot gives "-". Colors 0 to 6 index the letters and any other gives "*"; a second color
// in that range follows a slash, so color 2 with alternate 5 reads "g/o".
std::string CardText(const PokerCard& card) {
    if (card.mKind == POKERCARD_NONE || card.mColor == kPokerNoCard)
        return "-";
    std::string text(1, card.mColor >= 0 && card.mColor < 7 ? kColorLetters[card.mColor] : '*');
    if (card.mAltColor >= 0 && card.mAltColor < 7)
        text += std::string("/") + kColorLetters[card.mAltColor];
    // The kind's own value is the index, so the order here must follow the enumeration.
    static const char* const kKinds[] = {"", "(wild)", "(flame)", "(star)"};
    if (card.mKind >= POKERCARD_PLAIN && card.mKind <= POKERCARD_STAR)
        text += kKinds[card.mKind];
    return text;
}

// Summing the counts of all hands lets one comparison show that some hand scored, whichever it
// was: counts 2, 0, 1 give 3.
int HandsScored(const PokerBoard& poker) {
    int total = 0;
    for (int count : poker.mHandCounts)
        total += count;
    return total;
}

} // namespace

// On false the snapshot keeps what it held.
bool TakePokerSnapshot(Board& board, PokerSnapshot* snapshot) {
    auto* poker = dynamic_cast<PokerBoard*>(&board);
    if (poker == nullptr)
        return false;
    snapshot->mCardCount = poker->mCardCount;
    snapshot->mSkullLevel = poker->mSkullLevel;
    snapshot->mCoinFlips = poker->mCoinFlips;
    snapshot->mHandsScored = HandsScored(*poker);
    snapshot->mSkullsBusted = poker->mSkullsBusted;
    snapshot->mHandsPlayed = poker->mHandsPlayed;
    snapshot->mHandsLeft = poker->mHandsLeft;
    // Whether a curve runs is kept so that its start is noted once, not on every tick it runs.
    snapshot->mSafe = poker->mSafeCurve.IsRunning();
    snapshot->mStriking = poker->mBusterCurve.IsRunning();
    return true;
}

void NotePokerTick(Board& board, const PokerSnapshot& before, int tick, std::vector<std::string>* notes) {
    auto* poker = dynamic_cast<PokerBoard*>(&board);
    if (poker == nullptr)
        return;
    const std::string at = "tick " + std::to_string(tick) + ": ";
    // A count that falls or stays gives no note, and a rise names just the newest card.
    if (poker->mCardCount > before.mCardCount)
        notes->push_back(at + "card " + CardText(poker->mCards[poker->mCardCount - 1]));
    if (HandsScored(*poker) > before.mHandsScored)
        notes->push_back(at + "hand " + WStringToUTF8(poker->mLastHandName) + " pays " +
                         std::to_string(poker->mLastHandValue));
    // A new hand is dealt: the secret mode counts the hands begun and has
    // added the hand's share to the skull countdown; a quest counts down
    // its hands, and past the last one the game is over.
    if (poker->mSecretMode && poker->mHandsPlayed > before.mHandsPlayed) {
        std::ostringstream countdown;
        countdown << poker->mSkullCountdown;
        notes->push_back(at + "new hand " + std::to_string(poker->mHandsPlayed) + ", skull countdown " +
                         countdown.str());
    }
    // Going from 1 to 0 still reads "new hand, 0 left"; only a drop below 0 reads "no hand left".
    if (!poker->mSecretMode && poker->mHandsLeft < before.mHandsLeft)
        notes->push_back(at + (poker->mHandsLeft >= 0 ? "new hand, " + std::to_string(poker->mHandsLeft) + " left"
                                                      : std::string("no hand left")));
    if (poker->mBusterCurve.IsRunning() && !before.mStriking)
        notes->push_back(at + "the eliminator strikes");
    if (poker->mSkullLevel > before.mSkullLevel)
        notes->push_back(at + "skull on " + WStringToUTF8(PokerBoard::GetHandName(poker->mSkullLevel)));
    // The level printed is the one after the skull went.
    if (poker->mSkullsBusted > before.mSkullsBusted)
        notes->push_back(at + "skull struck off, level " + std::to_string(poker->mSkullLevel));
    if (poker->mCoinFlips > before.mCoinFlips)
        notes->push_back(at + "coin flip " + std::to_string(poker->mCoinFlips) +
                         (poker->mCoinLoses ? " will lose" : " will be safe"));
    if (poker->mSafeCurve.IsRunning() && !before.mSafe)
        notes->push_back(at + "coin safe");
}

void WritePokerReport(Board& board, std::ostream& out) {
    auto* poker = dynamic_cast<PokerBoard*>(&board);
    if (poker == nullptr)
        return;
    out << "cards";
    // Walks every slot, not just the dealt ones, so undealt places show as "-".
    for (const PokerCard& card : poker->mCards)
        out << " " << CardText(card);
    out << "\n";
    // A negative best hand means none, and is kept away from the name lookup.
    out << "hand " << (poker->mBestHand >= 0 ? WStringToUTF8(PokerBoard::GetHandName(poker->mBestHand)) : "none")
        << " last " << WStringToUTF8(poker->mLastHandName) << " " << poker->mLastHandValue << "\n";
    out << "money " << poker->mPoints << " best hand " << poker->mBestHandValue << "\n";
    out << "hands";
    for (int count : poker->mHandCounts)
        out << " " << count;
    out << " played " << poker->mHandsPlayed << " left " << poker->mHandsLeft << "\n";
    out << "skulls level " << poker->mSkullLevel << " countdown " << poker->mSkullCountdown << " busted "
        << poker->mSkullsBusted << "\n";
    out << "eliminator fill " << poker->mBusterFill << " shown " << poker->mBusterFillShown << "\n";
    out << "coin flips " << poker->mCoinFlips << " losing " << (poker->mCoinLoses ? "yes" : "no") << "\n";
}

} // namespace BoardSim
} // namespace Gliv
