#pragma once

// The quest map: the five relics in their temple, the eight quests of the
// relic on display, and the sequences that record a won quest, reveal and
// complete a relic and, after the fortieth quest, play the final victory.
// One widget 1920 units wide laid over an animated temple background; made
// the first time the player opens Quest mode and kept while quests are
// played, until the player leaves it with its back button.

#include "foundation/CurvedVal.h"
#include "foundation/Rect.h"
#include "framework/Listeners.h"
#include "game/app/AppFactories.h"
#include "game/dialogs/KeptPicture.h"
#include "game/menus/QuestObject.h"
#include "graphics/Graphics3D.h"
#include "resources/ResourceRecords.h"
#include "widgets/Widget.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class Announcement;
class Background;
class ButtonWidget;
class DeviceImage;
class Font;
class Image;
class Mesh;
class EffectsManager;
class OrvoButton;
class QuestMenuBtn;

class QuestMenu : public Widget, public ButtonListener, public IQuestMenu {
public:
    static constexpr int kRelicCount = 5;
    static constexpr int kQuestsPerRelic = 8;
    static constexpr int kQuestCount = kRelicCount * kQuestsPerRelic;

    enum ButtonId {
        kPrevId = 0,
        kNextId = 1,
        kBackId = 2,
        kQuitId = 3,
        kQuestButtonId = 1000,
        kDoneButtonId = 2000,
    };

    // Relic availability, as the progress strip and the relic panes use it.
    enum Availability { kLocked = 0, kAvailable = 1, kRevealed = 2, kCompleted = 3 };

    // The updates the announcement holds before a won quest is recorded.
    static constexpr int kAnnouncementUpdates = 280;

    // The map's title, broken where it reads well, and the box at the top of
    // the screen it is written in, pixels at an art height: the box holds
    // each line whole at every art height, so no word wraps on its own.
    static constexpr wchar_t kTitleText[] = L"Complete quests to restore\nthe Lost Relics of Orvolite";
    static TRect<int> TitleBox(int artHeight);

    // A sound to play once the menu's update count reaches mPlayTick; the
    // id is a sound resource id (SOUND_...), as the board's deferred sounds.
    struct DeferredSound {
        int mSoundId = 0;
        int mPlayTick = 0;
        double mVolume = 1.0;
    };

    // A quest button's picture and its challenge icon, by image id (0 for
    // none).
    struct BtnData {
        int mButtonImageId = 0;
        int mIconImageId = 0;
    };

    // A non-null widget is hidden at once and kept; the application passes
    // null. Reads the profile.
    explicit QuestMenu(Widget* hidden = nullptr);
    ~QuestMenu() override;
    QuestMenu(const QuestMenu&) = delete;
    QuestMenu& operator=(const QuestMenu&) = delete;

    // Widget.
    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::DrawOverlay;
    void DrawOverlay(Graphics* g, int priority) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(KeyCode key) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int clickCount) override;

    // ButtonListener: sounds on press and hover; the click does the work.
    using ButtonListener::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void ButtonMouseEnter(int id) override;

    // IQuestMenu.
    Widget* GetWidget() override;
    void Show() override;
    int GetCurrentRelic() override { return mCurrentRelic; }
    int GetCurrentQuest() override { return mCurrentQuest; }
    bool IsCurrentQuestDone() override;
    // Takes the banner; a won quest not yet recorded starts the countdown.
    void SetAnnouncement(Announcement* announcement, bool questDone) override;
    void ShowBackground() override;
    void BoardReturning() override;

    // The sum of the relics' done counts, 0..40.
    int GetTotalQuestsDone();
    // Availability of each relic from the relics' done counts: revealed (2)
    // or completed (3) while the walk goes on, the first one short of its
    // reveal available (1), every later one locked (0).
    void GetRelicStates(int states[kRelicCount]);
    // The same walk over five done counts.
    static void RelicStatesFromCounts(const int doneCounts[kRelicCount], int states[kRelicCount]);

    // Records quest slot of the current relic and sends an orb to it.
    void CompleteQuest(int slot);
    void StartFanfare();
    void AddDeferredSound(int soundId, int delay, double volume);
    void UpdateDeferredSounds();
    // Orbs in flight on the current relic, revealing or completing, or the
    // announcement counting down.
    bool IsBusy();
    bool CanShowNewRelicHint();
    bool CanShowNextGlow();

    // The temple behind the relics: the mesh through the camera, or the
    // three 2D layers without a 3D device.
    void PlaceCamera(Graphics* g);
    void DrawTemple(Graphics* g);
    void DrawTemple2D(Graphics* g);
    // The temple drawn by the sky before the sky itself, so that the sky and
    // its glow are laid only where the temple's opaque faces leave them seen;
    // false (the sky drawn whole, the temple over it) in the victory, whose
    // fanfare lies between them, or while the map is not shown.
    bool DrawTempleBeforeSky(Graphics* g);
    // What the hall's picture depends on: the camera's two motions, the
    // screen it is seen on and the model.
    struct HallView {
        double mScroll = 0.0;
        double mShift = 0.0;
        int mWidth = 0;
        int mHeight = 0;
        const Mesh* mMesh = nullptr;
        bool operator==(const HallView&) const = default;
    };
    HallView CurrentHallView(int width, int height);
    // Between updates, outside the frame's drawing: once the camera has
    // stood still over an update, draws the hall into its kept picture for
    // that view (unless it holds it already); drops the picture while the
    // camera moves, in the victory or while the map is not shown.
    void KeepHall();
    // A picture of width by height pixels in square tiles, each covered
    // whole, in part or not at all by pixels whose alpha is other than
    // clearAlpha; the solid and the partial tiles of each row joined into
    // runs, and runs of the same span in successive rows into one rectangle.
    static void CoveredTiles(const std::uint32_t* bits, int width, int height, std::uint32_t clearAlpha,
                             std::vector<TRect<int>>* solid, std::vector<TRect<int>>* edges);
    // Lays the kept hall, with the depth its pieces would have written;
    // false when none is kept for the view g would see.
    bool LayKeptHall(Graphics* g);
    // The progress pane at the top: the title, and once the navigation is in
    // the percentage window, the five relic states and the strip's selector.
    void DrawProgressPane(Graphics* g);
    // What the pane's picture depends on: its curves, the percentage, the
    // states shown and coming, the selector's place, the art and its width.
    struct PaneView {
        double mTitleSlide = 0.0;
        double mTitleAlpha = 0.0;
        bool mStrip = false;
        double mWindow = 0.0;
        double mText = 0.0;
        int mPercent = 0;
        std::array<int, kRelicCount> mStates = {};
        std::array<int, kRelicCount> mFresh = {};
        double mFade = 0.0;
        double mScroll = 0.0;
        int mArtHeight = 0;
        int mWidth = 0;
        const Image* mPane = nullptr;
        const Font* mTitleFont = nullptr;
        bool operator==(const PaneView&) const = default;
    };
    PaneView CurrentPaneView();
    // Where the pane draws for a view, widget pixels.
    TRect<int> PaneBounds(const PaneView& view);
    // The top of the title's box for a view, widget pixels. A line of the
    // title whose baseline lies above the clip is not written at all, its
    // glow below it with it: while the box reaches above the screen the pane
    // is drawn live, as its picture would show that line whole.
    static int TitleTop(const PaneView& view);
    // Between updates, outside the frame's drawing: once the pane has stood
    // still over an update, draws it into its kept picture for that view
    // (unless it holds it already); drops the picture while it moves, in the
    // victory or while the map is not shown.
    void KeepPane();
    // Lays the kept pane; false when none is kept for the view now shown.
    bool LayKeptPane(Graphics* g);
    // Relic i at the origin (x, y), pixels: its body, or its sockets and orbs.
    void DrawQuestObject(Graphics* g, int relic, int x, int y, bool sockets);
    // Back to the mode picker with a picture of the map; the map is freed
    // after the update.
    void ReturnToPlayMenu();
    // Starts quest slot (0..7) of the current relic; a quest the file does
    // not have is not started.
    void StartQuestSlot(int slot);

    void LoadBackground();
    // The challenge (or goal) names of the quest file mapped to their
    // button pictures.
    void FillButtonData();

    Graphics3D::PerspectiveCamera mCamera;
    ButtonWidget* mNextButton = nullptr;
    ButtonWidget* mPrevButton = nullptr;
    OrvoButton* mBackButton = nullptr;
    OrvoButton* mQuitButton = nullptr;
    // A further relic has become available and the player has not moved
    // yet; mirrors the profile's flag.
    bool mShowNextGlow = false;
    // Cleared at each Draw; set when the mouse is over an empty quest orb.
    bool mOrbHover = false;
    int mOrbHoverX = 0;
    int mOrbHoverY = 0;
    // New-relic chimes since the last reveal, at most 5.
    int mNotifyCount = 0;
    // The relic position shown, in relics, and the eased step towards the
    // current relic it follows.
    double mScroll = 0.0;
    double mScrollTarget = 0.0;
    int mLastRelic = 0;
    int mCurrentRelic = 0;
    // The slot (0..7) of the quest last started from this map, -1 for none.
    int mCurrentQuest = -1;
    Announcement* mAnnouncement = nullptr;
    // Moves the banner from the screen centre to the quest's button.
    CurvedVal mAnnouncementFlight;
    // The title's vertical slide; drawn only below 1.
    CurvedVal mTitleSlide;
    // 1: previous/next and the side arrows out of the screen, 0 in place.
    CurvedVal mNavSlide;
    CurvedVal mPercentageWindow;
    CurvedVal mPercentageText;
    CurvedVal mTitleAlpha;
    // 0 quest buttons shown; towards 1 they fade and slide apart.
    CurvedVal mButtonFade;
    // The launched quest's button centre, unscaled design units.
    int mAnnouncementTargetX = 0;
    int mAnnouncementTargetY = 0;
    // Updates left before the won quest is recorded; 0 idle.
    int mAnnouncementTicks = 0;
    // A quest button pressed while busy (-1 none) and the update count then.
    int mPendingPress = -1;
    int mPendingPressTick = 0;
    std::map<std::wstring, BtnData> mBtnData;
    // Lies under the menu at the widget manager's top level; owned.
    Background* mBackground = nullptr;
    QuestMenuBtn* mQuestButtons[kQuestsPerRelic] = {};
    QuestMenuBtn* mDoneButtons[kQuestsPerRelic] = {};
    // Drawn in the overlay at priorities 11 and 20.
    EffectsManager* mSparkleEffects = nullptr;
    EffectsManager* mBurstEffects = nullptr;
    // Lowers relics, buttons and the 2D temple: 0 in place.
    CurvedVal mVerticalShift;
    // Victory only: the background down, the fanfare down from above.
    CurvedVal mVictorySlide;
    ResourceRef mFanfare[2];
    int mVictoryCounter = 0;
    bool mVictory = false;
    QuestObject* mRelics[kRelicCount] = {};
    // The availability the progress strip shows.
    int mRelicStates[kRelicCount] = {};
    // Each relic's progress pane, design units; where MouseDown picks it.
    TRect<int> mRelicHotspots[kRelicCount];
    // Cross-fade from mRelicStates to the newly computed availability.
    CurvedVal mRelicStatesFade;
    // While an orb flies the relics' sockets are drawn in the overlay.
    bool mSocketsOnTop = false;
    // The sky drew the temple this frame; the map's own drawing takes it.
    bool mTempleDrawnBeforeSky = false;
    // The hall as the camera at rest sees it, drawn once for mKeptHallView;
    // mLastHallView is the view at the last update, and mHallKeeps counts
    // the pictures drawn.
    std::unique_ptr<DeviceImage> mKeptHall;
    // The kept picture's tiles the hall covers whole, laid as plain copies,
    // and those it covers in part, laid where its pixels stand; as few
    // rectangles as the rows of tiles allow.
    std::vector<TRect<int>> mHallSolid;
    std::vector<TRect<int>> mHallEdges;
    HallView mKeptHallView;
    HallView mLastHallView;
    int mHallKeeps = 0;
    // The progress pane as it rests, drawn once for mKeptPaneView over
    // mKeptPaneBounds; mLastPaneView is the view at the last update, and
    // mPaneKeeps counts the pictures drawn.
    KeptPicture mKeptPane;
    TRect<int> mKeptPaneBounds;
    // The picture's tiles the pane covers, whole or in part.
    std::vector<TRect<int>> mPaneParts;
    PaneView mKeptPaneView;
    PaneView mLastPaneView;
    int mPaneKeeps = 0;
    std::vector<DeferredSound> mDeferredSounds;
    Widget* mHiddenWidget = nullptr;
};

} // namespace Gliv
