/*
 * Runs the title screen from loading to play: partner logos first, then stars that light up with
 * the progress, then the title, from which the scene turns to a panel on either side or opens the
 * mode picker. Two curves steer it: mIntro is 1 while loading and 0 once the title has settled,
 * and mSide is -1 at the options, 0 at the centre and 1 at the records. Update drives the sequence
 * and calls StartIntro, which sets mReady; buttons do nothing before that. TurnTo disables the
 * buttons and RefreshSideButtons brings back those that suit the side reached.
 */
#include "game/menus/MainMenu.h"

#include "audio/CustomBassMusicInterface.h"
#include "foundation/MersenneTwister.h"
#include "foundation/PathUtils.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "framework/ButtonWidget.h"
#include "framework/GlivAppBase.h"
#include "game/app/CrystalBall.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/Board.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/RecordsScreen.h"
#include "game/effects/Background.h"
#include "game/menus/PlayMenu.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Image.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

constexpr unsigned kStarSeed = 1017;
constexpr int kDefaultLogoHold = 300;
constexpr std::uint32_t kLogoImageFlags = 8;

// Turns design units, 1200 to the art height, into pixels, cutting the fraction off towards zero.
// With mArtRes at 600, 1920 units become 960 pixels.
int Scaled(double units) {
    return static_cast<int>(units * gOrvoApp->mArtRes / 1200);
}

bool HasCurrentUser() {
    return gOrvoApp->mProfile != nullptr && !gOrvoApp->mProfile->mUserName.empty();
}

void PlayMenuSample(int soundResource) {
    gOrvoApp->PlaySample(GetSoundById(soundResource), 0, 1.0, 0.0);
}

// True only for a curve at rest on the value. A curve that merely passes through it, or has just
// set out from it, does not count, so callers can take this as "the turn is over".
bool AtValue(CurvedVal& curve, double value) {
    return !curve.IsRunning() && curve.GetOutValue() == value;
}

} // namespace

MainMenu::MainMenu() {
    mTranslucent = true;
    mClip = false;

    LoadPartnerLogos();

    mLoaderGroupPending = true;
    mSide.SetConstant(0.0);

    mOptionsOrb = new CrystalBall(L"OPTIONS", kOptionsId, this);
    mRecordsOrb = new CrystalBall(L"RECORDS", kRecordsId, this);
    mPlayOrb = new CrystalBall(L"PLAY", kPlayId, this);
    for (CrystalBall* orb : {mOptionsOrb, mRecordsOrb, mPlayOrb})
        AddWidget(orb);

    mPlayMenu = new PlayMenu(this);
    mPlayMenu->Resize(0, 0, Scaled(1920), Scaled(1200));
    AddWidget(mPlayMenu);
    mPlayOrb->mVisible = false;

    mActive = true;
    mIntro.SetConstant(1.0);
    mLoaderLogoAlpha.SetCurve("b;0,1,0.005,1,####         ~~###");
    mLoadingTextAlpha.SetCurve("b;0,1,0.005,1,####         ~~###");
    mTipAlpha.SetCurve("b;0,1,0.002,1,#### O####    R~###   }~###");
    mTitleAlpha.SetConstant(0.0);
    mUserNameAlpha.SetConstant(0.0);
    mOptionsOrb->mVisible = false;
    mRecordsOrb->mVisible = false;

    CreateBackgrounds();

    // The same sky at every start.
    MersenneTwister random(kStarSeed);
    mStars.resize(kStarCount);
    for (MainMenuStar& star : mStars) {
        star.mY = static_cast<int>(random.Next() % 2000u);
        star.mX = static_cast<int>(random.Next() % 1920u);
        star.mKind = static_cast<int>(random.Next() % 10u);
    }
}

MainMenu::~MainMenu() {
    for (Background* background : {mMainBackground, mOverworldBackground}) {
        if (background == nullptr)
            continue;
        // One that is in the widget tree may be in the middle of its update;
        // one that never was goes now, while the resources it loads from are
        // certainly there.
        const bool wasInTree = background->mParent != nullptr;
        // The background leaves its parent before it is deleted, so that the tree keeps no pointer
        // to it.
        if (wasInTree)
            background->mParent->RemoveWidget(background);
        if (wasInTree && gAppBase != nullptr)
            gAppBase->SafeDeleteWidget(background);
        else
            delete background;
    }
    RemoveAllWidgets(true, false);
    // Logos that never finished fading are ours alone.
    for (PartnerLogo& logo : mLogos)
        delete logo.mImage;
}

void MainMenu::LoadPartnerLogos() {
    OrvoApp* app = gOrvoApp;
    // The count comes from a data file: it is capped, and every path must
    // stay below the data folder.
    const int count = std::clamp(app->GetInteger("NumLogos", 0), 0, kMaxLogos);
    // The backdrop turns opaque on the count alone. If none of the logos loads, it simply fades
    // away in Update, 0.05 at a time, over about 20 updates.
    if (count > 0)
        mLogoBackdropAlpha = 1.0f;
    // The settings count from 1 (Logo1File, Logo1HoldTime). An entry with an empty or unconfined
    // path, or whose image does not load, is passed over and the later ones are still tried.
    for (int i = 1; i <= count; ++i) {
        const std::string path = WStringToString(app->GetString(StrFormat("Logo%dFile", i), L""));
        if (path.empty() || !IsConfinedPath(path))
            continue;
        Image* image = app->GetImage(path, true, false);
        if (image == nullptr)
            continue;
        image->mFlags |= kLogoImageFlags;
        PartnerLogo logo;
        logo.mImage = image;
        logo.mHoldTime = app->GetInteger(StrFormat("Logo%dHoldTime", i), kDefaultLogoHold);
        // The count starts equal to the hold time; UpdateLogos takes that equality to mean that
        // the logo has not finished fading in.
        logo.mHoldCount = logo.mHoldTime;
        mLogos.push_back(logo);
    }
}

void MainMenu::CreateBackgrounds() {
    OrvoApp* app = gOrvoApp;
    // The 3D background stays out of the widget tree for now and Update adds it later; the 2D one
    // joins at once.
    if (app->Is3DAccelerated()) {
        mMainBackground = new Background(L"images\\1200\\backgrounds\\main_menu\\main_menu.qam", true, true);
        mMainBackground->mClip = false;
        mMainBackground->mImgScale = 0.5;
        mMainBackground->mDrawScale = 2.0;
        mMainBackground->mOccluder = [this](Graphics* g) { return DrawTempleBeforeSky(g); };
    } else {
        mMainBackground = new Background(L"images\\NonResize\\2donly\\mainmenu\\background", true, true);
        mMainBackground->mClip = false;
        mMainBackground->mCentered = false;
        app->mWidgetManager->AddWidget(mMainBackground);
    }
    mMainBackground->mZOrder = -1;
    const double side = mSide.GetOutValue();
    // The picture is 3840 units wide and slides 960 for each full turn: its left edge lies at -160
    // when mSide is -1, at -1120 in the centre and at -2080 when mSide is 1. Update repeats this
    // sum, so the two must change together.
    mMainBackground->Resize(Scaled(-960.0 * side - 1120.0), 0, Scaled(3840), Scaled(1200));

    mOverworldBackground = new Background(L"images\\1200\\backgrounds\\overworld\\overworld.qam", true, true);
    mOverworldBackground->mClip = false;
    mOverworldBackground->mImgScale = 1.0;
    mOverworldBackground->mDrawScale = 1.0;
    mOverworldBackground->Resize(Scaled(-160), 0, Scaled(1920), Scaled(1200));
    // The picker's sky covers the screen with no depth test to lay it
    // behind: its opaque picture is copied, not blended, and its light stays
    // a layer of its own, which the renderer lays faster than the pass that
    // joins the two.
    mOverworldBackground->mCopiesWithoutOccluder = true;
    mOverworldBackground->mLightInOnePass = false;

    mPlayOrb->mBackground = mOverworldBackground->GetBackgroundImage(true, false);
}

Widget* MainMenu::GetWidget() {
    return this;
}

void MainMenu::SetBounds(const TRect<int>& rect) {
    // The buttons are refreshed after the resize; before mReady the refresh does nothing.
    Resize(rect);
    RefreshSideButtons();
}

bool MainMenu::IsInterfaceReady() {
    return mReady;
}

double MainMenu::GetFadeValue() {
    return mIntro.GetOutValue();
}

void MainMenu::LaunchPendingMode() {
    mPlayMenu->LaunchPendingMode();
}

void MainMenu::StartReturnTransition(IAppBoard* finishedBoard) {
    // Without a launch zoom there is nothing to come back from. Otherwise the orb of the current
    // mode takes over the picture of the finished board's background. If the board is null or of
    // another type, or has no background, the orb keeps the picture it has and the transition
    // still runs.
    if (mPlayMenu->mLaunchZoom.GetOutValue() <= 0.0)
        return;
    CrystalBall* orb = mPlayMenu->mOrbs[mPlayMenu->mCurrentMode];
    auto* board = dynamic_cast<Board*>(finishedBoard);
    if (orb != nullptr && board != nullptr && board->mBackground != nullptr)
        orb->mBackground = board->mBackground->HandOverPicture(orb->mBackgroundTarget);
    mPlayMenu->mVisible = true;
    mPlayMenu->StartReturnTransition();
}

IOptionsDialog* MainMenu::GetOptionsDialog() {
    return mOptionsDialog;
}

bool MainMenu::IsOnDisplay() {
    return mActive;
}

void MainMenu::MouseDown(int, int, int, int) {}

void MainMenu::UpdateVisibility() {
    OrvoApp* app = gOrvoApp;
    const auto* board = dynamic_cast<Board*>(app->mBoard);
    // Zen's intro holds its board back before it has faded in; the game has
    // begun all the same, and the intro stands over it, not over the title.
    const bool boardInTree = board != nullptr && board->mParent != nullptr && board->mVisible;
    const bool boardCovers = boardInTree && (const_cast<Board*>(board)->GetBoardAlpha() >= 1.0f ||
                                             app->GetDialog(kDialogZenIntro) != nullptr);
    // Three things cover the title: a mode zoomed in fully, a board that has faded in or stands
    // behind Zen's intro, and an open menu.
    const bool covered = mPlayMenu->mLaunchZoom.GetOutValue() >= 1.0 || boardCovers || app->mMenu != nullptr;
    mVisible = !covered;
    // Visible and active differ: under a fully shown picker the menu stays visible but is no
    // longer active, which stops most of Update and hides the title's orbs.
    mActive = !covered && mPlayMenu->mShow.GetOutValue() < 1.0;
    mPlayOrb->mVisible = mActive;
    // Under the shown picker the title's own backdrop would be filled, a
    // screen and more, only to be painted over.
    if (mMainBackground)
        mMainBackground->mVisible = mVisible && !mPlayMenu->CoversScreen();
    if (!mActive)
        mPlayOrb->ReleaseBackground();
}

void MainMenu::Update() {
    OrvoApp* app = gOrvoApp;
    ++mUpdateCount;
    UpdateVisibility();

    const bool mainAnimLoaded = mMainBackground != nullptr && mMainBackground->mLoadStage == 3;
    // The overworld picture waits until the main one has reached load stage 3, so the two do not
    // load at the same time. After its own loading it is updated here only while the picker is
    // visible.
    if (((mVisible && mOverworldBackground->mLoadStage < 3) || mPlayMenu->mVisible) && mainAnimLoaded)
        mOverworldBackground->Update();

    if (mReady) {
        mOptionsOrb->mVisible = mActive;
        mRecordsOrb->mVisible = mActive;
        if (mChangeUserButton)
            mChangeUserButton->mVisible = mActive;
    }

    Widget::Update();
    KeepTemple();
    // From here on everything stands still while the title is inactive, the intro and the user
    // name's fade included; they carry on from the same point when it becomes active again.
    if (!mActive)
        return;

    // Logos hold back all that follows, so the intro cannot start until the last one is gone, even
    // if loading has finished.
    if (UpdateLogos()) {
        MarkDirty();
        return;
    }

    mLogoBackdropAlpha = std::max(0.0f, mLogoBackdropAlpha - 0.05f);
    mIntro.IncInValue();

    // The panels are made once, when the title first rests at the centre with the intro over. The
    // flag is set before the voice is considered, so if the application is inactive at that moment
    // the greeting is skipped for good.
    if (mReady && AtValue(mSide, 0.0) && mIntro.GetOutValue() == 0.0 && !mPanelsCreated) {
        mPanelsCreated = true;
        CreatePanels();
        if (app->mActive) {
            const int voice = HasCurrentUser() ? SOUND_VOICE_WELCOMEBACK : SOUND_VOICE_WELCOMETOORVOLITE;
            app->PlayVoice(GetSoundById(voice), 0, 1.0, -1);
        }
    }

    PlacePanels();

    if (mReady && mIntro.GetOutValue() == 0.0) {
        if (mLoaderGroupPending) {
            if (app->mResourceManager)
                app->mResourceManager->DeleteResources("Loader");
            mLoaderGroupPending = false;
        }
        // With no user selected, the previous name is tried first. It is cleared whether or not
        // the selection works, so a failure leads to the welcome dialog on a later update and not
        // to the same attempt for ever. The dialog itself waits until no other is open.
        if (mSide.GetOutValue() == 0.0 && !HasCurrentUser() && app->GetDialog(kDialogNewUser) == nullptr) {
            if (!app->mPreviousUserName.empty()) {
                if (app->mProfile)
                    app->mProfile->SelectUser(app->mPreviousUserName);
                app->mPreviousUserName.clear();
            } else if (app->GetDialogCount() == 0) {
                app->DoWelcomeDialog();
            }
        }
    }

    UpdateUserName();

    const double progress = app->GetLoadingThreadProgress();
    // Closes a fiftieth of the gap on each update. If the progress jumped from 0 to 1, the
    // smoothed value would need about 263 updates to reach the 0.995 that lets the intro start.
    mSmoothedProgress += static_cast<float>((progress - mSmoothedProgress) * 0.02);
    if (progress >= 1.0 && !mReady && mSmoothedProgress >= 0.995f)
        StartIntro();

    if (mMainBackground->mParent == nullptr) {
        // For the first fifth of the loading the background has no parent and is updated by hand;
        // after that it goes into the widget tree.
        if (progress < 0.2)
            mMainBackground->Update();
        else
            app->mWidgetManager->AddWidget(mMainBackground);
    } else {
        mMainBackground->Update();
    }

    if (mSide.HasReachedEnd())
        RefreshSideButtons();

    const double side = mSide.GetOutValue();
    // The backdrop starts 1500 units low and rises as mIntro falls: at 0.5 it is still 750 down.
    // The loader group is let go only when mIntro is 0, so dropping this term then causes no jump.
    const double rise = mLoaderGroupPending ? 1500.0 * mIntro.GetOutValue() : 0.0;
    mMainBackground->Resize(Scaled(-960.0 * side - 1120.0), Scaled(rise), Scaled(3840), Scaled(1200));

    PlaceScene();

    const double intro = mIntro.GetOutValue();
    // The corner buttons fade five times as fast as either curve moves, and the lower result wins.
    // At an intro or side value of 0.1 they are half opaque, and from 0.2 on they are gone.
    const float cornerAlpha = static_cast<float>(
        std::clamp(std::min(1.0 - 5.0 * intro, 1.0 - 5.0 * std::abs(side)), 0.0, 1.0));
    const bool cornersLive = app->mQuitCountdown == 0 && AtValue(mSide, 0.0) && intro == 0.0;
    for (OrvoButton* button : {mHelpButton, mQuitButton}) {
        if (button == nullptr)
            continue;
        button->mAlpha = cornerAlpha;
        button->mAcceptsMouse = cornersLive;
    }

    UpdateStars();
    MarkDirty();
}

bool MainMenu::UpdateLogos() {
    if (mLogos.empty())
        return false;
    mLogoBackdropAlpha = 1.0f;
    PartnerLogo& logo = mLogos.front();
    // Fades in by 5 per update, but only while the hold count is untouched. Without that second
    // test a logo fading out would drop to 250 and be raised again at once.
    if (logo.mAlpha < 255 && logo.mHoldCount == logo.mHoldTime) {
        logo.mAlpha = std::min(255, logo.mAlpha + 5);
        return true;
    }
    --logo.mHoldCount;
    // A hold time of 300 gives 299 updates of full opacity; the 300th takes the first step of the
    // fade-out.
    if (logo.mHoldCount > 0)
        return true;
    logo.mAlpha -= 5;
    if (logo.mAlpha <= 0) {
        // The image is freed together with its list entry, which leaves the destructor only the
        // logos still in the list.
        delete logo.mImage;
        mLogos.erase(mLogos.begin());
    }
    return true;
}

void MainMenu::UpdateUserName() {
    OrvoApp* app = gOrvoApp;
    if (HasCurrentUser()) {
        // The name fades in only from fully hidden and with the title at rest in the centre, so it
        // neither restarts its fade on each update nor appears beside a side panel.
        if (!mUserNameAlpha.IsRunning() && mUserNameAlpha.GetOutValue() == 0.0 && AtValue(mSide, 0.0))
            mUserNameAlpha.SetCurve("b;0,1,0.025,1,####         ~~###");
    } else if (!mUserNameAlpha.IsRunning() && mUserNameAlpha.GetOutValue() > 0.0) {
        mUserNameAlpha.SetCurveScaled("b;0,1,0.025,1,~###         ~####");
    }
    if (mChangeUserButton) {
        // The button over the name works only while the name is fully shown.
        mChangeUserButton->SetDisabled(mUserNameAlpha.GetOutValue() != 1.0);
        mChangeUserButton->mAcceptsMouse = app->mQuitCountdown == 0;
    }
}

void MainMenu::UpdateStars() {
    // The stars change only while the intro curve is above 0; after that their brightness and
    // twinkle stay as they are.
    if (mIntro.GetOutValue() <= 0.0 || mUpdateCount <= 1)
        return;
    const double count = static_cast<double>(mStars.size());
    for (size_t i = 0; i < mStars.size(); ++i) {
        MainMenuStar& star = mStars[i];
        // Stars light in list order. Star i begins when the smoothed progress passes 0.75 * i /
        // count and has its full target about 0.286 later: the middle one starts at 0.375 and is
        // full at about 0.66. The last ones reach a target of about 0.875 at full progress, still
        // above the 0.8 needed to twinkle.
        const float target = static_cast<float>(
            std::min(1.0, (0.75 * (-static_cast<double>(i) / count) + mSmoothedProgress) * 3.5));
        if (target > star.mBrightness)
            star.mBrightness = std::min(star.mBrightness + 0.02f, target);
        if (star.mBrightness >= 0.8f && !star.mTwinkle.IsRunning()) {
            // The cast to unsigned keeps the remainder from being negative. The second, rarer roll
            // is made only when the first has failed.
            if (static_cast<unsigned>(Rand()) % 150u == 0)
                star.mTwinkle.SetCurve("b+0,1,0.013333,1,####   vP###      +####");
            else if (static_cast<unsigned>(Rand()) % 250u == 0)
                star.mTwinkle.SetCurve("b+0,1,0.008333,1,####   V~###      J####");
        }
        star.mTwinkle.IncInValue();
    }
}

OrvoButton* MainMenu::MakeCornerButton(int id, int imageId) {
    auto* button = new OrvoButton(id, this);
    // Cel 1 is the resting face, cel 0 serves for both hover and press. Without the image the
    // button is still added, but gets no pictures and no size here.
    Image* image = GetImageById(imageId);
    if (image) {
        button->mFaceImage = image;
        button->mHoverImage = image;
        button->mPressedImage = image;
        button->mFaceRect = image->GetCelRect(1);
        button->mHoverRect = image->GetCelRect(0);
        button->mPressedRect = image->GetCelRect(0);
        button->Resize(Scaled(GetImageOffsetXById(imageId)), Scaled(GetImageOffsetYById(imageId)),
                       image->GetCelWidth(), image->GetCelHeight());
    }
    button->mHoverFadeInStep = 0.2;
    button->mHoverFadeOutStep = 0.1;
    button->mSkipFrame = true;
    button->mHandCursor = true;
    AddWidget(button);
    return button;
}

// Runs once, since Update calls it only while mReady is false; a second run would create the three
// buttons again.
void MainMenu::StartIntro() {
    OrvoApp* app = gOrvoApp;
    mTipAlpha.SetCurveScaled("b;0,1,0.005,1,~###   R~###      N####");
    mLoaderLogoAlpha.SetCurve("b;0,1,0.006667,1,~###         ~####");
    mIntro.SetCurve("b+0,1,0.001818,1,~###         ~#P##");
    mLoadingTextAlpha.SetCurve("b;0,1,0.01,1,~###         ~####");
    mTitleAlpha.SetCurve("b;0,1,0.001429,1,####      A#### |~### b~###");
    if (HasCurrentUser())
        mUserNameAlpha.SetCurve("b;0,1,0.001429,1,####       s#### Q~###Z~###");
    mOptionsOrb->mSize.SetCurve("b;0,0.22,0.003333,1,####       -####  tP###");

    mOptionsOrb->mVisible = true;
    mRecordsOrb->mVisible = true;
    if (!mMusicSwitched) {
        mMusicSwitched = true;
        if (app->mMusicInterface)
            app->mMusicInterface->QueueEvent(L"Switch", L"", false);
    }
    mPlayOrb->mVisible = true;
    // Must be set before RefreshSideButtons below, which returns at once while the menu is not
    // ready.
    mReady = true;

    mChangeUserButton = new ButtonWidget(kChangeUserId, this);
    mChangeUserButton->mSkipDraw = true;
    mChangeUserButton->mHandCursor = true;
    // Centred by hand: 500 units wide, starting 250 left of the middle. It draws nothing itself
    // and only catches clicks on the user name.
    mChangeUserButton->Resize(mWidth / 2 - Scaled(250), Scaled(840), Scaled(500), Scaled(90));
    AddWidget(mChangeUserButton);

    mHelpButton = MakeCornerButton(kHelpId, IMAGE_MAIN_MENU_HELP_BUTTON);
    mQuitButton = MakeCornerButton(kQuitId, IMAGE_MAIN_MENU_QUIT_BUTTON);

    RefreshSideButtons();

    // At most one of the start options takes effect, in the order Zen, Classic, Speed.
    if (app->mStartZen) {
        app->DoMenu();
        app->StartZenGame();
    } else if (app->mStartClassic) {
        app->DoMenu();
        app->StartClassicGame();
    } else if (app->mStartSpeed) {
        app->DoMenu();
        app->StartSpeedGame(0);
    }
}

void MainMenu::RefreshSideButtons() {
    if (!mReady)
        return;
    const double side = mSide.GetOutValue();
    // Only the exact end values count; partway through a turn no branch applies and the buttons
    // stay disabled. At a side, only the orb that leads back is enabled.
    if (side == 0.0) {
        mOptionsOrb->SetDisabled(false);
        mRecordsOrb->SetDisabled(false);
        mOptionsOrb->mLabel = L"OPTIONS";
        mRecordsOrb->mLabel = L"RECORDS";
        for (Widget* button : {static_cast<Widget*>(mHelpButton), static_cast<Widget*>(mQuitButton),
                               static_cast<Widget*>(mPlayOrb)})
            if (button)
                button->SetDisabled(false);
    } else if (side == -1.0 && mOptionsOrb->mDisabled) {
        mOptionsOrb->SetDisabled(false);
        mOptionsOrb->mLeftArrow.SetCurve("b;0,1,0.02,1,#28b         ~~###");
    } else if (side == 1.0 && mRecordsOrb->mDisabled) {
        mRecordsOrb->SetDisabled(false);
        mRecordsOrb->mRightArrow.SetCurve("b;0,1,0.02,1,#28b         ~~###");
    }
}

void MainMenu::TurnTo(int orbId) {
    const bool options = orbId == kOptionsId;
    const double away = options ? -1.0 : 1.0;
    PlayMenuSample(SOUND_MENUSPIN);
    // Taken before the curve is replaced, because it decides the direction: an orb pressed at the
    // centre turns away to its side, and the same orb pressed there turns back.
    const bool atSide = AtValue(mSide, away);
    if (!atSide) {
        mSide.SetCurve(options ? "b=-1,0,0.006667,1,~###         ~####" : "b=0,1,0.006667,1,####         ~~###");
        mTitleAlpha.SetCurveScaled("b;0,1,0.01,1,~###         ~####");
        mUserNameAlpha.SetCurveScaled("b;0,1,0.02,1,~###         ~####");
        if (options) {
            mOptionsOrb->mLeftArrow.SetConstant(0.0);
            // The panel takes in the current settings before it slides into view.
            if (mOptionsDialog)
                mOptionsDialog->SyncFromSettings();
        } else {
            mRecordsOrb->mRightArrow.SetConstant(0.0);
        }
    } else {
        mSide.SetCurve(options ? "b=-1,0,0.006667,1,####         ~~###" : "b=0,1,0.006667,1,~###         ~####");
        mTitleAlpha.SetCurve("b;0,1,0.006667,1,####   @####      a~###");
        mUserNameAlpha.SetCurve("b;0,1,0.006667,1,####      e####   <~###");
    }
    // All five stay disabled during the turn, so a second press cannot reverse it halfway.
    // RefreshSideButtons enables the right ones when mSide reaches its end.
    for (Widget* button : {static_cast<Widget*>(mOptionsOrb), static_cast<Widget*>(mRecordsOrb),
                           static_cast<Widget*>(mPlayOrb), static_cast<Widget*>(mHelpButton),
                           static_cast<Widget*>(mQuitButton)})
        if (button)
            button->SetDisabled(true);
}

void MainMenu::CreatePanels() {
    mOptionsDialog = new OptionsDialog(false);
    // Both panels start hidden; PlacePanels shows them as soon as the scene turns their way.
    mOptionsDialog->mVisible = false;
    AddWidget(mOptionsDialog);
    mRecordsScreen = new RecordsScreen();
    mRecordsScreen->mVisible = false;
    AddWidget(mRecordsScreen);
}

void MainMenu::PlacePanels() {
    const double side = mSide.GetOutValue();
    if (mOptionsDialog) {
        const bool shown = side < -0.001;
        if (shown)
            mOptionsDialog->Move(Scaled(-side * 1920.0 - 1500.0), Scaled(280));
        mOptionsDialog->mVisible = shown;
    }
    if (mRecordsScreen) {
        const bool shown = side > 0.001;
        if (shown)
            mRecordsScreen->Resize(Scaled(2080.0 - side * 1920.0), 0, Scaled(1600), Scaled(1200));
        mRecordsScreen->mVisible = shown;
    }
}

void MainMenu::OpenPlayMenu() {
    // A press while the orb is still changing size is ignored, as it would restart all the curves
    // below.
    if (mPlayOrb->mSize.IsRunning())
        return;
    PlayMenuSample(SOUND_CLICKFLYIN);
    mOverworldBackground->mAnimSpeed.SetCurve("b;0,1,0.002,1,####         ~~###");
    mPlayMenu->mShow.SetCurve("b?0,1,0.01,1,####    C#.Z[    r~###j~###");
    mPlayOrb->mExpand.SetCurve("b;0,1,0.01,1,####         ~~###");
    mPlayOrb->mSize.SetCurve("b;0.17,0.93,0.01,1,####         ~~Q(j");
    gOrvoApp->mWidgetManager->SetFocus(mPlayMenu);
}

void MainMenu::ButtonDepress(int id) {
    // Nothing is accepted before the intro has started, nor while the picker is showing, since the
    // picker handles its own buttons.
    if (!mReady || mPlayMenu->IsShowing())
        return;
    OrvoApp* app = gOrvoApp;
    switch (id) {
    case kOptionsId:
    case kRecordsId:
        TurnTo(id);
        break;
    case kPlayId:
        OpenPlayMenu();
        break;
    case kQuitId:
        app->DoQuitDialog();
        break;
    case kChangeUserId:
        PlayMenuSample(SOUND_BUTTON_PRESS);
        app->DoUserSelectionDialog();
        break;
    case kHelpId:
        app->AddDialog(new HelpDialog(0, false));
        PlayMenuSample(SOUND_BUTTON_PRESS);
        break;
    default:
        break;
    }
}

// Escape backs out one step, as the button that leads back would: the mode
// picker to the title, a side orb to the centre, the centre to the quit
// question. An orb or button not yet live ignores it as it ignores a click.
void MainMenu::KeyDown(KeyCode key) {
    if (key != KeyCode_Escape) {
        Widget::KeyDown(key);
        return;
    }
    if (mPlayMenu != nullptr && mPlayMenu->IsShowing()) {
        mPlayMenu->ButtonDepress(PlayMenu::kBackId);
        return;
    }
    // During a turn Escape has no meaning, as neither side is at rest yet.
    if (!mReady || mSide.IsRunning())
        return;
    Widget* leadsBack = AtValue(mSide, -1.0) ? static_cast<Widget*>(mOptionsOrb)
                        : AtValue(mSide, 1.0) ? static_cast<Widget*>(mRecordsOrb)
                                              : static_cast<Widget*>(mQuitButton);
    // ButtonDepress does not look at a button's disabled or visible state, so a key press has to
    // check both here.
    if (leadsBack != nullptr && !leadsBack->mDisabled && leadsBack->mVisible)
        ButtonDepress(AtValue(mSide, -1.0) ? kOptionsId : AtValue(mSide, 1.0) ? kRecordsId : kQuitId);
}

void MainMenu::ButtonMouseEnter(int) {
    PlayMenuSample(SOUND_BUTTON_MOUSEOVER);
}

} // namespace Gliv
