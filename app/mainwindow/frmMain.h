#pragma once
// The main window: the camera list, the toolbar and menus, the status bar,
// and the configuration, profile commands and tool states behind them.

#include "app/mainwindow/CameraList.h"
#include "app/mainwindow/CommandDispatcher.h"
#include "app/mainwindow/Config.h"
#include "app/mainwindow/MainCommandPorts.h"
#include "app/mainwindow/MainLifeCycle.h"
#include "app/mainwindow/MainWindowPorts.h"
#include "app/mainwindow/ProfileCommands.h"
#include "platform/ui/Form.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QStatusBar;
class QTimer;
namespace kestrum::mail {
class FileMailer;
}
namespace kestrum::recording {
class ILiveControls;
class ICameraViewNotices;
class IMainWindowSurface;
class IFreeSpace;
class ISaveCaptureDialog;
class IMailControl;
class Recording;
}  // namespace kestrum::recording
namespace kui {
class PVExplorer;
class SSActiveToolBars;
}  // namespace kui

// What the main window needs of the program beyond its own subsystem: the
// settings store, the camera refresh and the camera view. The camera
// controls are the floor's cam(k) and camTemp().
struct frmMainServices {
    // Folder of the program (its data and main.ini), without a trailing "/".
    std::string programFolder;
    kestrum::ISettingsFileFactory* stores = nullptr;
    // Connects every camera of the table and refreshes its row; refreshes one.
    std::function<void()> refreshAllCameras;
    std::function<void(std::int16_t iIndex)> updateCamInfo;
    // Camera list maintenance: AddCamera, DeleteCamera(row), CmdCameraProperty.
    std::function<void()> addCamera;
    std::function<void(std::int16_t& row)> deleteCamera;
    std::function<void()> cmdCameraProperty;
    // The camera view window (loaded hidden on first use).
    std::function<void()> loadCameraView;
    std::function<void(std::int32_t viewMode, std::int16_t page)> setCameraView;
    std::function<void(bool visible)> showCameraView;
    std::function<void(const std::string& key, int checked)> cameraViewToolChecked;
    // Unloads a window of another subsystem by its name.
    std::function<void(const std::string& name)> unloadForm;
    // Ends the process at once (the forced end).
    std::function<void(int status)> endProcess;
    // The live controls as recording drives them, and the camera view's
    // recording notices; without them recording starts nothing.
    kestrum::recording::ILiveControls* liveControls = nullptr;
    kestrum::recording::ICameraViewNotices* cameraViewNotices = nullptr;
    // Free space of a recording folder; without it, the file system's own.
    kestrum::recording::IFreeSpace* freeSpace = nullptr;
};

class frmMain : public kui::Form,
                private kestrum::IMainSurface,
                private kestrum::IMainLifeCycleHost,
                private kestrum::IDispatcherHost,
                private kestrum::IMainTimers,
                private kestrum::IToolReader {
    Q_OBJECT
public:
    // Binds the services once, before the first Forms::Get<frmMain>().
    static void Bind(frmMainServices services);

    frmMain();
    ~frmMain() override;

    kui::PVExplorer* explorer = nullptr;
    kui::SSActiveToolBars* tbr = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* timer1 = nullptr;
    QTimer* tmrMotion = nullptr;
    QTimer* tmrRecording = nullptr;
    QTimer* tmrStop = nullptr;
    // The alert-mail senders; their busy flags are MailerBusy[0..3].
    kestrum::mail::FileMailer* FileMailer1 = nullptr;
    kestrum::mail::FileMailer* FileMailer2 = nullptr;
    kestrum::mail::FileMailer* FileMailer3 = nullptr;
    kestrum::mail::FileMailer* FileMailer4 = nullptr;

    kestrum::Configuration& Config() { return *config_; }
    kestrum::ProfileCommands& Profile() { return *profile_; }
    kestrum::CameraList& CameraListLogic() { return *list_; }
    kestrum::IExplorer& ExplorerPort() { return *explorerPort_; }
    kestrum::IToolStates& ToolPort() { return *toolPort_; }
    kestrum::MainLifeCycle& LifeCycle() { return *life_; }
    kestrum::CommandDispatcher& Dispatcher() { return *dispatcher_; }

    bool m_bIsConfigDirty() const { return profile_->m_bIsConfigDirty; }
    bool m_Succeed() const;

    void UpdateCamInfo(std::int16_t iIndex);

    // Start-up failed (missing language table or login cancelled).
    bool StartFailed() const { return startFailed_; }

    void BuildCameraList(std::int16_t bNewTable);
    void UpdateToolbarState();
    void PutNewSetting(
        std::int16_t iCamera, std::int16_t iProperty, const kestrum::CamValue& iVariant);
    void tbr_ToolClick(const std::string& key, int checked);
    void explorer_DblClick();
    void explorer_RightClick();
    void ShowHelpContents();

    // Procedures of camera list maintenance and recording that the commands
    // call; recording's do nothing until that subsystem lands.
    void AddCamera() override;
    void DeleteCamera(std::int16_t& row) override;
    void CmdCameraProperty() override;
    void CmdCameraCaptureVideoStart(std::int16_t& ClickIndex, std::int32_t& lStartMode) override;
    void CmdCameraCaptureVideoStop(std::int16_t& row) override;
    void CmdCameraCaptureFrameSingleFrame(std::int16_t& row) override;
    void HandleCapture(std::int32_t& iIndex);
    void tmrRecording_Timer();
    void tmrMotion_Timer();
    void HandleStopRecording(std::int32_t& iIndex);
    void HandleOpenAviFileFail(std::int32_t& iIndex);
    void SendEMail(std::int32_t& iIndex);
    void SendEMail2(std::int32_t& iIndex);
    void SendEMail3(std::int32_t& iIndex);
    void SendEMail4(std::int32_t& iIndex);

protected:
    friend class MainWindowPort;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void Form_Resize() override;

private:
    // The main window as the configuration sees it.
    std::int32_t WindowHandle() override;
    bool ToolbarVisible() override;
    void SetToolbarVisible(bool visible) override;
    bool StatusBarVisible() override;
    void SetStatusBarVisible(bool visible) override;
    void SetCaption(const std::string& caption) override;
    void Close() override;
    void UseLanguage(const std::string& languageConfig) override;

    void RebuildForNewProfile();
    void LoadToolbarLayout();

    // Storage of the profile commands' dirty and template flags.
    bool configDirty_ = false;
    bool templateProfile_ = false;

    // Start-up and shutdown as the life cycle drives them.
    void LoadConfig(std::int16_t& failed, std::int16_t mode) override;
    void LoadToolbarLayout(const std::string& path) override;
    bool ShowLogin() override;
    void LoadCameraView() override;
    void SetMainFonts() override;
    void SetHourglass(bool on) override;
    void SetInitialising(bool on) override;
    void RefreshAllCameras() override;
    bool ConfigDirty() override { return profile_->m_bIsConfigDirty; }
    void SetConfigDirty(bool dirty) override { profile_->m_bIsConfigDirty = dirty; }
    void SetTemplateProfile(bool isTemplate) override { profile_->IsTemplateProfile = isTemplate; }
    void FileSave() override { profile_->FileSave(); }
    void HideMainWindow() override { Hide(); }
    void CloseMainWindow() override;
    void UnloadForm(const std::string& name) override;
    void EndProcess(int status) override;
    int InnerHeight() override;
    int StatusBarHeight() override;
    void SetExplorerHeight(int height) override;

    // The commands' view of the window.
    void FileNew() override { profile_->FileNew(); }
    void FileOpen() override { profile_->FileOpen(); }
    void FileSaveAs() override { profile_->FileSaveAs(); }
    void UnloadMainWindow() override { CloseMainWindow(); }
    void SetToolbarBandVisible(bool visible) override { SetToolbarVisible(visible); }
    void SetStatusText(const std::string& text) override;
    void Resize() override { life_->Form_Resize(); }
    void PopupCameraMenu() override;
    int ListCount() override;
    bool ShowColumns() override;
    void ShowOptions() override;
    void ShowAbout() override;
    bool Succeeded() override { return m_Succeed(); }
    void SetViewMode(std::int32_t mode) override;
    void SetPage(std::int16_t page) override;
    void ShowCameraView() override;
    void HideCameraView() override;
    void SetCameraViewToolChecked(const std::string& key, int checked) override;

    // Timers and tools.
    void SetEnabled(kestrum::MainTimer timer, bool enabled) override;
    bool Enabled(kestrum::MainTimer timer) override;
    int Checked(const std::string& key) override;
    void SetVisible(const std::string& key, bool visible) override;

    std::unique_ptr<kestrum::IExplorer> explorerPort_;
    std::unique_ptr<kestrum::IToolStates> toolPort_;
    std::unique_ptr<kestrum::IFileDialogs> dialogs_;
    std::unique_ptr<kestrum::Configuration> config_;
    std::unique_ptr<kestrum::ProfileCommands> profile_;
    std::unique_ptr<kestrum::CameraList> list_;
    std::unique_ptr<kestrum::MainLifeCycle> life_;
    std::unique_ptr<kestrum::CommandDispatcher> dispatcher_;
    std::unique_ptr<kestrum::recording::IMainWindowSurface> recordingSurface_;
    std::unique_ptr<kestrum::recording::IFreeSpace> disks_;
    std::unique_ptr<kestrum::recording::ISaveCaptureDialog> saveCapture_;
    std::unique_ptr<kestrum::recording::ILiveControls> noLiveControls_;
    std::unique_ptr<kestrum::recording::ICameraViewNotices> noCameraView_;
    std::array<std::unique_ptr<kestrum::recording::IMailControl>, 4> mailControls_;
    std::unique_ptr<kestrum::recording::Recording> recording_;
    std::unique_ptr<kestrum::IMainWindow> port_;
    kestrum::IMainWindow* previousPort_ = nullptr;
    std::int32_t viewMode_ = 0;
    bool loading_ = false;
    bool toolbarWanted_ = true;
    bool startFailed_ = false;
};
