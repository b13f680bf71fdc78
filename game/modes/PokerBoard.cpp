/*
 * Turns the matches of a jewel board into five-card hands and money. A successful swap or a
 * hypercube start goes to DealCard, which fills the next slot, marks flame and star cards by move
 * ids noted beforehand, and has FindBestHand rank the cards so far. Once five cards lie, the
 * board's update calls ScoreHand, which ranks them again, starts mHandCurve and pays through
 * AddHandScore and AddMoney. mCardCount and mBestHand tie these steps together and are reset as
 * one when the hand is closed.
 */
#include "game/modes/PokerBoard.h"
#include "foundation/Utils.h"

#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/PointsManager.h"
#include "game/modes/CardGemEffect.h"
#include "game/modes/PokerBoardSupport.h"
#include "game/profile/GameStats.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Image.h"
#include "particles/PIEffect.h"
#include "audio/SoundInstance.h"
#include "framework/Dialog.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace Gliv {

namespace {

constexpr int kSecretCardRowY = 510;
constexpr int kQuestCardRowY = 450;
constexpr int kColorCount = 7;

// The names of the hand types in index order.
std::wstring gHandNames[PokerBoard::kHandTypeCount];
const std::wstring kNoHandName;

// The colours of wild card faces and of the flights of hypercube gems.
const Color kGemTints[kColorCount] = {Color(255, 0, 0),   Color(192, 192, 192), Color(0, 255, 0),
                                      Color(255, 255, 0), Color(255, 0, 255),   Color(255, 128, 0),
                                      Color(0, 128, 255)};

// wcstol reads the leading number and gives 0 when there is none. Its long can be wider than int,
// so the result is clamped: "3000000000" becomes INT_MAX rather than wrapping to a negative value.
int ReadInt(const std::wstring& text) {
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

} // namespace

void PlayPokerSound(const char* name) {
    if (gOrvoApp == nullptr)
        return;
    const int id = GetResourceIdByName(name);
    if (id >= 0)
        gOrvoApp->PlaySample(GetSoundById(id), 0, 1.0, 0);
}

Color PokerGemTint(int color) { return color >= 0 && color < kColorCount ? kGemTints[color] : Color(255, 255, 255); }

PokerBoard::PokerBoard() {
    InitPokerBoardStatics();
    // New gems favour the colours already in the hand.
    mUseExtraColors = true;
    for (const char* name : {"PIEFFECT_DISCOBALL", "PIEFFECT_STARBURST"}) {
        const int id = GetResourceIdByName(name);
        if (PIEffect* effect = id >= 0 ? GetPIEffectById(id) : nullptr)
            effect->mEmitPastEnd = true;
    }
    // The payout popups show above the poker overlay.
    if (mPointsManager != nullptr)
        mPointsManager->mOverlayPriority = 2;
}

PokerBoard::~PokerBoard() {
    ReleaseCoinSound();
    for (PokerCard& card : mCards)
        ClearCardEffect(card);
}

void PokerBoard::InitPokerBoardStatics() {
    // The order must match HandIndex, because ScoreHand looks a name up with the rank less one.
    static const wchar_t* const kNames[kHandTypeCount] = {L"Pair",       L"Spectrum",    L"Two Pair", L"3 of a Kind",
                                                          L"Full House", L"4 of a Kind", L"Flush"};
    for (int i = 0; i < kHandTypeCount; ++i)
        gHandNames[i] = kNames[i];
}

const std::wstring& PokerBoard::GetHandName(int handIndex) {
    if (handIndex < 0 || handIndex >= kHandTypeCount)
        return kNoHandName;
    return gHandNames[handIndex];
}

// A card owns its effect, a duplicate made by UpdateCardEffects. Clearing the pointer prevents a
// second delete and lets that method give the slot a new effect in a later hand.
void PokerBoard::ClearCardEffect(PokerCard& card) {
    delete card.mEffect;
    card.mEffect = nullptr;
}

// UpdateCoin calls this on every update while a landed coin stands, so the pointer must be cleared
// to avoid releasing the instance twice.
void PokerBoard::ReleaseCoinSound() {
    if (mCoinSound != nullptr)
        mCoinSound->Release();
    mCoinSound = nullptr;
}

// Counts the cards of each colour and ranks by the groups of two or more; five cards can form at
// most two such groups. Colours 0,0,0,3,3 give groups of 3 and 2, a full house with rank 5.
// Entries outside 0..6 are skipped, and without a group the result is Spectrum, even for one card
// alone.
int PokerBoard::ClassifyHand(const int colours[kCardCount]) {
    int counts[kColorCount] = {};
    for (int i = 0; i < kCardCount; ++i)
        if (colours[i] >= 0 && colours[i] < kColorCount)
            ++counts[colours[i]];
    int groups[kCardCount] = {};
    int groupCount = 0;
    for (int count : counts)
        if (count >= 2)
            groups[groupCount++] = count;
    if (groupCount == 1) {
        switch (groups[0]) {
        case 2:
            return HAND_PAIR + 1;
        case 3:
            return HAND_THREE_OF_A_KIND + 1;
        case 4:
            return HAND_FOUR_OF_A_KIND + 1;
        default:
            return HAND_FLUSH + 1;
        }
    }
    if (groupCount == 2)
        return std::max(groups[0], groups[1]) == 2 ? HAND_TWO_PAIR + 1 : HAND_FULL_HOUSE + 1;
    return HAND_SPECTRUM + 1;
}

// Tries every combination of colours that the wild and two-colour cards allow and keeps the
// highest rank, the first one met on a tie. With a wild card beside two cards of colour 2, choices
// 0 and 1 leave a pair, rank 1, and choice 2 makes three of a kind, rank 4, so 2 is kept. Five
// wild cards are the worst case with 7^5 = 16807 passes.
int PokerBoard::FindBestHand() {
    const int n = std::min(mCardCount + 1, kCardCount);
    int candidates[kCardCount][kColorCount];
    int candidateCount[kCardCount];
    for (int i = 0; i < kCardCount; ++i) {
        const PokerCard& card = mCards[i];
        if (card.mKind == POKERCARD_WILD) {
            for (int c = 0; c < kColorCount; ++c)
                candidates[i][c] = c;
            candidateCount[i] = kColorCount;
        } else {
            candidates[i][0] = card.mColor;
            candidateCount[i] = 1;
            if (card.mAltColor >= 0)
                candidates[i][candidateCount[i]++] = card.mAltColor;
        }
    }

    int choice[kCardCount] = {};
    int best[kCardCount] = {};
    int bestRank = 0;
    for (;;) {
        int colours[kCardCount];
        for (int i = 0; i < kCardCount; ++i)
            colours[i] = candidates[i][choice[i]];
        const int rank = ClassifyHand(colours);
        if (rank > bestRank) {
            bestRank = rank;
            std::copy(std::begin(choice), std::end(choice), best);
        }
        // The odometer: slot 0 turns fastest.
        int slot = 0;
        while (slot < n && ++choice[slot] == candidateCount[slot])
            choice[slot++] = 0;
        if (slot == n)
            break;
    }

    // A lone wild card ranks the same in all seven colours and would be fixed to colour 0, losing
    // the one DealCard gave it. Fixing is not final: a wild card keeps its kind and a two-colour
    // card merely swaps its colours, so the next call chooses afresh.
    if (mCardCount > 1) {
        for (int i = 0; i < n; ++i) {
            PokerCard& card = mCards[i];
            if (card.mKind == POKERCARD_WILD)
                card.mColor = candidates[i][best[i]];
            else if (best[i] == 1 && card.mAltColor >= 0)
                std::swap(card.mColor, card.mAltColor);
        }
    }
    return bestRank;
}

TPoint<int> PokerBoard::GetCardPos(int i) {
    const int x = static_cast<int>(static_cast<float>(GetSidePanelX() - 180) + 60.0f * static_cast<float>(i));
    return TPoint<int>(x, mCardRowY + 7 * i);
}

// Fills slot mCardCount and advances the hand. gem must not be null; a second gem makes a
// two-colour card, and a hypercube as gem makes a wild one. With five cards down the call does
// nothing.
void PokerBoard::DealCard(Piece* gem, Piece* second) {
    if (mCardCount < 0 || mCardCount >= kCardCount)
        return;
    const int i = mCardCount;
    PokerCard& card = mCards[i];
    const bool wild = gem->IsFlagSet(PIECEFLAG_HYPERCUBE);
    card.mColor = gem->mColor;
    if (wild) {
        card.mKind = POKERCARD_WILD;
        card.mColor = gem->mSpareColor;
    }

    // The gems fly into the middle of the slot.
    const int height = ArtHeight();
    const int frontId = GetResourceIdByName("IMAGE_CARDS_FRONT");
    Image* front = frontId >= 0 ? GetImageById(frontId) : nullptr;
    const int halfW = front != nullptr ? front->GetCelWidth() / 2 : 0;
    const int halfH = front != nullptr ? front->GetCelHeight() / 2 : 0;
    const TPoint<int> pos = GetCardPos(i);
    // Half the card's pixel size is turned into design units before it is added to the slot's
    // position; at an art height of 600, 50 pixels count as 100 units.
    const int targetX = pos.mX + halfW * 1200 / height;
    const int targetY = pos.mY + halfH * 1200 / height;
    for (Piece* piece : {gem, second}) {
        if (piece == nullptr || mPostFXManager == nullptr)
            continue;
        auto* effect = new CardGemEffect(piece, targetX, targetY);
        if (piece->IsFlagSet(PIECEFLAG_HYPERCUBE))
            effect->mColor = PokerGemTint(piece->mSpareColor);
        mPostFXManager->AddEffect(effect);
        effect->AddGemParticle(piece);
    }
    if (second != nullptr)
        card.mAltColor = second->mColor;

    card.mDealCurve.SetCurve("b;0,2,0.013333,1,####         ~~###");
    // MakeFlameGem and MakeStarGem noted the id of the move that made their gem, and -1 means
    // there was none. The star test comes second, so a move that made both gives a star card. Wild
    // cards take neither, yet both notes are spent below all the same.
    if (!wild) {
        if (gem->mMoveCreditId == mFlameMoveId && mFlameMoveId != -1)
            card.mKind = POKERCARD_FLAME;
        if (gem->mMoveCreditId == mStarMoveId && mStarMoveId != -1) {
            ClearCardEffect(card);
            card.mKind = POKERCARD_STAR;
        }
    }
    mFlameMoveId = -1;
    mStarMoveId = -1;
    ++mCardCount;
    PlayPokerSound("SOUND_CARDFLIP");

    // mCardCount has to be raised first, since FindBestHand derives from it how many slots it may
    // vary.
    const int rank = FindBestHand();
    if (rank - 1 != mBestHand) {
        mBestHand = rank - 1;
        mBestHandPulse.SetCurve("b;0.3,0.6,0.01,1,####     )~###    x####");
        mBestHandPulse.SetMode(CurvedVal::MODE_WRAP);
    }

    // Each colour in the hand is entered twice: cards of colours 2 and 5 give 2,2,5,5. The colour
    // lent to a wild card does not count, and a full hand leaves the list empty.
    mExtraColors.clear();
    if (mCardCount <= kCardCount - 1) {
        for (int c = 0; c < kColorCount; ++c) {
            bool inHand = false;
            for (const PokerCard& dealt : mCards)
                if ((dealt.mKind != POKERCARD_WILD && dealt.mColor == c) || dealt.mAltColor == c)
                    inHand = true;
            if (inHand) {
                mExtraColors.push_back(c);
                mExtraColors.push_back(c);
            }
        }
    }
}

// Chooses which gem deals the card by the ids in mMatchPartnerId. Ids 4 and 5 without a hypercube
// deal one two-colour card; -1 and 3 deal b; 7 and 4 deal a, unless b is a hypercube. With five
// cards down nothing is dealt, but the base board still gets the swap.
void PokerBoard::SwapSucceeded(SwapData& swap) {
    Piece* a = swap.mPieceA;
    Piece* b = swap.mPieceB;
    if (a == nullptr || b == nullptr)
        return;
    if (mCardCount <= kCardCount - 1) {
        const int setA = a->mMatchPartnerId;
        const int setB = b->mMatchPartnerId;
        const bool cube = a->IsFlagSet(PIECEFLAG_HYPERCUBE) || b->IsFlagSet(PIECEFLAG_HYPERCUBE);
        if (setA >= 0 && setB >= 0 && std::abs(setA - setB) == 1 && !cube)
            DealCard(a, b);
        else if (setA == -1)
            DealCard(b, nullptr);
        else if (setB > setA)
            DealCard(b, nullptr);
        else if (b->IsFlagSet(PIECEFLAG_HYPERCUBE))
            DealCard(b, nullptr);
        else
            DealCard(a, nullptr);
    }
    QuestBoard::SwapSucceeded(swap);
}

void PokerBoard::StartHypercube(Piece* hypercube, Piece* other) {
    if (mCardCount <= kCardCount - 1 && other != nullptr)
        DealCard(other, nullptr);
    QuestBoard::StartHypercube(hypercube, other);
}

// The id has to be noted before the card of the same move is dealt, as DealCard compares it with
// the gem's and then forgets it.
void PokerBoard::MakeFlameGem(Piece* piece, bool fromMatch) {
    mFlameMoveId = piece->mMoveCreditId;
    QuestBoard::MakeFlameGem(piece, fromMatch);
}

void PokerBoard::MakeStarGem(Piece* piece, bool fromMatch) {
    mStarMoveId = piece->mMoveCreditId;
    QuestBoard::MakeStarGem(piece, fromMatch);
}

int PokerBoard::GetHandValue(int handIndex) const {
    return handIndex >= 0 && handIndex < static_cast<int>(mHandValues.size()) ? mHandValues[handIndex] : 0;
}

float PokerBoard::GetHandBuster(int handIndex) const {
    return handIndex >= 0 && handIndex < static_cast<int>(mHandBuster.size()) ? mHandBuster[handIndex] : 0.0f;
}

float PokerBoard::GetHandCountdown(int handIndex) const {
    return handIndex >= 0 && handIndex < static_cast<int>(mHandCountdown.size()) ? mHandCountdown[handIndex] : 0.0f;
}

// An overflowing sum is replaced by the end of the range it ran past: INT_MAX - 10 plus 50 gives
// INT_MAX. The stat is given the money as it came, not the part that fitted.
void PokerBoard::AddMoney(int money) {
    if (__builtin_add_overflow(mPoints, money, &mPoints))
        mPoints = money > 0 ? INT_MAX : INT_MIN;
    AddStat(kStatPoints, money);
}

// Update calls this when the fifth card has settled and mHandCurve puts out 0. Starting that curve
// is what keeps the same hand from being scored again.
void PokerBoard::ScoreHand() {
    for (const char* name : {"PIEFFECT_DISCOBALL", "PIEFFECT_STARBURST"}) {
        const int id = GetResourceIdByName(name);
        if (PIEffect* effect = id >= 0 ? GetPIEffectById(id) : nullptr)
            effect->ResetAnim();
    }
    const int rank = FindBestHand();
    if (rank == HAND_FLUSH + 1) {
        mHandCurve.SetCurve("b+0,1,0.002222,1,####         ~~###");
        AddStat(kStatFlushes, 1);
    } else {
        mHandCurve.SetCurve("b+0,1,0.002857,1,####         ~~###");
    }
    if (rank < 1) {
        AddHandScore(0, std::wstring());
        return;
    }
    AddHandScore(GetHandValue(rank - 1), GetHandName(rank - 1));
    ++mHandCounts[rank - 1];
}

// The eliminator and the sound go by mBestHand, not by the arguments, so DealCard must have ranked
// the hand. The bar fills only while a skull stands and stops at 1: 0.9 plus 0.25 gives 1. A hand
// worth nothing still fills it but is recorded as No Score and stays silent.
void PokerBoard::AddHandScore(int money, const std::wstring& name) {
    AddMoney(money);
    if (mBestHand >= 0 && mSkullLevel >= 0)
        mBusterFill = std::min(1.0f, mBusterFill + GetHandBuster(mBestHand));
    mBestHandValue = std::max(mBestHandValue, money);
    if (money <= 0) {
        mLastHandName = L"No Score";
        mLastHandValue = 0;
        return;
    }
    mLastHandName = name;
    mLastHandValue = money;
    PlayHandSound(mBestHand);
}

void PokerBoard::PlayHandSound(int handIndex) {
    if (handIndex < 0 || handIndex >= kHandTypeCount)
        return;
    if (handIndex <= HAND_THREE_OF_A_KIND)
        PlayPokerSound("SOUND_POKERSCORE");
    else if (handIndex == HAND_FULL_HOUSE)
        PlayPokerSound("SOUND_POKER_FULLHOUSE");
    else if (handIndex == HAND_FOUR_OF_A_KIND)
        PlayPokerSound("SOUND_POKER_4OFAKIND");
    else
        PlayPokerSound("SOUND_POKER_FLUSH");
}

// Points awarded through this hook are dropped and the caller gets null. PayNextBonus goes to
// mPointsManager directly, so the card bonuses still have their popups.
Points* PokerBoard::AddPoints(int, int, int, const Color&, int, bool, bool, int, bool, int) { return nullptr; }

float PokerBoard::GetRankPointMultiplier() { return 1.3333334f; }

int PokerBoard::GetFillMoveTries() { return 20; }

bool PokerBoard::WantLevelBar() { return false; }

int PokerBoard::GetBoardY() { return Board::GetBoardY() + 90; }

int PokerBoard::GetLevelPointsTarget() { return mSecretMode ? 0 : mGoal; }

void PokerBoard::NextLevel() {
    if (!mSecretMode)
        Board::LevelUp();
}

void PokerBoard::FillInBlanks(bool) { Board::FillInBlanks(false); }

// While a hand is being settled CanPlay refuses and the board is not searched for sets. A quest
// for which Board::CheckLevelUp returns true is let through even then.
int PokerBoard::ProcessSets(bool fromSwap, Piece* swapA, Piece* swapB) {
    if (CanPlay() || (!mSecretMode && Board::CheckLevelUp()))
        return Board::ProcessSets(fromSwap, swapA, swapB);
    return 0;
}

bool PokerBoard::CanPiecesFall() { return Board::CanPiecesFall(); }

void PokerBoard::KeyChar(wchar_t ch) { QuestBoard::KeyChar(ch); }

std::string PokerBoard::GetMusicName() { return "Poker"; }

// The timed style is in place before the base reset runs, and the goal flag is cleared after it so
// that the base cannot turn it back on.
void PokerBoard::Reset() {
    if (mSecretMode)
        mBoardStyle = kBoardStyleTimed;
    QuestBoard::Reset();
    mShowPointGoal = false;
}

void PokerBoard::NewGame() {
    mGoal = ReadInt(mParams["Goal"]);
    mHands = ReadInt(mParams["Hands"]);
    mStartingMoney = ReadInt(mParams["StartingMoney"]);
    mFlameBonus = ReadInt(mParams["FlameBonus"]);
    mStarBonus = ReadInt(mParams["StarBonus"]);
    // The warning names the hand above the skull level, so no more than
    // five rows can carry skulls.
    mSkullMax = std::clamp(ReadInt(mParams["SkullMax"]), 0, kMaxSkullLevel);
    mCountdownMultPerHand = std::wcstof(mParams["CountdownMultPerHand"].c_str(), nullptr);
    mHandValues.clear();
    mHandBuster.clear();
    mHandCountdown.clear();
    Utils::SplitAndConvertStr(mParams["HandValues"], mHandValues, L',', false, -1);
    Utils::SplitAndConvertStr(mParams["HandBuster"], mHandBuster, L',', false, -1);
    Utils::SplitAndConvertStr(mParams["HandCountdown"], mHandCountdown, L',', false, -1);
    mHandsLeft = mHands;
    mHandsTotal = mHands;

    mPoints = mStartingMoney;
    mChipSoundTimer = 0;
    mCardCount = 0;
    // Update reads an output of 0 as no hand, coin or safe sequence under way; a 1 left over from
    // an earlier game could make it settle a hand that was not scored.
    for (CurvedVal* curve : {&mHandCurve, &mCoinCurve, &mSafeCurve, &mBusterCurve, &mBusterCoverCurve})
        curve->SetConstant(0);
    mBusterFill = 0;
    mBusterFillShown = 0;
    mSkullCountdown = 0;
    mCoinFlips = 0;
    for (PokerCard& card : mCards) {
        card.mKind = POKERCARD_NONE;
        card.mColor = kPokerNoCard;
        card.mAltColor = kPokerNoCard;
        ClearCardEffect(card);
        card.mDealCurve.SetConstant(0);
        card.mReturnCurve.SetConstant(0);
    }
    mFlameMoveId = -1;
    mStarMoveId = -1;
    mSkullLevel = -1;
    // The high score is the money, not the level points.
    mScoreFromLevelPoints = false;
    mBestHand = -1;
    mCoinPhase = 0;
    mHandsPlayed = 0;
    mSkullsBusted = 0;
    mBestHandValue = 0;
    mCardRowY = mSecretMode ? kSecretCardRowY : kQuestCardRowY;
    std::fill(std::begin(mHandCounts), std::end(mHandCounts), 0);
    ReleaseCoinSound();
    mExtraColors.clear();
    QuestBoard::NewGame();
}

void PokerBoard::DoEndLevelDialog() {
    if (gOrvoApp == nullptr || !gOrvoApp->mFactories.mCreateEndLevelDialog) {
        QuestBoard::DoEndLevelDialog();
        return;
    }
    Dialog* dialog = gOrvoApp->mFactories.mCreateEndLevelDialog(this, L"Poker");
    if (dialog == nullptr)
        return;
    gOrvoApp->AddDialog(kDialogEndLevel, dialog);
    gOrvoApp->mWidgetManager->BringToFront(dialog);
}

} // namespace Gliv
