#include "game/app/OrvoApp.h"

#include "audio/CustomBassMusicInterface.h"
#include "audio/SoundInstance.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"
#include "game/app/BinauralManager.h"
#include "game/app/HyperspaceAnimData.h"
#include "game/app/OrvoP3DListener.h"
#include "game/app/QuestDataParser.h"
#include "game/app/Utils.h"
#include "game/app/ZarovOred3P3DListener.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/MemoryImage.h"
#include "graphics/Mesh.h"
#include "particles/PIEffect.h"
#include "pak/PakInterface.h"
#include "platform/macos/ICfgMachine.h"

namespace Gliv {

OrvoApp* gOrvoApp = nullptr;

namespace {

constexpr int kDefaultArtResTall = 768;
constexpr int kDefaultArtResShort = 600;

} // namespace

OrvoApp::OrvoApp() {
    gOrvoApp = this;
    SetProfileHost(this);
    SetBadgeHost(this);
    gGraphicsRecorder = &mGraphicsRecorder;
    // The driver made by the base draws through the device's transform stack.
    gUseDeviceTransforms = true;
    // Nothing is loaded yet: the game's manager, which finds art by height,
    // takes the framework's place.
    delete mResourceManager;
    mResourceManager = new CustomResourceManager(this);
    mFullscreenDepth = 32;
    mBacklogLimit = 50;
    // The art heights are fixed, the desktops are not: the whole picture is
    // shown in whatever window the desktop allows.
    mFitToWindow = true;

    // The game's archives are stored plain.
    if (gPakInterface)
        gPakInterface->SetScrambleKey(0);

    mProductName = "Orvolite3";
    mPrefsKey = "Vorpex\\Orvolite3";
    mTitle = L"Orvolite 3";

    mTempleListener = new OrvoP3DListener();
    mQuestTempleListener = new OrvoP3DListener();
    for (OrvoP3DListener*& listener : mGemMeshListeners)
        listener = new OrvoP3DListener();
    mBoardMeshListener = new OrvoP3DListener();
    mWarpTubeListener = new ZarovOred3P3DListener();
    mWarpTubeCapListener = new OrvoP3DListener();

    SetBoolean("compat_IsVista", false);
    SetBoolean("compat_IsWin7", false);
    SetInteger("compat_AppVidMemory", 32);
    SetInteger("compat_AppSysMemFreeMB", 1024);
    SetInteger("compat_AppSysMemTotalMB", 1024);
    SetInteger("compat_AppOrigScreenWidth", mDesktopWidth);
    SetInteger("compat_AppOrigScreenHeight", mDesktopHeight);

    // A configuration program, when one is installed, chooses the art; the
    // default is never the largest art: a desktop that cannot show 768 lines
    // gets the smallest.
    CfgMachineValue artRes(CfgValueNone);
    if (mCfgMachine && mCfgMachine->MachineExecuteFunction("GetAppDefaultArtRes", &artRes) && artRes.ToInt() > 0) {
        mArtRes = artRes.ToInt();
        if (mArtRes != 1200 && mArtRes != 768 && mArtRes != 600)
            ShowFatalError(std::string("Default art resolution must be either 1200, 768, or 600"));
    } else {
        mArtRes = mDesktopHeight < 601 ? kDefaultArtResShort : kDefaultArtResTall;
    }

    mMusicVolume = 0.5;
    mHeight = mArtRes;
    mWidth = mHeight * 4 / 3;
}

OrvoApp::~OrvoApp() {
    // Widgets made after a shutdown was asked for (a start-up that failed
    // half way) missed PreShutdown's hand-over.
    DiscardWidgets();
    for (auto& row : mGemScaleImages)
        for (MemoryImage*& image : row) {
            delete image;
            image = nullptr;
        }
    delete mBinauralManager;
    mBinauralManager = nullptr;
    delete mProfile;
    mProfile = nullptr;
    for (auto& effects : mQuestObjectEffects) {
        for (auto& [id, effect] : effects)
            delete effect;
        effects.clear();
    }
    delete mQuestParser;
    delete mDefaultQuestParser;
    delete mSecretParser;
    delete mSpeedParser;
    DeleteMeshes();
    delete mHighScoreMgr;
    mHighScoreMgr = nullptr;
    delete mTempleListener;
    delete mQuestTempleListener;
    for (OrvoP3DListener* listener : mGemMeshListeners)
        delete listener;
    delete mBoardMeshListener;
    delete mWarpTubeListener;
    delete mWarpTubeCapListener;
    for (HyperspaceAnimData*& anim : mHyperspaceAnims) {
        delete anim;
        anim = nullptr;
    }
    if (mCurrentVoice)
        mCurrentVoice->Release();
    if (mPendingVoice)
        mPendingVoice->Release();
    if (GetProfileHost() == this)
        SetProfileHost(nullptr);
    if (GetBadgeHost() == this)
        SetBadgeHost(nullptr);
    if (gGraphicsRecorder == &mGraphicsRecorder)
        gGraphicsRecorder = nullptr;
    if (gOrvoApp == this)
        gOrvoApp = nullptr;
}

void OrvoApp::DeleteMeshes() {
    auto drop = [this](Mesh*& mesh) {
        if (!mesh)
            return;
        if (mGraphicsDriver)
            mGraphicsDriver->RemoveMesh(mesh);
        delete mesh;
        mesh = nullptr;
    };
    drop(mTempleMesh);
    drop(mQuestTempleMesh);
    for (Mesh*& mesh : mGemMeshes)
        drop(mesh);
    drop(mBoardMesh);
    drop(mWarpTubeMesh);
    drop(mWarpTubeCapMesh);
}

bool OrvoApp::ShouldReInit() {
    return mReInit;
}

MusicInterface* OrvoApp::CreateMusicInterface() {
    mMusicInterface = new CustomBassMusicInterface(nullptr, this);
    return mMusicInterface;
}

bool OrvoApp::OpenURL(const std::string& url, bool shutdownOnOpen) {
    return GlivApp::OpenURL(url, shutdownOnOpen);
}

bool OrvoApp::HandleDebugKey(int key) {
    return GlivApp::HandleDebugKey(key);
}

int OrvoApp::GetConstantZero() {
    return 0;
}

} // namespace Gliv
