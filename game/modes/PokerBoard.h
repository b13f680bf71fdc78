#pragma once

// The board of the Poker mode, played as the secret mode and as quests
// ("POKER"). Every swap that matches deals a card in the colour of the gem
// it moved; five cards make a hand, ranked as one of seven hand types and
// paid the money the quest gives that type. Matches themselves pay nothing.
// The secret mode runs the skulls: a countdown fed by every hand puts a
// skull on the weakest hand row left; a hand under a skull is settled by the
// skull coin, and a lost flip ends the game. The Skull Eliminator, filled by
// good hands while a skull stands, strikes the highest skull off. A quest
// counts its hands down towards a money goal.
//
// The card rules live in PokerBoard.cpp, the hand cycle in
// PokerBoardCycle.cpp, the drawing in PokerBoardDraw.cpp and the saved
// block in PokerBoardSave.cpp.

#include "game/modes/PokerCard.h"
#include "game/quest/QuestBoard.h"

#include <string>
#include <vector>

namespace Gliv {

class SoundInstance;

class PokerBoard : public QuestBoard {
public:
    static constexpr int kCardCount = 5;
    static constexpr int kHandTypeCount = 7;
    // Hand indices; the rank ClassifyHand returns is the index plus 1.
    enum HandIndex {
        HAND_PAIR = 0,
        HAND_SPECTRUM = 1,
        HAND_TWO_PAIR = 2,
        HAND_THREE_OF_A_KIND = 3,
        HAND_FULL_HOUSE = 4,
        HAND_FOUR_OF_A_KIND = 5,
        HAND_FLUSH = 6,
    };
    // The highest skull level: the warning names the hand above it.
    static constexpr int kMaxSkullLevel = kHandTypeCount - 2;

    PokerBoard();
    ~PokerBoard() override;
    // Its own drawing (the cards and their flourishes) is not listed among what it shows: it
    // redraws on every update.
    bool DrawsMotion() override { return true; }

    // The hand names, announced and warned about.
    static void InitPokerBoardStatics();
    static const std::wstring& GetHandName(int handIndex);
    // Rank 1..7 of five card colours; entries below 0 are no card.
    static int ClassifyHand(const int colours[kCardCount]);

    // The best rank the dealt cards can make; with two or more cards down
    // the colour choices of wild and two-colour cards are fixed.
    int FindBestHand();
    // Deals the next card from one gem, or a two-colour card from two.
    void DealCard(Piece* gem, Piece* second);
    void ScoreHand();
    void AddHandScore(int money, const std::wstring& name);
    void PlayHandSound(int handIndex);
    // Design-unit top-left of card slot i.
    TPoint<int> GetCardPos(int i);

    // Layout (PokerBoardDraw.cpp), in design units: the panel's top-left
    // and the score board's row of a hand index.
    TPoint<int> GetPanelOrigin();
    TRect<int> GetHandRowRect(int handIndex);
    // Drawing (PokerBoardDraw.cpp).
    void DrawScore(Graphics* g) override;
    void DrawTopWidget(Graphics* g) override;
    void DrawBottomWidget(Graphics* g) override;
    void DrawGameElements(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void UpdateTooltip() override;
    TRect<int> GetLevelBarRect() override;
    int GetTitleY() override;
    int GetGoalWidgetOffset() override;
    void DrawCards(Graphics* g);
    void DrawSkullEliminator(Graphics* g);
    // The coin's frame 0..19 centred on a pixel point.
    void DrawSkullCoin(Graphics* g, int x, int y, int frame);
    void DrawFlushFlourish(Graphics* g);
    void DrawFullHouseFlourish(Graphics* g);
    void DrawFourOfAKindFlourish(Graphics* g);

    // The hand cycle (PokerBoardCycle.cpp).
    void ResolveHand();
    void StartSkullCoin();

    // The parameter lists read with a bound: a missing entry is 0.
    int GetHandValue(int handIndex) const;
    float GetHandBuster(int handIndex) const;
    float GetHandCountdown(int handIndex) const;
    // Adds money to the score and the points stat, held at the int range.
    void AddMoney(int money);

    // Board and quest board hooks.
    void Reset() override;
    void NewGame() override;
    void Update() override;
    void QuestHelpDone() override;
    bool CanPlay() override;
    bool IsClockStopped() override;
    bool CanShowTooltip() override;
    void DoEndLevelDialog() override;
    void SwapSucceeded(SwapData& swap) override;
    void StartHypercube(Piece* hypercube, Piece* other) override;
    void MakeFlameGem(Piece* piece, bool fromMatch) override;
    void MakeStarGem(Piece* piece, bool fromMatch) override;
    Points* AddPoints(int x, int y, int points, const Color& color, int popupId = -1, bool levelPoints = true,
                      bool multiplier = true, int moveId = -1, bool showZero = false,
                      int statsEntry = -1) override;
    float GetRankPointMultiplier() override;
    int GetFillMoveTries() override;
    bool WantLevelBar() override;
    int GetBoardY() override;
    int GetLevelPointsTarget() override;
    void NextLevel() override;
    void FillInBlanks(bool allowCascades) override;
    int ProcessSets(bool fromSwap, Piece* swapA, Piece* swapB) override;
    bool CanPiecesFall() override;
    void KeyChar(wchar_t ch) override;
    std::string GetMusicName() override;
    bool SaveModeState(Buffer& buffer) override;
    bool LoadModeState(Buffer& buffer) override;

    PokerCard mCards[kCardCount];
    int mCardCount = 0;
    int mBestHand = -1;
    CurvedVal mBestHandPulse;
    int mFlameMoveId = -1;
    int mStarMoveId = -1;
    int mCardRowY = 510;
    std::wstring mLastHandName;
    int mLastHandValue = 0;
    int mBestHandValue = 0;
    int mHandCounts[kHandTypeCount] = {};
    int mHandsLeft = 0;
    int mHandsTotal = 0;
    int mHandsPlayed = 0;

    // Skulls, the Skull Eliminator and the coin.
    int mSkullLevel = -1;
    float mSkullCountdown = 0;
    float mBusterFill = 0;
    float mBusterFillShown = 0;
    int mSkullsBusted = 0;
    int mCoinFlips = 0;
    bool mCoinLoses = false;
    SoundInstance* mCoinSound = nullptr;
    // Coin animation frame, 0..20.
    float mCoinPhase = 0;
    CurvedVal mHandCurve;
    CurvedVal mBonusCurve;
    CurvedVal mSkullAppearCurve;
    CurvedVal mBusterCurve;
    CurvedVal mBusterCoverCurve;
    CurvedVal mCoinCurve;
    CurvedVal mSafeCurve;
    // Slot of the flame or star card being paid, -1 before the first payout.
    int mBonusCard = -1;
    int mChipSoundTimer = 0;

    // Parameters.
    int mGoal = 0;
    int mHands = 0;
    int mStartingMoney = 0;
    int mFlameBonus = 0;
    int mStarBonus = 0;
    int mSkullMax = 0;
    float mCountdownMultPerHand = 0;
    std::vector<int> mHandValues;
    std::vector<float> mHandBuster;
    std::vector<float> mHandCountdown;

private:
    // Steps of Update (PokerBoardCycle.cpp).
    void UpdateCardEffects();
    void UpdateSkullHint();
    void UpdateHandSequence();
    void UpdateCoin();
    void PayNextBonus();
    bool HandUnderSkull() const { return mSkullLevel >= 0 && mSkullLevel >= mBestHand; }
    void ClearCardEffect(PokerCard& card);
    // How far the deck has sunk as a quest's hands run out, in units;
    // the vertical share goes to dy.
    int GetDeckShift(int* dy);
    // A panel image at the panel's origin plus its placement and (dx, dy).
    void DrawPlaced(Graphics* g, const char* name, int dx, int dy);
    void ReleaseCoinSound();
};

} // namespace Gliv
