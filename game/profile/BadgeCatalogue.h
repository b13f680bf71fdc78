#pragma once

// The twenty badge classes, one per badge index: what each measures, where it
// applies and how it reads. BadgeManager creates them; the index order here
// is the order of the badge table and of the profile's badge levels.

#include "game/profile/Badge.h"

namespace Gliv {

// A multi-level badge whose texts come from its formats in the catalogue.
class CatalogueBadge : public Badge {
public:
    using Badge::Badge;
    std::wstring GetAwardText() override;
    std::wstring GetHowToEarnText() override;
    std::wstring GetEarnedText() override;
};

// A multi-level badge that measures one game's best rather than a running
// total: it shows no progress.
class BestOfGameBadge : public CatalogueBadge {
public:
    using CatalogueBadge::CatalogueBadge;
    bool IsCumulative() override;
    std::wstring GetProgressText() override;
};

class InfernoBadge : public CatalogueBadge {
public:
    using CatalogueBadge::CatalogueBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class StellarBadge : public CatalogueBadge {
public:
    using CatalogueBadge::CatalogueBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class ChromaticBadge : public CatalogueBadge {
public:
    using CatalogueBadge::CatalogueBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class BlasterBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
};

class ClassicScoreBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class FinalFrenzyBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
    bool CanEarnDuringPlay() override;
};

class LightningScoreBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class PokerScoreBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class PokerFlushesBadge : public CatalogueBadge {
public:
    using CatalogueBadge::CatalogueBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class IceStormScoreBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class IceStormColComboBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class DiamondMineScoreBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class DiamondMineArtifactsBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class ButterfliesScoreBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

class ButterfliesBigMoveBadge : public BestOfGameBadge {
public:
    using BestOfGameBadge::BestOfGameBadge;
    int GetValue() override;
    bool AppliesToGame() override;
};

// The single-level badges read fixed texts and show no progress.
class CatalogueSingleBadge : public SingleStateBadge {
public:
    using SingleStateBadge::SingleStateBadge;
    bool IsCumulative() override;
    std::wstring GetProgressText() override;
    std::wstring GetAwardText() override;
    std::wstring GetHowToEarnText() override;
    std::wstring GetEarnedText() override;
};

class QuestModeFinishedBadge : public CatalogueSingleBadge {
public:
    using CatalogueSingleBadge::CatalogueSingleBadge;
    int GetValue() override;
};

class HypercubeAnnihilationBadge : public CatalogueSingleBadge {
public:
    using CatalogueSingleBadge::CatalogueSingleBadge;
    int GetValue() override;
};

class SupernovaBadge : public CatalogueSingleBadge {
public:
    using CatalogueSingleBadge::CatalogueSingleBadge;
    int GetValue() override;
};

// The one single-level badge whose texts carry its level number.
class ClassicLevelBadge : public CatalogueSingleBadge {
public:
    using CatalogueSingleBadge::CatalogueSingleBadge;
    int GetValue() override;
    bool AppliesToGame() override;
    std::wstring GetAwardText() override;
    std::wstring GetHowToEarnText() override;
    std::wstring GetEarnedText() override;
};

class SecretHighScoreBadge : public CatalogueSingleBadge {
public:
    using CatalogueSingleBadge::CatalogueSingleBadge;
    int GetValue() override;
};

} // namespace Gliv
