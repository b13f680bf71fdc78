#pragma once

// The Zen mode: an endless, untimed game that cannot be lost, with a breath
// guide, an ambient loop, affirmations and binaural tones switched by the
// player's Zen options, and a necklace of jewels for the level.

#include "game/board/Board.h"

#include <string>
#include <vector>

namespace Gliv {

class ZenOptionsDialog;

class ZenBoard : public Board {
public:
    // The name of its title.
    static constexpr const wchar_t* kModeName = L"Zen";
    // The level target stops growing at this level.
    static constexpr int kLastGrowingLevel = 30;
    // Entries of the necklace's jewel cel table.
    static constexpr int kJewelCelCount = 4096;

    ZenBoard();
    ~ZenBoard() override;

    // Board operations Zen changes.
    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void KeyChar(wchar_t ch) override;
    void CreateButtons() override;
    std::string GetSavedGameName() override;
    bool AcceptFirstFill() override;
    bool WantSpeedBonus() override;
    bool WantSpecialGemCreation() override;
    bool WantsLevelBasedBackground() override;
    bool WantAnnihilatorReplacement() override;
    bool WantsReplays() override;
    bool WantGentleEffects() override;
    bool WantDrawTimer() override;
    bool WantLevelBar() override;
    bool DrawsMotion() override;
    void ListShown(std::vector<double>& shown) override;
    int GetMinComplementLevel() override;
    float GetFallSpeedFactor() override;
    float GetSwapSpeedFactor() override;
    float GetMatchSpeedFactor() override;
    float GetPointMultiplier() override;
    float GetRankPointMultiplier() override;
    int GetHyperspaceTransType() override;
    void NewGame() override;
    int GetLevelPointsTarget() override;
    void HyperspaceEvent(int step) override;
    // Never ends the game: a random gem becomes a hypercube instead.
    bool GameOver(bool announce) override;
    float GetHudAlpha() override;
    void SwapSucceeded(SwapData& swap) override;
    void ExplodeAt(int x, int y, const Piece* source = nullptr) override;
    void DoUpdate() override;
    bool LoadModeState(Buffer& buffer) override;
    void DrawTopWidget(Graphics* g) override;
    void DrawBottomWidget(Graphics* g) override;
    void DrawScore(Graphics* g) override;
    void ButtonDepress(int id) override;
    void KeyDown(KeyCode key) override;
    void CheckBinauralEnable() override;

    // What the options panel calls when the player changes an option.
    void StartAmbientSound();
    void ApplyAmbientMusicVolume();
    void LoadAffirmations();
    void LoadBinauralPattern();
    // Releases an affirmation held in the hold window.
    void ShowNextAffirmation();

    // The necklace's jewel cel of a generation (-1 for none at index 0) and
    // the chime sound of a new level index.
    static int GetJewelCel(int index);
    static int GetNecklaceChime(int level);

    int mLastAmbientIdx = -1;
    int mAmbientSoundId = -1;
    SoundInstance* mAmbientSound = nullptr;
    // Started with auto-release; never released here.
    SoundInstance* mBreathSound = nullptr;
    CurvedVal mAmbientVolumeCurve;
    float mHudFade = 1.0f;
    CurvedVal mBreathCurve;
    float mAffirmationProgress = 0;
    std::wstring mAffirmationDesc;
    std::wstring mAffirmationText;
    int mAffirmationIdx = -1;
    std::vector<std::wstring> mAffirmations;
    std::vector<std::wstring> mSubliminalAffirmations;
    // Design units: the centre of the gems of the last successful move.
    int mAffirmationX = 0;
    int mAffirmationY = 0;
    CurvedVal mSubliminalPathCurve;
    CurvedVal mSubliminalScaleCurve;
    CurvedVal mSubliminalAlphaCurve;
    CurvedVal mZenSpeedCurve;
    bool mOptionsOpen = false;
    ZenOptionsDialog* mOptionsDialog = nullptr;
    bool mMusicVolumeSwitched = false;
    double mSavedMusicVolume = 0;
    // The necklace's level-up animation.
    CurvedVal mLevelTextOffsetCurve;
    CurvedVal mOldLevelTextAlphaCurve;
    CurvedVal mNewLevelTextAlphaCurve;
    CurvedVal mOldJewelAlphaCurve;
    CurvedVal mNewJewelAlphaCurve;
    CurvedVal mNewJewelScaleCurve;
    CurvedVal mChangedJewelScaleCurve;

private:
    // The per-frame steps of Update.
    void UpdateAmbientVolume();
    void UpdateNecklace();
    void UpdateBreath();
    void UpdateAffirmation();
    void UpdateOptionsTip();
    // The drawing steps of Draw and DrawOverlay.
    void DrawBreathBands(Graphics* g);
    void DrawBreatheTexts(Graphics* g);
    void DrawNormalAffirmation(Graphics* g);
    void DrawSubliminalAffirmation(Graphics* g);
    void StartBreathSound(int soundId, double pitch);
    // True while the application shows the Zen intro dialog.
    bool IsIntroShown();
};

} // namespace Gliv
