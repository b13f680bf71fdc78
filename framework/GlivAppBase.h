#pragma once

// The application object: owns the platform drivers, holds the settings and
// state, and exposes its behaviour as virtual operations the game overrides.
// The application driver runs the lifecycle and calls the hooks in order.

#include "animation/IAnimApp.h"
#include "audio/IAudioSettings.h"
#include "foundation/CritSect.h"
#include "foundation/PropertiesParser.h"
#include "foundation/Ratio.h"
#include "foundation/Rect.h"
#include "foundation/StringTable.h"
#include "framework/Listeners.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/SharedImage.h"
#include "graphics/fonts/IFontApp.h"
#include "particles/IParticleApp.h"
#include "platform/macos/DriverApp.h"
#include "resources/IResourceApp.h"
#include "widgets/IWidgetApp.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <pthread.h>
#include <set>
#include <string>
#include <vector>

namespace Gliv {

namespace ImageLib {
class DecodeAhead;
}

class Buffer;
class Color;
class DeviceImage;
class Dialog;
class IAppDriver;
class IAudioDriver;
class IFileDriver;
class IGamepadDriver;
class IGraphicsDriver;
class IResStreamsDriver;
class Image;
class MemoryImage;
class MusicInterface;
class ResStreamsManager;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

// A widget waiting for deletion, with the update-step depth it was queued at.
struct WidgetSafeDeleteInfo {
    int mStepNesting = 0;
    Widget* mWidget = nullptr;
};

class GlivAppBase : public ButtonListener,
                    public DialogListener,
                    public IPropertyStore,
                    public IGraphicsApp,
                    public IParticleApp,
                    public IAnimApp,
                    public IAudioSettings,
                    public IFontApp,
                    public IResourceApp,
                    public IWidgetApp,
                    public DriverApp {
public:
    GlivAppBase();
    ~GlivAppBase() override;
    GlivAppBase(const GlivAppBase&) = delete;
    GlivAppBase& operator=(const GlivAppBase&) = delete;

    // Called once, before the first update after the loading thread returned.
    void OnLoaderFinished() override;
    // One fixed update.
    void UpdateFrames() override;
    MusicInterface* CreateMusicInterface() override;
    void OnInitDone() override;
    void PreShutdown() override;
    void OnLoopEnded() override;
    // Runs on the loading thread.
    void LoadingThreadProc() override;
    void WriteToRegistry() override;
    void ReadFromRegistry() override;
    // A plain dialog; the game returns its own kinds here. Not added anywhere.
    virtual Dialog* NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode);
    void OnBeforeWindow() override;
    // Asked after Shutdown: true runs the program's cycle again with a new object.
    bool ShouldReInit() override;
    virtual int MsgBox(const std::string& text, const std::string& title, int flags);
    virtual int MsgBox(const std::wstring& text, const std::wstring& title, int flags);
    void ShowFatalError(const std::string& text) override;
    void ShowFatalError(const std::wstring& text) override;
    // Shows the resource manager's error text; with exit, ends the program.
    virtual void ShowResourceError(bool exit);
    // Deletes the widget once the update step it was queued in has ended.
    virtual void SafeDeleteWidget(Widget* widget);
    void OnUrlOpenFailed(const std::string& url) override;
    void OnUrlOpened(const std::string& url) override;
    // Opens the URL in the user's browser; false when it could not be opened.
    virtual bool OpenURL(const std::string& url, bool shutdownOnOpen);
    virtual std::string GetDiagnosticsText();
    void Shutdown() override;
    virtual bool HandleCmdLineParam(const std::string& param, const std::string& value);
    virtual void Start();
    virtual void Init();

    virtual void PlaySample(int id);
    virtual void PlaySample(int id, int pan);
    virtual double GetMasterVolume();
    double GetMusicVolume() override;
    double GetSfxVolume() override;
    bool IsMuted() override;
    virtual void SetMasterVolume(double volume);
    void SetMusicVolume(double volume) override;
    void SetSfxVolume(double volume) override;
    void Mute(bool autoMute) override;
    void Unmute(bool autoMute) override;

    virtual double GetLoadingThreadProgress();
    // The driver starts to apply a new presentation; then the widget manager
    // has the new screen bounds.
    void ScreenModeChanged() override;
    void ScreenBoundsChanged() override;
    // Forces the wanted screen mode again.
    virtual void ApplyScreenMode();
    void SetWindowed(bool windowed) override;
    virtual void SwitchScreenMode(bool windowed, bool is3D, bool force);
    // The application was activated or deactivated.
    void GotFocus() override;
    void LostFocus() override;
    virtual bool HandleShortcutKey(int key);
    virtual bool HandleDebugKey(int key);
    // An on-screen keyboard for text entry; a desktop has none, so these do nothing.
    virtual void ShowKeyboard();
    virtual void HideKeyboard();

    // Open dialogs, by the id their opener chose; at most one per id.
    virtual Dialog* DoDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                             const std::wstring& footer, int buttonMode);
    virtual Dialog* GetDialog(int id);
    // A dialog of width 0 is sized and placed first.
    virtual void AddDialog(int id, Dialog* dialog);
    virtual void AddDialog(Dialog* dialog);
    // False when no dialog has the id. With deleteWidget the dialog is
    // deleted after the current update step.
    virtual bool KillDialog(int id, bool removeWidget, bool deleteWidget);
    virtual bool KillDialog(int id);
    virtual bool KillDialog(Dialog* dialog);
    virtual int GetDialogCount();
    virtual void OnModalShown();
    virtual void OnModalHidden();
    // Dialog buttons 1000 and 1001 reach ButtonPress and ButtonDepress as the
    // ids dialog id + 2000 and dialog id + 3000.
    void DialogButtonPress(int dialogId, int buttonId) override;
    void DialogButtonDepress(int dialogId, int buttonId) override;

    // Accepts every buffer: no file counts as verified because of it.
    virtual bool CheckSignature(const Buffer& data, const std::string& fileName);
    void LoadPartnerProperties() override;
    // False once the application is shutting down; updated (may be null)
    // tells whether the step ran a fixed update.
    virtual bool UpdateAppStep(bool* updated);
    // Steps until one runs a fixed update (true) or the application stops (false).
    virtual bool UpdateApp();
    // To the widget manager's gamepad handling.
    virtual void GamepadButtonDown(int button, int player, int flags);
    virtual void GamepadButtonUp(int button, int player, int flags);
    virtual void GamepadAxisMove(int axis, int player, int value);

    void ResetUpdateTimers(bool noCatchup);
    // Cursors 0 to 12, the clipboard: through the application driver.
    void SetCursorImage(int cursorNum, Image* image);
    void CopyToClipboard(const std::string& text);
    std::string GetClipboard();
    void SetCursor(int cursorNum) override;
    int GetCursor();
    void EnableCustomCursors(bool enabled);
    // Ends the process; does not return.
    void DoExit(int code);
    // The program's exit status once the run ends: not 0 when an error
    // ended it.
    int mExitStatus = 0;
    void StartLoadingThread();
    // Reads "properties/resources.xml"; a failure is shown and ends the program.
    void LoadResourceManifest();
    bool Is3DAccelerated() override;
    bool WriteBytesToFile(const std::string& path, const unsigned char* data, int length) override;
    bool FileExists(const std::string& path);
    bool DeleteFile(const std::string& path);
    bool IsMainThread() const;
    // Deletes the queued widgets whose step depth has been left.
    void ProcessSafeDeleteWidgets() override;
    // While pinned, a widget queued for deletion waits until the update-step
    // depth current at pinning is left: a nested loop that waits on the widget
    // never sees it deleted. Pins nest.
    void PinWidget(Widget* widget);
    void UnpinWidget(Widget* widget);

    // Properties: typed maps filled from properties files. Keys are
    // case-sensitive; each getter looks only in its own map.
    std::wstring GetString(const std::string& key);
    std::wstring GetString(const std::string& key, const std::wstring& defaultValue) override;
    bool GetBoolean(const std::string& key);
    bool GetBoolean(const std::string& key, bool defaultValue);
    int GetInteger(const std::string& key);
    int GetInteger(const std::string& key, int defaultValue);
    double GetDouble(const std::string& key);
    double GetDouble(const std::string& key, double defaultValue);
    std::vector<std::string> GetStringVector(const std::string& key);
    // A numeric key also gives the text to the string table, unless that
    // number already has one.
    void SetString(const std::string& key, const std::wstring& value) override;
    void SetBoolean(const std::string& key, bool value) override;
    void SetInteger(const std::string& key, int value) override;
    void SetDouble(const std::string& key, double value) override;
    void InsertStringVector(const std::string& key, const std::vector<std::string>& value) override;
    bool LoadProperties(const std::string& fileName, bool required, bool checkSignature);
    bool LoadProperties();

    // The per-user preferences store, through the application driver.
    bool RegistryReadString(const std::string& key, std::string* out);
    bool RegistryReadString(const std::string& key, std::wstring* out);
    bool RegistryReadInteger(const std::string& key, int* out);
    bool RegistryReadBoolean(const std::string& key, bool* out);
    bool RegistryReadData(const std::string& key, unsigned char* data, int* length);
    bool RegistryWriteString(const std::string& key, const std::string& value);
    bool RegistryWriteString(const std::string& key, const std::wstring& value);
    bool RegistryWriteInteger(const std::string& key, int value);
    bool RegistryWriteBoolean(const std::string& key, bool value);
    bool RegistryWriteData(const std::string& key, const unsigned char* data, int length);
    bool RegistryEraseValue(const std::string& key);

    // Leaves the buffer untouched when the file cannot be read.
    bool ReadBufferFromFile(const std::string& fileName, Buffer* buffer) override;
    // The same bytes as text, copied once: a large file is not held twice.
    bool ReadTextFromFile(const std::string& fileName, std::string* text);
    bool WriteBufferToFile(const std::string& fileName, const Buffer* buffer);

    // What fonts, the resource manager and the widget tree ask of the application.
    bool IsFontCacheOn() override;
    bool IsResStreamsActive() override;
    CritSect& GetImageSetLock() override;
    void DecodeImageAhead(const std::string& fileName, int alphaOnlyColor) override;
    void DropImagesDecodedAhead() override;
    SoundManager* GetSoundManager() override;
    IFileDriver* GetAppFileDriver() override;
    IResStreamsDriver* GetResStreamsDriver() override;
    ResStreamsManager* GetResStreamsManager() override;
    IFontApp* GetFontApp() override;
    pthread_t GetMainThread() const override;
    IGamepad* GetGamepad(int index) override;
    int GetGamepadPlayer() override;

    IGamepadDriver* mGamepadDriver = nullptr;
    std::string mVendorName;
    std::string mVendorFullName;
    bool mNoMusic = false;
    CritSect mAppLock;
    CritSect mImageLoadLock;
    // Decodes the files the loader names ahead of its GetImage calls.
    std::unique_ptr<ImageLib::DecodeAhead> mDecodeAhead;
    std::map<int, Dialog*> mDialogsById;
    // Opening order; in step with mDialogsById.
    std::list<Dialog*> mDialogOrder;
    // The preferences and the partner file cannot make the application windowed.
    bool mFullscreenForced = false;
    // Muted while above 0; mInactiveMutes of them are automatic and not remembered.
    int mMuteDepth = 0;
    int mInactiveMutes = 0;
    CritSect mImageSetLock;
    Condition mSharedImageCond;
    // Images shared by upper-cased (name, variant), guarded by mAppLock. A name
    // holding '|' names an image resource after the bar.
    SharedImageRef SetSharedImage(const std::string& name, const std::string& variant, DeviceImage* image,
                                  bool* isNew) override;
    // Empty when there is no such entry.
    SharedImageRef FindSharedImage(const std::string& name, const std::string& variant) override;
    // Exactly one caller loads a given name; the others wait for it. A name
    // starting with '!' gives an empty image for the caller to fill.
    SharedImageRef GetSharedImage(const std::string& name, const std::string& variant, bool* isNew,
                                  bool allowTriReps) override;
    // Deletes the images nobody refers to any longer, once one was let go.
    void PurgeSharedImages();
    // Whatever their counts: the application is going.
    void DeleteSharedImages();
    std::map<std::pair<std::string, std::string>, SharedImage> mSharedImages;

    // Off-screen render targets lent out to drawing code: made on the first
    // request, deleted with the application.
    SharedRenderTarget::Pool& GetSharedRenderTargetPool();
    SharedRenderTarget::Pool* GetRenderTargetPool() override;
    int GetDesignWidth() override;
    int GetDesignHeight() override;

    // Live particle effects; they register themselves under mAppLock.
    void AddPIEffect(PIEffect* effect) override;
    void RemovePIEffect(PIEffect* effect) override;
    std::set<PIEffect*> mPIEffectSet;

    // Live animations; they register themselves under mAppLock.
    void AddQuilAnim(QuilAnim* anim) override;
    void RemoveQuilAnim(QuilAnim* anim) override;
    int GetFrameTime() override;
    // On display-rate updates the widget manager delivers the fractions.
    bool IsFractionalUpdateMode() override;
    // Particle-effect resources of the resource manager, kept loaded by the hold.
    AnimEffectResource GetEffectResourceByPath(const std::string& path) override;
    AnimEffectResource GetEffectResource(const std::string& id) override;
    std::set<QuilAnim*> mQuilAnimSet;

    // Images: the set of live memory images (kept while a graphics driver
    // exists) and pixel utilities on memory images.
    IGraphicsDriver* GetGraphicsDriver() override;
    void AddMemoryImage(MemoryImage* image) override;
    void RemoveMemoryImage(MemoryImage* image) override;
    void RemoveImageRenderData(MemoryImage* image) override;
    virtual void ApplyPendingImageOptimizations();
    virtual void DeleteNativeImageData();
    virtual void DeleteExtraImageData();
    // A new image from a resource-stream package or the decoded file; null
    // when neither has it. Without allowTriReps the image gets no triangle
    // representation.
    DeviceImage* GetImage(const std::string& fileName, bool commitBits, bool allowTriReps) override;
    // New images owned by the caller; null without a memory image to read.
    DeviceImage* CreateColorizedImage(Image* image, const Color& color);
    // Null unless both rectangles lie inside their images.
    DeviceImage* CreateCrossfadeImage(Image* first, const TRect<int>& firstRect, Image* second,
                                      const TRect<int>& secondRect, double fade);
    DeviceImage* CopyImage(Image* image, const TRect<int>& rect);
    DeviceImage* CopyImage(Image* image);
    // The image's data built for the graphics driver's display.
    uint32_t* GetNativeAlphaData(MemoryImage* image);
    uint8_t* GetRLAlphaData(MemoryImage* image);
    uint8_t* GetRLAdditiveData(MemoryImage* image);
    // In place; images that are not memory images are left alone.
    static void MirrorImage(Image* image);
    static void FlipImage(Image* image);
    static void HueShiftImage(MemoryImage* image, int delta);
    // Scales each channel (alpha too) of the pixels, or of the palette.
    static void ColorizeImage(Image* image, const Color& color);
    // Packed HSL: lightness in bits 16-23, saturation 8-15, hue 0-7, each 0..255.
    static uint32_t HSLToRGB(int h, int s, int l);
    static uint32_t RGBToHSL(int r, int g, int b);
    // Word by word, keeping each word's alpha byte.
    static void HSLToRGB(const uint32_t* src, uint32_t* dst, int count);
    static void RGBToHSL(const uint32_t* src, uint32_t* dst, int count);
    std::set<MemoryImage*> mLiveImages;


    // The gamepad whose events reach the widgets; -1 accepts every pad.
    int mGamepadPlayer = -1;
    std::list<WidgetSafeDeleteInfo> mPendingDeletes;
    // Pinned widgets with the step depth they were pinned at.
    std::vector<WidgetSafeDeleteInfo> mWidgetPins;



    bool mUseFontCache = true;
    // Text fields also accept the Latin-1 characters 128 to 255, not only ASCII.
    bool mAllowExtendedChars = true;
    bool mVSyncWait = false;
    std::map<std::string, std::wstring> mTextSettings;
    std::map<std::string, bool> mBoolSettings;
    std::map<std::string, int> mIntSettings;
    std::map<std::string, double> mDoubleSettings;
    std::map<std::string, std::vector<std::string>> mTextListSettings;
    ResourceManager* mResourceManager = nullptr;
    QuilLoc mStringTable;
    ResStreamsManager* mResStreamsManager = nullptr;
    pthread_t mMainThread;

private:
    // The file's bytes in the loaded resource-stream package, when it holds them.
    bool FindStreamedFile(const std::string& fileName, const unsigned char** data, std::uint32_t* size);
    // The file's bytes through the pak layer, read straight into a vector or a string.
    template <typename Bytes>
    bool ReadDataFile(const std::string& fileName, Bytes* bytes);
};

// The one application object; null while none exists.
extern GlivAppBase* gAppBase;

// The application object the widget manager serves; null when that is no
// application object of the framework.
GlivAppBase* ManagerApp(const WidgetManager* manager);

} // namespace Gliv
