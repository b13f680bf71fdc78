#pragma once

// The game's application object: reads the game's settings and configuration,
// loads its resources (partly on the loading thread), owns the screens and
// game-wide data, and offers the sound, voice and dialog services every
// screen uses.

#include "animation/QuilAnimListener.h"
#include "foundation/Buffer.h"
#include "framework/GlivApp.h"
#include "game/app/AppFactories.h"
#include "game/app/GraphicsRecorder.h"
#include "game/profile/BadgeHost.h"
#include "game/profile/IProfileHost.h"

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Gliv {

class CustomBassMusicInterface;
class HighScoreMgr;
class HyperspaceAnimData;
class MemoryImage;
class Mesh;
class OrvoP3DListener;
class ZarovOred3P3DListener;
class PIEffect;
class Profile;
class QuestDataParser;
class ResizeWidget;
class BinauralManager;
class SoundInstance;
class WindowedButtonWidget;

class OrvoApp : public GlivApp, public QuilAnimListener, public IProfileHost, public IBadgeHost {
public:
    static constexpr int kGemColors = 7;
    static constexpr int kGemScaleSteps = 15;
    static constexpr int kQuestRelics = 5;
    static constexpr int kHyperspaceSlots = 5;
    static constexpr int kWindowedButtonId = 1001;
    static constexpr int kVoiceGroup = 1;
    static constexpr int kZenAmbientGroup = 2;
    static constexpr int kZenBinauralGroup = 3;
    static constexpr int kZenBreathGroup = 4;

    OrvoApp();
    ~OrvoApp() override;

    // Framework overrides.
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void UpdateFrames() override;
    MusicInterface* CreateMusicInterface() override;
    void PreShutdown() override;
    void LoadingThreadProc() override;
    void WriteToRegistry() override;
    void ReadFromRegistry() override;
    Dialog* NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                      const std::wstring& footer, int buttonMode) override;
    bool ShouldReInit() override;
    bool OpenURL(const std::string& url, bool shutdownOnOpen) override;
    // Acts on the buttons of the player dialogs, then lets the dialog close.
    void DialogButtonDepress(int dialogId, int buttonId) override;
    bool HandleCmdLineParam(const std::string& param, const std::string& value) override;
    void Init() override;
    void ScreenModeChanged() override;
    void SwitchScreenMode(bool windowed, bool want3D, bool force) override;
    // Gives the focus to the newest dialog once a modal one was added.
    void OnModalShown() override;
    void GotFocus() override;
    void LostFocus() override;
    bool HandleDebugKey(int key) override;
    void OnLoopEnded() override;

    // Turns hardware 3D off (or on); turning it off after it was in use
    // rebuilds the application with settings the next cycle can use.
    virtual void Set3DAcceleration(bool want3D, bool flag);
    // The settings of a device without 3D: art 600, depth 16, 800 x 600.
    virtual void ApplyNo3DDefaults();

    // QuilAnimListener.
    bool QuilAnimCommand(int animId, QASpriteInst* sprite, const std::string& command,
                         const std::string& param) override;
    void QuilAnimPlaySample(const std::string& name, int pan, double volume, double pitch) override;

    // Sounds and voices.
    using GlivApp::PlaySample;
    void PlaySample(int soundId, int pan, double volume, double pitch);
    // interruptKey: -1 waits for the current voice, -2 fades it out now, a
    // sound id fades it out only when it is that sound.
    void PlayVoice(int soundId, int pan, double volume, int interruptKey);
    void UpdateVoices();
    int GetConstantZero();

    // IProfileHost: what the players and the high scores need of the application.
    std::string GetSaveDataFolder() override;
    void ShowMessage(const std::wstring& header, const std::wstring& text, const std::wstring& footer) override;
    void ShowError(const std::wstring& text) override;
    void ShowNotice(const std::wstring& text) override;
    bool ReadPreference(const std::string& key, std::wstring* value) override;
    void WritePreference(const std::string& key, const std::wstring& value) override;
    bool UsesCustomCursors() override;

    // IBadgeHost: the player, the high scores, the badge table and the log.
    Profile* GetBadgeProfile() override;
    HighScoreMgr* GetBadgeHighScores() override;
    const std::vector<std::wstring>& GetBadgeNames() override;
    const std::vector<std::vector<int>>& GetBadgeThresholds() override;
    void LogBadgeEvent(const std::wstring& line) override;

    // The high-score file; the defaults fill the rows nobody has set, the
    // same in every run.
    void LoadHighScores();
    // Writes when forced or when the tables changed.
    void SaveHighScores(bool force);

    // Start-up pieces.
    void LoadQuestConfigs();
    void ReadTextTables();
    void ListDataFiles(const std::string& pattern, std::vector<std::wstring>* out);
    void BuildGemScaleImages();
    void LoadQuestObjectEffects();
    bool LoadHyperspaceMeshes();
    // Drops every model, while the device that holds their data is there.
    void DeleteMeshes();
    bool LoadHyperspaceAnims();
    bool LoadHyperspaceAnim(const std::string& path, int slot);

    // The in-memory event log: stamped lines, appended from either thread.
    void LogEvent(const wchar_t* format, ...);
    void AppendEventLog(const std::wstring& text);
    std::string GetEventLogText();

    // A message box asked for on the loading thread; the main thread shows it
    // at its next update, then shuts down when asked to.
    void PostPopup(const std::string& text, const std::string& caption, bool shutdownAfter);
    void ShowPostedPopups();
    // Off the main thread these wait for the main thread's next update.
    void ShowFatalError(const std::string& text) override;
    void ShowFatalError(const std::wstring& text) override;

    // The player dialogs.
    void DoNewUserDialog();
    void DoWelcomeDialog();
    void DoUserSelectionDialog();

    // Screens. DoMenu and ShowMainMenu take the board away; ShowPlayMenu
    // leaves it to its caller, which then calls DiscardBoard. While the quest
    // map is kept, DoMenu and ShowMainMenu lead back to it, and its music.
    void DoMenu();
    void ShowPlayMenu();
    void ShowMainMenu();
    // Takes the board out of the tree and deletes it after the update step.
    void DiscardBoard();
    void ShowSecretMenu();
    // The quest map; until it is built the quests are refused with a message.
    void ShowQuestMenu(bool discardBoard);
    void FinishLoaderScreen();
    // The mode factories. Each replaces the board; a mode that cannot be
    // started is refused with a message and leaves the screens as they were.
    void StartClassicGame();
    void StartZenGame();
    void StartSpeedGame(int n);
    void StartQuest(int n);
    void StartSecretGame(int n);
    // True when the board was built, whether shown or waiting for the question.
    bool StartQuestGame(int n, QuestDataParser* parser, bool secret);
    // Asks whether to continue the new board's saved game; false when it has none.
    bool AskContinueSavedGame();
    void DoQuitDialog();
    // Says goodbye and shuts down a little later; asking again changes nothing.
    void BeginQuit();
    void UnlockMode(int n);

    // The screens above the application come from these.
    AppFactories mFactories;

    // Settings and preferences.
    int mArtRes = 600;
    int mLargestArtRes = 0;
    bool mArtResFromCommandLine = false;
    bool mWriteArtRes = false;
    bool mWas3D = false;
    bool mReInit = false;
    double mVoiceVolume = 0.85;
    double mZenAmbientVolume = 0.5;
    double mZenAmbientMusicVolume = 0.0;
    double mZenBinauralVolume = 0.25;
    double mZenBreathVolume = 0.5;
    bool mAnimateBackground = true;
    // Set when the desktop cannot hold a window; our platforms always can.
    bool mWindowedModeUnavailable = false;
    std::string mClientId;
    int mTipIndex = 0;

    // Data read at start-up.
    Profile* mProfile = nullptr;
    HighScoreMgr* mHighScoreMgr = nullptr;
    QuestDataParser* mQuestParser = nullptr;
    QuestDataParser* mDefaultQuestParser = nullptr;
    QuestDataParser* mSecretParser = nullptr;
    QuestDataParser* mSpeedParser = nullptr;
    std::vector<std::wstring> mTips;
    std::vector<std::wstring> mRankNames;
    std::vector<std::wstring> mBadgeNames;
    std::vector<std::vector<int>> mBadgeThresholds;
    std::vector<std::wstring> mAffirmationFiles;
    std::vector<std::wstring> mAmbientFiles;
    std::vector<std::wstring> mBinauralFiles;
    // Zen's binaural tones: made by the first Zen start, kept to the end.
    BinauralManager* mBinauralManager = nullptr;

    // The player who was current when the new-user dialog went without a
    // name; the title screen reselects it.
    std::wstring mPreviousUserName;

    // Screens and widgets.
    // The recorder the boards and drawing helpers draw images through.
    GraphicsRecorder mGraphicsRecorder;
    IMainMenu* mMainMenu = nullptr;
    // The quest map; null until it is made.
    IQuestMenu* mQuestMenu = nullptr;
    // The one tooltip layer; screens ask it for tooltips.
    Widget* mTooltipManager = nullptr;
    IDialogBackdrop* mDialogBackdrop = nullptr;
    // The dialog backdrop last drawn, that boards under it ask whether they
    // are hidden; null when none is.
    IDialogBackdrop* mShownBackdrop = nullptr;
    WindowedButtonWidget* mWindowedButton = nullptr;
    ResizeWidget* mResizeWidget = nullptr;
    float mDialogBackdropAlpha = 0.0f;

    // The base's music interface, as the game's player it is.
    CustomBassMusicInterface* mMusicInterface = nullptr;

    // Built by the loading thread.
    MemoryImage* mGemScaleImages[kGemColors][kGemScaleSteps] = {};
    std::array<std::map<std::string, PIEffect*>, kQuestRelics> mQuestObjectEffects;
    Mesh* mTempleMesh = nullptr;
    Mesh* mQuestTempleMesh = nullptr;
    Mesh* mGemMeshes[kGemColors] = {};
    Mesh* mBoardMesh = nullptr;
    Mesh* mWarpTubeMesh = nullptr;
    Mesh* mWarpTubeCapMesh = nullptr;
    OrvoP3DListener* mTempleListener = nullptr;
    OrvoP3DListener* mQuestTempleListener = nullptr;
    OrvoP3DListener* mGemMeshListeners[kGemColors] = {};
    OrvoP3DListener* mBoardMeshListener = nullptr;
    ZarovOred3P3DListener* mWarpTubeListener = nullptr;
    OrvoP3DListener* mWarpTubeCapListener = nullptr;
    HyperspaceAnimData* mHyperspaceAnims[kHyperspaceSlots] = {};

    // The one board, in the widget tree unless it waits for the continue question.
    IAppBoard* mBoard = nullptr;
    // The plain button menu and the secret-modes menu while they are shown.
    Widget* mMenu = nullptr;
    Widget* mSecretMenu = nullptr;
    Widget* mLoaderScreen = nullptr;

    // Mode state.
    int mModeIndex = -1;
    bool mStartPending = false;
    int mQuitCountdown = 0;
    bool mStartZen = false;
    bool mStartClassic = false;
    bool mStartSpeed = false;
    std::string mTestBackground;

    // Voices and the background pause.
    SoundInstance* mCurrentVoice = nullptr;
    int mCurrentVoiceId = -1;
    SoundInstance* mPendingVoice = nullptr;
    int mPendingVoiceId = -1;
    bool mFadeCurrentVoice = false;
    int mInactiveFrames = 0;
    bool mMainMenuReady = false;

    Buffer mEventLog;

private:
    struct PostedPopup {
        std::string mText;
        std::string mCaption;
        bool mFatal = false;
        bool mShutdownAfter = false;
    };

    void PlaceWindowedButton();
    // The "GameData" record and "LastUser" of the current player.
    void WriteProfileRecords();
    // Empty while the save folder is unknown.
    std::string GetHighScorePath();
    // Hands the held widgets to the deferred deletion.
    void DiscardWidgets();
    // Takes a widget out of the tree and deletes it after the update step.
    void DiscardWidget(Widget* widget);
    // "FadeOut", then "Play" of the song.
    void SwitchMusic(const std::wstring& song, bool restart = false);
    // Shows why a mode could not start.
    void RefuseStart(const std::wstring& reason);
    // Adds the board built by a factory to the tree and gives it the focus.
    void ShowBoard();
    // Asks whether to continue the reset board's saved game, or else shows the
    // board and begins a new game; the song carries on if it is already playing.
    void ContinueOrBeginGame();
    // The buttons of the application's dialogs other than the player dialogs.
    void GameDialogButtonDepress(int dialogId, int buttonId);
    // Lets a game dialog shrink away; any other closes at once.
    void CloseDialog(int dialogId);

    std::mutex mEventLogLock;
    std::mutex mPostedPopupsLock;
    std::vector<PostedPopup> mPostedPopups;
};

// The one game application; null while none exists.
extern OrvoApp* gOrvoApp;

} // namespace Gliv
