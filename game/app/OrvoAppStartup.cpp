/*
 * Brings the game up, loads its data and carries messages from the loading thread to the player.
 * Init runs first and builds what the title screen needs: settings files, scores, profile, first
 * resources and widgets. LoadingThreadProc then loads the large resource group, the meshes and the
 * animations, counting its progress in mLoaderTasksDone. Errors raised off the main thread go into
 * mPostedPopups under a lock, and ShowPostedPopups shows them from UpdateFrames and once more when
 * the loop ends. The event log has a lock of its own, so it can be written from either thread.
 */
#include "game/app/OrvoApp.h"

#include "audio/CustomBassMusicInterface.h"
#include "audio/SoundManager.h"
#include "foundation/IFileDriver.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "widgets/WidgetManager.h"
#include "game/app/HyperspaceAnimData.h"
#include "game/app/HyperspaceAnimReader.h"
#include "game/app/OrvoP3DListener.h"
#include "game/app/QuestDataParser.h"
#include "game/app/QuestTempleMesh.h"
#include "game/app/TextTables.h"
#include "game/app/Utils.h"
#include "game/app/ZarovOred3P3DListener.h"
#include "game/app/WindowedButtonWidget.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/MemoryImage.h"
#include "graphics/Mesh.h"
#include "graphics/SharedRenderTarget.h"
#include "graphics/swraster/SoftwareTriangle.h"
#include "particles/PIEffect.h"
#include "platform/sdl/Clock.h"
#include "pak/PakInterface.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceRecords.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Gliv {

namespace {

// Layout is designed for 1200 lines and scaled by the art height.
int Scaled(int units, int artRes) {
    return units * artRes / 1200;
}

const char* const kQuestObjectEffects[] = {"PIEFFECT_QUESTOBJ_EMIT", "PIEFFECT_QUESTOBJ_EMIT_TOP",
                                           "PIEFFECT_QUESTOBJ_EMIT_COMPLETE"};

// Indexed by gem colour: the order must match that of mGemMeshes and mGemMeshListeners, which
// LoadHyperspaceMeshes walks with the same index.
const char* const kGemMeshFiles[OrvoApp::kGemColors] = {"gemRed.p3d",    "gemWhite.p3d",  "gemGreen.p3d",
                                                        "gemYellow.p3d", "gemPurple.p3d", "gemOrange.p3d",
                                                        "gemBlue.p3d"};

// The Zen board's transition (the last slot) flies the last main path.
const char* const kHyperspaceAnimFiles[OrvoApp::kHyperspaceSlots] = {
    "hyperspace_main_0.p3danim", "hyperspace_main_1.p3danim", "hyperspace_main_2.p3danim",
    "hyperspace_main_3.p3danim", "hyperspace_main_3.p3danim"};

// Whether the folder is there to be listed and read.
bool IsReadableFolder(const std::string& path) {
    struct stat status;
    // For a folder, read permission allows listing it and execute permission allows reaching the
    // files in it, so both are asked for.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && access(path.c_str(), R_OK | X_OK) == 0;
}

} // namespace

// The order of the steps matters: managers are created before the loads that use them, and each
// resource group is loaded before it is bound and its images are fetched. Several failures call
// Shutdown or set mQuitting rather than throw.
void OrvoApp::Init() {
    // Without its data folder every file the start reads would fail on its
    // own, each with a message of its own: the player is told once of the
    // folder instead.
    std::string data = mFileDriver->GetLoadDataPath();
    if (!IsReadableFolder(data)) {
        // Trims trailing slashes for the message; the size test keeps a path that is just "/" from
        // becoming empty.
        while (data.size() > 1 && data.back() == '/')
            data.pop_back();
        ShowFatalError(L"The game's data folder\n" + UTF8ToWString(data) +
                       L"\nis missing or cannot be read, and the game cannot start without it. Reinstall the game "
                       L"to bring it back.");
        DoExit(1);
    }
    GlivApp::Init();
    if (mQuitting)
        return;
    // Not fatal: code that plays sound tests mSoundManager or gets no instance, so the game
    // carries on in silence.
    if (!mSoundManager || !mSoundManager->Initialized()) {
        const char* const text = "No sound device could be opened: the game plays without sound.";
        std::fprintf(stderr, "%s\n", text);
        MsgBox(text, "NO SOUND", 0);
    }

    // Set before the first LoadResources call below, so that the groups are loaded with the art
    // height already known.
    mResourceManager->mSourceArtRes = 1200;
    mResourceManager->mArtRes = mArtRes;

    // Must exist before LoadHighScores, which fills in default scores through this pointer without
    // testing it.
    mHighScoreMgr = new HighScoreMgr();
    LoadQuestConfigs();
    LoadHighScores();
    ReadTextTables();

    // The player named by "LastUser", else the one the user list recorded,
    // else "Test", else the first that loads; without one the title screen
    // asks for a name.
    mProfile = new Profile();
    mProfile->StartUp();

    InitSoftwareTriangleTable();
    LoadResourceManifest();

    if (mMusicInterface) {
        mMusicInterface->LoadMusicXML();
        mMusicInterface->QueueEvent(L"Play", L"LoadingScreen", false);
    }

    mResourceManager->LoadResources("Init");
    if (!BindInitResources(mResourceManager))
        ShowResourceError(true);
    mResourceManager->LoadResources("Loader");
    if (!BindLoaderResources(mResourceManager))
        ShowResourceError(true);
    // This group is loaded for the software path alone; with 3D on, its images are not there to be
    // used.
    if (!Is3DAccelerated()) {
        mResourceManager->LoadResources("2DOnly");
        if (!Bind2DOnlyResources(mResourceManager))
            ShowResourceError(true);
    }

    SetCursorImage(0, GetImageById(IMAGE_CURSOR_POINTER));
    SetCursorImage(1, GetImageById(IMAGE_CURSOR_HAND));
    SetCursorImage(2, GetImageById(IMAGE_CURSOR_DRAGGING));

    // Without a window to draw in there is no driver to load meshes with:
    // the player is told why rather than shown the mesh's name.
    if (!mGraphicsDriver) {
        ShowFatalError(std::string("The game could not open its window: no video driver with OpenGL could be "
                                   "started. Check the display and the graphics drivers."));
        mExitStatus = 1;
        Shutdown();
        return;
    }
    mTempleMesh = mGraphicsDriver->LoadMesh("temple.p3d", mTempleListener);
    if (!mTempleMesh) {
        MsgBox("temple.p3d!", "Fail!", 0);
        mExitStatus = 1;
        Shutdown();
    }

    // Each factory is optional. Where one is not set, the member stays as it is, which is why
    // users such as UpdateFrames test the pointer first.
    if (mFactories.mCreateMainMenu) {
        mMainMenu = mFactories.mCreateMainMenu();
        // The layout is 1600 units wide, and the menu reaches 160 units past it on both sides: 160
        // + 1600 + 160 = 1920. At 600 lines the rectangle starts at -80 and is 960 wide.
        mMainMenu->SetBounds(TRect<int>(Scaled(-160, mArtRes), 0, Scaled(1920, mArtRes), Scaled(1200, mArtRes)));
        mWidgetManager->AddWidget(mMainMenu->GetWidget());
        mWidgetManager->SetFocus(mMainMenu->GetWidget());
    }

    if (mFactories.mCreateTooltipManager) {
        mTooltipManager = mFactories.mCreateTooltipManager();
        mTooltipManager->Resize(0, 0, Scaled(1600, mArtRes), Scaled(1200, mArtRes));
        mTooltipManager->mDrawPriority = 10;
        mWidgetManager->AddWidget(mTooltipManager);
    }

    if (mFactories.mCreateDialogBackdrop) {
        mDialogBackdrop = mFactories.mCreateDialogBackdrop();
        mDialogBackdrop->CreateBuffers();
        Widget* backdrop = mDialogBackdrop->GetWidget();
        backdrop->Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(backdrop);
        // Starts hidden, though it is already in the widget tree.
        backdrop->SetVisible(false);
        mDialogBackdrop->CreateBuffers();
    }

    mWindowedButton = new WindowedButtonWidget(kWindowedButtonId, this);
    // Cels 0, 1 and 2 of one image are the normal, hovered and pressed faces. Without the image
    // the button gets a size of 0 by 0 in PlaceWindowedButton.
    if (Image* image = GetImageById(IMAGE_WINDOWED_BUTTON)) {
        mWindowedButton->mFaceImage = mWindowedButton->mHoverImage = mWindowedButton->mPressedImage = image;
        mWindowedButton->mFaceRect = image->GetCelRect(0);
        mWindowedButton->mHoverRect = image->GetCelRect(1);
        mWindowedButton->mPressedRect = image->GetCelRect(2);
    }
    mWindowedButton->mDrawPriority = 20;
    // Comes after the face image is set, because the button takes its size from that image.
    PlaceWindowedButton();
    mWindowedButton->SetVisible(!mWantWindowed && !mWindowedOnly);
    mWidgetManager->AddWidget(mWindowedButton);

    mResizeWidget = new ResizeWidget();
    mResizeWidget->mDrawPriority = 20;
    if (Image* image = GetImageById(IMAGE_MAIN_MENU_RESIZER)) {
        mResizeWidget->mImage = image;
        // The offsets are in layout units and need scaling; the cel size is that of the loaded
        // image and is used as it is.
        mResizeWidget->Resize(Scaled(GetImageOffsetXById(IMAGE_MAIN_MENU_RESIZER), mArtRes),
                              Scaled(GetImageOffsetYById(IMAGE_MAIN_MENU_RESIZER), mArtRes), image->GetCelWidth(),
                              image->GetCelHeight());
    }
    mWidgetManager->AddWidget(mResizeWidget);

    if (mSoundManager) {
        // Applies the levels held in the fields, which ReadFromRegistry fills from the stored
        // percentages.
        mSoundManager->SetVolume(kVoiceGroup, mVoiceVolume);
        mSoundManager->SetVolume(kZenAmbientGroup, mZenAmbientVolume);
        mSoundManager->SetVolume(kZenBinauralGroup, mZenBinauralVolume);
        mSoundManager->SetVolume(kZenBreathGroup, mZenBreathVolume);
    }

    if (mGraphicsDriver) {
        const TRect<int>& screen = mWidgetManager->mVirtualArea;
        SharedRenderTarget full;
        full.Lock(screen.mWidth, screen.mHeight, 0, "OrvoApp");
        full.Unlock();
        SharedRenderTarget half;
        half.Lock(screen.mWidth / 2, screen.mHeight / 2, 8, "OrvoApp");
        half.Unlock();
    }

    ListDataFiles("affirmations\\*.txt", &mAffirmationFiles);
    // Both calls append to the same list, so the .ogg names come before the .wav names.
    ListDataFiles("ambient\\*.ogg", &mAmbientFiles);
    ListDataFiles("ambient\\*.wav", &mAmbientFiles);
    ListDataFiles("binaural\\*.sbg", &mBinauralFiles);
}

void OrvoApp::PlaceWindowedButton() {
    if (!mWindowedButton)
        return;
    const TRect<int>& screen = mWidgetManager->mVirtualArea;
    // Keeps the left edge 55 layout units from the right of the screen. At 600 lines that is 600 *
    // 55 / 1200 = 27 pixels, so a screen 800 wide starting at 0 puts the button at 773.
    const int x = screen.mX + screen.mWidth - mArtRes * 55 / 1200;
    int width = 0;
    int height = 0;
    if (Image* image = mWindowedButton->mFaceImage) {
        width = image->GetCelWidth();
        height = image->GetCelHeight();
    }
    mWindowedButton->Resize(x, 0, width, height);
}

// Can be run again: the old parsers are deleted and the fields cleared before new ones are made.
void OrvoApp::LoadQuestConfigs() {
    delete mQuestParser;
    delete mDefaultQuestParser;
    delete mSecretParser;
    delete mSpeedParser;
    mQuestParser = mDefaultQuestParser = mSecretParser = mSpeedParser = nullptr;

    // Pairs each path with the address of its field, so that the loop stores the parser in the
    // member itself.
    const std::pair<const char*, QuestDataParser**> files[] = {
        {"properties\\quest.cfg", &mQuestParser},
        {"properties\\defaultquest.cfg", &mDefaultQuestParser},
        {"properties\\secret.cfg", &mSecretParser},
        {"properties\\speed.cfg", &mSpeedParser},
    };
    for (const auto& [path, field] : files) {
        *field = new QuestDataParser();
        // A bad file is reported but does not stop the loop, and its parser stays in the field.
        // All four fields are therefore set on return, though their quest data may be empty.
        if (!(*field)->LoadDescriptor(path))
            ShowFatalError((*field)->GetErrorText());
        else if ((*field)->mQuestData.empty())
            // Read without a fault, such a file leaves its screens with
            // nothing to offer and no word why.
            ShowFatalError(std::string("Empty quest file (no quest in it): ") + path);
    }
}

void OrvoApp::ReadTextTables() {
    if (!ReadTextTableFile("properties\\tips.txt", &mTips))
        ShowFatalError(std::string("Failed to open properties\\tips.txt"));
    if (!ReadTextTableFile("properties\\ranks.txt", &mRankNames))
        ShowFatalError(std::string("Failed to open properties\\ranks.txt"));
    std::vector<std::wstring> badgeLines;
    // A table that fails to load is reported and the rest are still read; the badge parsing below
    // then works on whatever lines were obtained.
    if (!ReadTextTableFile("properties\\badges.txt", &badgeLines))
        ShowFatalError(std::string("Failed to open properties\\badges.txt"));
    ParseBadgeLines(badgeLines, &mBadgeNames, &mBadgeThresholds);
}

// Appends the names of the matching files to out, leaving its earlier entries in place. The pak is
// asked first and the disk is searched only if the pak has no match, so the two are never mixed in
// one call.
void OrvoApp::ListDataFiles(const std::string& pattern, std::vector<std::wstring>* out) {
    FileSearchInfo info;
    IFileSearch* search = gPakInterface ? gPakInterface->FindFirstFile(pattern, &info) : nullptr;
    const bool fromPak = search != nullptr;
    // On disk the folders lie in the data folder, not wherever the game was
    // started from.
    if (!search)
        search = mFileDriver->FileSearchStart(mFileDriver->GetLoadDataPath() + pattern, &info);
    if (!search)
        return;
    // The call that opened the search has already put the first match in info, so each entry is
    // used before the next is fetched.
    bool more = true;
    while (more) {
        if (!info.mIsFolder)
            out->push_back(StringToWide(info.mName));
        more = fromPak ? gPakInterface->FindNextFile(search, &info) : mFileDriver->FileSearchNext(search, &info);
    }
    // The search must be closed by whichever side opened it, which is what fromPak remembers.
    if (fromPak)
        gPakInterface->FindClose(search);
    else
        mFileDriver->FileSearchEnd(search);
}

void OrvoApp::LoadingThreadProc() {
    // One task for each resource, plus one for each gem colour, which BuildGemScaleImages counts
    // off. Both sides must change together, or the progress would stop short of the total or run
    // past it.
    mLoaderTasksTotal = mResourceManager->GetNumResources("LoadingThread") + kGemColors;
    mResourceManager->StartLoadResources("LoadingThread");
    while (mResourceManager->LoadNextResource()) {
        // Leaves before anything is bound, so a quit during loading does not wait for the
        // remaining resources.
        if (mQuitting)
            return;
        ++mLoaderTasksDone;
    }
    if (!BindLoadingThreadResources(mResourceManager)) {
        // The screens built on this group would be a dead end without it:
        // the run stops once the player has read why.
        const std::string text = mResourceManager->GetErrorText();
        DebugTraceF("%s\n", text.c_str());
        std::lock_guard<std::mutex> lock(mPostedPopupsLock);
        // Pushed by hand because PostPopup makes entries that are not fatal. The last two values
        // ask for the fatal box and then for a shutdown once it is closed.
        mPostedPopups.push_back({text, std::string(), true, true});
    }

    BuildGemScaleImages();
    LoadQuestObjectEffects();

    if (!LoadQuestTempleMesh(*this))
        PostPopup("questtemple.p3d!", "Fail!", true);
    if (!LoadHyperspaceMeshes())
        PostPopup("Couldn't read Hyperspace mesh files", "Fail!", true);
    if (!LoadHyperspaceAnims())
        PostPopup("Couldn't read Hyperspace animation file", "Fail!", true);

    Utils::TintSharedFonts();

    const uint64_t seconds = (Host::GetClockMs() - mStartTime) / 1000;
    // The cast matters: the value goes through variable arguments, and %d must be given an int,
    // not a 64-bit number.
    LogEvent(L"LoadComplete Res=%d Seconds=%d", mArtRes, static_cast<int>(seconds));
}

// Draws each gem into square images, one for each scale step. With 3D on, step 7 alone is made,
// the one at normal size, and the other slots are not written.
void OrvoApp::BuildGemScaleImages() {
    Image* gemImage = GetImageById(IMAGE_GEMS_SHADOWED);
    const bool only3DStep = Is3DAccelerated();
    const int cell = mArtRes * 128 / 1200;
    for (int color = 0; color < kGemColors; ++color) {
        for (int step = 0; step < kGemScaleSteps; ++step) {
            if (only3DStep && step != 7)
                continue;
            // Each step takes off 0.125, and anything above 1 is then halved toward it. Step 0
            // gives 1.875, which becomes 1.4375; step 7 gives exactly 1.0; step 8 gives 0.875.
            double scale = 2.0 - 2.0 * 0.0625 * (1 + step);
            if (scale > 1.0)
                scale = 1.0 + 0.5 * (scale - 1.0);
            // Enlarged gems get a canvas of one and a half cells, which is enough as the largest
            // scale is 1.4375. At 1200 lines the cell is 128 and the canvas 192.
            const int side = scale > 1.001 ? static_cast<int>(static_cast<float>(cell) * 1.5f) : cell;
            auto* image = new MemoryImage(this);
            image->Create(side, side);
            image->SetImageMode(true, true);
            image->mFilePath = "!prog";
            // Setting the lowest bit makes the size odd and never less than 1, even for a scale of
            // 0. At 1200 lines step 0 gives 184, made 185, drawn at offset (192 - 185) / 2 = 3.
            const int size = static_cast<int>(cell * scale) | 1;
            if (gemImage) {
                Graphics g(image);
                g.DrawImageCel(gemImage, TRect<int>((side - size) / 2, (side - size) / 2, size, size), color);
            }
            mGemScaleImages[color][step] = image;
        }
        // Counted for each colour, however many steps were drawn, to match the total set in
        // LoadingThreadProc.
        ++mLoaderTasksDone;
    }
}

// Gives every relic its own instance of each effect, loaded from the same path and stored under
// the resource id. A missing effect leaves its slot untouched and does not stop the loading.
void OrvoApp::LoadQuestObjectEffects() {
    for (int relic = 0; relic < kQuestRelics; ++relic) {
        for (const char* name : kQuestObjectEffects) {
            BaseRes* record = mResourceManager->FindResource(ResType_PIEffect, name);
            if (!record) {
                // Reported once, not for every relic.
                if (relic == 0)
                    PostPopup(StrFormat("Missing particle effect %s", name), "Fail!", false);
                continue;
            }
            PIEffect*& slot = mQuestObjectEffects[relic][record->mId];
            // Frees the effect of an earlier load, so that loading again does not leak it.
            delete slot;
            slot = new PIEffect();
            slot->LoadEffect(record->mPath);
        }
    }
}

// Works as all or nothing: the meshes are first loaded into a local list, and the members change
// only once every file has succeeded. On failure the fields still hold what they held before.
bool OrvoApp::LoadHyperspaceMeshes() {
    if (!mGraphicsDriver)
        return false;
    struct MeshSlot {
        const char* mFile;
        Mesh** mField;
        OrvoP3DListener* mListener;
    };
    std::vector<MeshSlot> slots;
    for (int color = 0; color < kGemColors; ++color)
        slots.push_back({kGemMeshFiles[color], &mGemMeshes[color], mGemMeshListeners[color]});
    slots.push_back({"board.p3d", &mBoardMesh, mBoardMeshListener});
    slots.push_back({"warptube.p3d", &mWarpTubeMesh, mWarpTubeListener});
    slots.push_back({"warptube_cap.p3d", &mWarpTubeCapMesh, mWarpTubeCapListener});

    std::vector<Mesh*> loaded;
    for (const MeshSlot& slot : slots) {
        Mesh* mesh = mGraphicsDriver->LoadMesh(slot.mFile, slot.mListener);
        if (!mesh) {
            // Names the file that failed, without a shutdown; the caller's general message, posted
            // after it, is the one that ends the run.
            PostPopup(slot.mFile, "Fail!", false);
            for (Mesh* done : loaded) {
                // The driver is told to drop the mesh while the object still exists, and only then
                // is it deleted. The replacement loop below keeps the same order.
                mGraphicsDriver->RemoveMesh(done);
                delete done;
            }
            return false;
        }
        loaded.push_back(mesh);
    }
    // Nothing can fail from here on, so old meshes are released and replaced one by one.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (Mesh* old = *slots[i].mField) {
            mGraphicsDriver->RemoveMesh(old);
            delete old;
        }
        *slots[i].mField = loaded[i];
    }
    return true;
}

// Stops at the first file that fails; slots read before it keep their new data.
bool OrvoApp::LoadHyperspaceAnims() {
    for (int slot = 0; slot < kHyperspaceSlots; ++slot)
        if (!LoadHyperspaceAnim(kHyperspaceAnimFiles[slot], slot))
            return false;
    return true;
}

bool OrvoApp::LoadHyperspaceAnim(const std::string& path, int slot) {
    return LoadHyperspaceAnimFile(*this, path, mHyperspaceAnims[slot]);
}

void OrvoApp::OnLoopEnded() {
    GlivApp::OnLoopEnded();
    // Messages posted after the last UpdateFrames would otherwise never be shown.
    ShowPostedPopups();
    // Headless runs and tests read the log from the console.
    if (std::getenv("ORVOLITE3_PRINT_EVENT_LOG")) {
        const std::string log = GetEventLogText();
        std::fwrite(log.data(), 1, log.size(), stdout);
        std::fflush(stdout);
    }
}

void OrvoApp::LogEvent(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = WStrFormatV(format, args);
    va_end(args);
    AppendEventLog(text);
}

// Puts the local time in front of the text. tm_mon counts from 0 and tm_year from 1900, so a month
// of 2 prints as 03 and a year of 131 as 31.
void OrvoApp::AppendEventLog(const std::wstring& text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form writes to our own struct. LogEvent is also called from the loading
    // thread, and plain localtime shares one buffer among threads.
    localtime_r(&now, &local);
    const std::string stamp = StrFormat("%02d/%02d/%02d@%02d:%02d ", local.tm_mon + 1, local.tm_mday,
                                        local.tm_year % 100, local.tm_hour, local.tm_min);
    std::lock_guard<std::mutex> lock(mEventLogLock);
    mEventLog.WriteLine(stamp + NarrowString(text));
}

// Returns a copy made under the lock, so the caller can use it while other threads go on logging.
// A log without data gives an empty string.
std::string OrvoApp::GetEventLogText() {
    std::lock_guard<std::mutex> lock(mEventLogLock);
    const unsigned char* data = mEventLog.GetDataPtr();
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(mEventLog.GetDataLen()))
                : std::string();
}

// Can be called from any thread: it only queues the message, and the box appears at the next
// ShowPostedPopups.
void OrvoApp::PostPopup(const std::string& text, const std::string& caption, bool shutdownAfter) {
    std::lock_guard<std::mutex> lock(mPostedPopupsLock);
    mPostedPopups.push_back({text, caption, false, shutdownAfter});
}

void OrvoApp::ShowFatalError(const std::string& text) {
    ShowFatalError(StringToWide(text));
}

// On the main thread the box is shown at once. From another thread the text is queued as UTF-8,
// marked fatal but without a shutdown of its own, and ShowPostedPopups turns it back into wide
// text.
void OrvoApp::ShowFatalError(const std::wstring& text) {
    if (IsMainThread()) {
        GlivApp::ShowFatalError(text);
        return;
    }
    std::lock_guard<std::mutex> lock(mPostedPopupsLock);
    mPostedPopups.push_back({WStringToUTF8(text), std::string(), true, false});
}

void OrvoApp::ShowPostedPopups() {
    std::vector<PostedPopup> popups;
    {
        std::lock_guard<std::mutex> lock(mPostedPopupsLock);
        // Takes the whole batch and lets go of the lock before showing anything. Held during a
        // box, the lock would stall a loading thread that wants to post, and a post from this same
        // thread would deadlock. Messages that arrive meanwhile wait for the next call.
        popups.swap(mPostedPopups);
    }
    for (const PostedPopup& popup : popups) {
        if (popup.mFatal)
            GlivApp::ShowFatalError(UTF8ToWString(popup.mText));
        else
            MsgBox(popup.mText, popup.mCaption, 0);
        // The shutdown is asked for after the player has seen the message; the rest of the batch
        // is still shown.
        if (popup.mShutdownAfter) {
            mExitStatus = 1;
            Shutdown();
        }
    }
}

} // namespace Gliv
