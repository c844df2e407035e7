/*
 * Builds the main window and joins the program's subsystems to it. The constructor makes the
 * widgets, wraps them in small adapter classes, and hands these with the window itself to the
 * configuration, camera list, life cycle, dispatcher and recording objects. Events then run from a
 * widget's signal through a thin method here to one of those objects, which acts back on the
 * window through its port. Functions supplied from outside come through Bind, which has to be
 * called before the window is constructed. Closing stops the timers first, and the destructor
 * withdraws the globally installed objects.
 */
#include "app/mainwindow/frmMain.h"

#include "app/program/CamRecord.h"
#include "app/program/RunError.h"
#include "app/foundation/ModFont.h"
#include "app/recording/MailControls.h"
#include "app/recording/Recording.h"
#include "app/mainwindow/frmAbout.h"
#include "app/mainwindow/frmColumns.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmNewFolder.h"
#include "app/mainwindow/frmOptions.h"
#include "app/mainwindow/frmSelectDir.h"
#include "app/mainwindow/ReadOnlySettings.h"
#include "app/program/modGlobals.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WidgetFont.h"
#include "platform/mail/FileMailer.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QtServices.h"
#include "platform/ui/SSActiveToolBars.h"
#include "platform/ui/WindowMessages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <stdexcept>

using namespace kestrum;

namespace {

Q_LOGGING_CATEGORY(lcMainWindow, "kestrum.mainwindow")

frmMainServices g_services;

// Lets the camera list and the other users of IExplorer work on the list's model without knowing
// the widget. It keeps a reference, so the widget has to outlive it.
class ExplorerAdapter final : public IExplorer {
public:
    explicit ExplorerAdapter(kui::PVExplorer& e) : m_(e.Model()) { }
    void ClearItems() override { m_.Clear(); }
    void ClearColumns() override { m_.ClearColumns(); }
    void ClearFolders() override { m_.ClearFolders(); }
    void AddColumn(const std::string& caption, bool hidden, std::int32_t width) override
    {
        // The column is addressed by the index AddColumn returns, so the hidden state and the
        // width go to the new column wherever it was put.
        const int j = m_.AddColumn(-2, caption, 100, 0);
        m_.SetColumnHidden(j, hidden);
        m_.SetColumnWidth(j, width);
    }
    void AddRootFolder(const std::string& text) override { m_.AddRootFolder(text, 0, 0); }
    bool HasCurrentFolder() override { return m_.HasCurrentFolder(); }
    void AddItem(const std::string& text, int icon) override { m_.AddItem(-2, text, icon); }
    void SetCell(int row, int column, const std::string& text) override
    {
        m_.SetCellText(row, column, text);
    }
    int Icon(int row) override { return m_.ItemIcon(row); }
    void SetIcon(int row, int icon) override { m_.SetItemIcon(row, icon); }
    int SelectedRow() override { return m_.SelectedIndex(); }
    void Refresh() override { m_.Refresh(); }

private:
    kui::ExplorerModel& m_;
};

// Passes the key straight to the toolbar model. Unlike MainWindowPort it does not ask HasTool
// first, so callers have to name a tool that the loaded layout contains.
class ToolAdapter final : public IToolStates {
public:
    explicit ToolAdapter(kui::SSActiveToolBars& t) : t_(t) { }
    void SetEnabled(const std::string& key, bool enabled) override
    {
        t_.Model().Tools(key).SetEnabled(enabled);
    }
    void SetChecked(const std::string& key, int checked) override
    {
        t_.Model().Tools(key).SetChecked(checked);
    }

private:
    kui::SSActiveToolBars& t_;
};

class FileDialogs final : public IFileDialogs {
public:
    std::optional<std::string> ShowOpen(
        const std::string& title, const std::string& filter, int flags) override
    {
        return Run(title, filter, flags, 1, true);
    }
    std::optional<std::string> ShowSave(
        const std::string& title, const std::string& filter, int flags) override
    {
        return Run(title, filter, flags, 0, false);
    }

private:
    static std::optional<std::string> Run(
        const std::string& title, const std::string& filter, int flags, int filterIndex, bool open)
    {
        kui::CommonDialog cdlg;
        // Makes the dialog report a cancel as a ControlError, which becomes an empty result below.
        // Any other ControlError is taken for a cancel as well.
        cdlg.CancelError = true;
        cdlg.Flags = flags;
        cdlg.DialogTitle = title;
        cdlg.Filter = filter;
        cdlg.FilterIndex = filterIndex;
        try {
            if (open)
                cdlg.ShowOpen();
            else
                cdlg.ShowSave();
        } catch (const kui::ControlError&) {
            return std::nullopt;  // cancelled
        }
        return cdlg.FileName;
    }
};

// An event handler's run-time error ends the handler with the error box
// instead of taking the program down with it.
template <class F>
bool Trapped(const char* procName, F&& handler)
{
    // The result tells the caller whether the handler ran to its end; Form_Load closes the window
    // on false. Errors without a number of their own are shown as number 5. Exceptions of other
    // types are not caught here.
    try {
        handler();
        return true;
    } catch (const rt::RuntimeError& e) {
        ShowErrorBox(e, procName);
    } catch (const std::exception& e) {
        ShowErrorBox(5, e.what(), procName);
    }
    return false;
}

// The timer is made stopped and is owned by `parent`; the interval is in milliseconds. SetEnabled
// starts it later.
QTimer* MakeTimer(QObject* parent, const char* name, int interval)
{
    auto* t = new QTimer(parent);
    t->setObjectName(name);
    t->setInterval(interval);
    return t;
}

}  // namespace

// The main window as the subsystems reach it (app/program/MainWindow.h).
class MainWindowPort final : public IMainWindow {
public:
    explicit MainWindowPort(frmMain& main) : m_(main) { }

    void UpdateCamInfo(std::int16_t iIndex) override { m_.UpdateCamInfo(iIndex); }
    void RefreshAllCameras() override { m_.RefreshAllCameras(); }
    void CmdCameraProperty() override { m_.CmdCameraProperty(); }
    void BuildCameraList(std::int16_t flag) override { m_.BuildCameraList(flag); }
    void CmdCameraCaptureVideoStart(int clickIndex, int startMode) override
    {
        // The window's method takes references, so the values are copied into locals of the right
        // type. Changes the recording engine makes to them end here and do not reach the caller.
        auto click = static_cast<std::int16_t>(clickIndex);
        std::int32_t mode = startMode;
        m_.CmdCameraCaptureVideoStart(click, mode);
    }

    // The flag belongs to the profile commands; this port only passes it on, so there is one copy
    // of it.
    bool ConfigDirty() override { return m_.profile_->m_bIsConfigDirty; }
    void SetConfigDirty(bool dirty) override { m_.profile_->m_bIsConfigDirty = dirty; }
    bool Succeed() override { return m_.m_Succeed(); }
    void HandleStopRecording(int iIndex) override
    {
        std::int32_t i = iIndex;
        m_.HandleStopRecording(i);
    }
    void HandleOpenAviFileFail(int iIndex) override
    {
        std::int32_t i = iIndex;
        m_.HandleOpenAviFileFail(i);
    }
    void HandleCapture(int iIndex) override
    {
        std::int32_t i = iIndex;
        m_.HandleCapture(i);
    }
    bool Initialising() override { return m_.list_->Initialising; }
    void ShowCameraEnabled(int row) override { m_.list_->ShowEnabledStatus(row); }

    void SetStatusNotice(const std::string& text) override { m_.SetStatusText(text); }
    int SelectedRow() override { return m_.explorerPort_->SelectedRow(); }
    void SelectRow(int row) override { m_.explorer->Model().SetSelectedIndex(row); }
    void SetRowIcon(int row, int icon) override { m_.explorerPort_->SetIcon(row, icon); }
    void SetCellText(int row, int column, const std::string& text) override
    {
        m_.explorerPort_->SetCell(row, column, text);
    }
    void SetToolChecked(const std::string& key, int state) override
    {
        // A key the layout lacks is ignored, so subsystems may report states before the toolbar
        // layout is loaded or with a layout that leaves a tool out.
        if (m_.tbr->Model().HasTool(key))
            m_.tbr->Model().Tools(key).SetChecked(state);
    }
    void SetToolEnabled(const std::string& key, bool enabled) override
    {
        if (m_.tbr->Model().HasTool(key))
            m_.tbr->Model().Tools(key).SetEnabled(enabled);
    }
    void SetTimerEnabled(MainTimer timer, bool enabled) override { m_.SetEnabled(timer, enabled); }
    void ShowWindow() override { m_.Show(); }

private:
    frmMain& m_;
};

// Has to run before a frmMain is made: the constructor dereferences `stores` and picks the
// recording ports from these services at once. The optional functions are looked up at each call
// instead, and do nothing when unset.
void frmMain::Bind(frmMainServices services)
{
    g_services = std::move(services);
}

// The main window as recording writes into it.
class RecordingSurface final : public kestrum::recording::IMainWindowSurface {
public:
    // Keeps a reference to the window and reaches the list through ExplorerPort(), so the window's
    // explorerPort_ has to exist before the first call.
    explicit RecordingSurface(frmMain& w) : w_(w) { }
    void SetStatusText(const std::string& text) override
    {
        w_.StatusBar1->showMessage(QString::fromStdString(text));
    }
    void SetListIcon(int row, int icon) override { w_.ExplorerPort().SetIcon(row, icon); }
    int SelectedRow() override { return w_.ExplorerPort().SelectedRow(); }
    void SetToolEnabled(const std::string& key, bool enabled) override
    {
        if (w_.tbr->Model().HasTool(key))
            w_.tbr->Model().Tools(key).SetEnabled(enabled);
    }

private:
    frmMain& w_;
};

// Without the camera view's controls a recording has no control to use.
class NoLiveControls final : public kestrum::recording::ILiveControls {
public:
    kestrum::recording::ILiveControl& cam(int) override
    {
        // Raised at the first use, so the window itself can run without the camera view and only
        // the recording attempt fails.
        rt::Raise(91, "The camera controls are not loaded");
    }
};
// Stands in when no camera view is bound: it reports itself as not visible and drops the notices
// sent to it.
class NoCameraView final : public kestrum::recording::ICameraViewNotices {
public:
    bool Visible() override { return false; }
    void DiskSpaceFull(std::int32_t) override { }
    void HandleOpenAviFileFail(std::int32_t, std::int32_t) override { }
};

// The order matters. Widgets and timers come first, then the adapters over them, then the objects
// that take references to those adapters, and last the signals of the list and toolbar. The timers
// are connected here but not started, so a handler that uses life_ or recording_ cannot run before
// these exist.
frmMain::frmMain()
{
    setObjectName("frmMain");
    resize(800, 500);
    tbr = new kui::SSActiveToolBars(this);
    tbr->setObjectName("tbr");
    // The bars keep their heights at top and bottom; the list takes what the
    // window gains (sized by Form_Resize).
    tbr->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    explorer = new kui::PVExplorer(this);
    explorer->setObjectName("explorer");
    explorer->List().SetImageList(kui::CameraStateIcons());
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbr);
    // The stretch factor gives the list the height the fixed bars leave over; SetExplorerHeight
    // can still cap it.
    layout->addWidget(explorer, 1);
    layout->addWidget(StatusBar1);
    timer1 = MakeTimer(this, "timer1", 500);
    tmrMotion = MakeTimer(this, "tmrMotion", 500);
    tmrRecording = MakeTimer(this, "tmrRecording", 1000);
    tmrStop = MakeTimer(this, "tmrStop", 2000);
    connect(timer1, &QTimer::timeout, this, [this] { life_->timer1_Timer(); });
    // Pointers to the four members let one loop fill them. Index 0 makes FileMailer1 and clears
    // MailerBusy[0], index 3 makes FileMailer4 and clears MailerBusy[3].
    kestrum::mail::FileMailer** mailers[] = {
        &FileMailer1, &FileMailer2, &FileMailer3, &FileMailer4};
    for (std::size_t i = 0; i < std::size(mailers); ++i) {
        auto* mailer = new kestrum::mail::FileMailer(this);
        mailer->setObjectName(QString("FileMailer%1").arg(i + 1));
        // A mail that ends or fails frees its sender, so shutdown never waits on it.
        connect(mailer, &kestrum::mail::FileMailer::EndTransfer, this, [i] { MailerBusy[i] = 0; });
        connect(mailer, &kestrum::mail::FileMailer::Error, this,
            [i](int, const QString&) { MailerBusy[i] = 0; });
        *mailers[i] = mailer;
    }
    connect(tmrStop, &QTimer::timeout, this, [this] { life_->tmrStop_Timer(); });

    explorerPort_ = std::make_unique<ExplorerAdapter>(*explorer);
    toolPort_ = std::make_unique<ToolAdapter>(*tbr);
    dialogs_ = std::make_unique<FileDialogs>();
    // `stores` is dereferenced without a test, unlike the optional services, so Bind must have
    // supplied it.
    config_ = std::make_unique<Configuration>(Configuration::Ports {*g_services.stores, *this});
    // The commands get the two callbacks to run and references to configDirty_ and
    // templateProfile_, so what they change is seen in the window's own members.
    profile_ = std::make_unique<ProfileCommands>(
        ProfileCommands::Ports {*config_, *this, *dialogs_, [this] { RebuildForNewProfile(); },
            [] {
                if (g_services.refreshAllCameras)
                    g_services.refreshAllCameras();
            },
            configDirty_, templateProfile_});
    list_ = std::make_unique<CameraList>(CameraList::Ports {*explorerPort_, *toolPort_});
    life_ = std::make_unique<MainLifeCycle>(
        MainLifeCycle::Ports {*this, *this, *explorerPort_, *toolPort_, *this, *this});
    dispatcher_ = std::make_unique<CommandDispatcher>(
        CommandDispatcher::Ports {*this, *explorerPort_, *toolPort_, *this});
    port_ = std::make_unique<MainWindowPort>(*this);
    // The port installed before is kept, so the destructor can put it back.
    previousPort_ = SetMainWindow(port_.get());

    recordingSurface_ = std::make_unique<RecordingSurface>(*this);
    kestrum::mail::FileMailer* mailControls[] = {
        FileMailer1, FileMailer2, FileMailer3, FileMailer4};
    for (std::size_t i = 0; i < mailControls_.size(); ++i)
        mailControls_[i] =
            std::make_unique<kestrum::recording::FileMailerControl>(*mailControls[i]);
    disks_ = std::make_unique<kestrum::recording::DiskFreeSpaceOfFolder>();
    saveCapture_ = std::make_unique<kestrum::recording::CommonDialogSaveCapture>();
    noLiveControls_ = std::make_unique<NoLiveControls>();
    noCameraView_ = std::make_unique<NoCameraView>();
    // Each outside port is chosen here once, either the bound service or the local fallback. A
    // service bound after this point does not reach the recording engine. The engine keeps using
    // the chosen objects, so the fallbacks are members rather than locals.
    recording_ =
        std::make_unique<kestrum::recording::Recording>(kestrum::recording::RecordingPortSet {
            g_services.liveControls ? *g_services.liveControls : *noLiveControls_,
            *recordingSurface_,
            g_services.cameraViewNotices ? *g_services.cameraViewNotices : *noCameraView_,
            g_services.freeSpace ? *g_services.freeSpace : *disks_, *saveCapture_,
            {mailControls_[0].get(), mailControls_[1].get(), mailControls_[2].get(),
                mailControls_[3].get()}});
    // From here on code outside the window can reach this engine; the destructor withdraws it
    // before the engine goes.
    kestrum::recording::InstallProgramRecording(recording_.get());
    connect(tmrRecording, &QTimer::timeout, this, [this] { tmrRecording_Timer(); });
    connect(tmrMotion, &QTimer::timeout, this, [this] { tmrMotion_Timer(); });

    connect(&explorer->Model(), &kui::ListModel::SelectionChanged, this,
        [this](int) { list_->explorer_SelectionChanged(); });
    connect(&explorer->Model(), &kui::ListModel::ColumnResized, this,
        [this](int column, int width) { list_->explorer_ColumnResized(column, width); });
    connect(
        &explorer->Model(), &kui::ListModel::DblClick, this, [this](int) { explorer_DblClick(); });
    connect(&explorer->Model(), &kui::ListModel::RightClick, this,
        [this](int) { explorer_RightClick(); });
    // The toolbar reports a click by the tool's key, and the dispatcher decides by that key which
    // command runs.
    connect(&tbr->Model(), &kui::ToolBarsModel::ToolClick, this,
        [this](const QString& key, int checked) { tbr_ToolClick(key.toStdString(), checked); });
}

frmMain::~frmMain()
{
    // The global pointers are taken back before any member is destroyed, so nothing can reach a
    // half-destroyed window through them.
    kestrum::recording::InstallProgramRecording(nullptr);
    SetMainWindow(previousPort_);
    // No notice reaches the procedure while the window's parts go.
    DestroyMessageWindow(hWnd());
}

void frmMain::Form_Load()
{
    // Set before anything is loaded, since LoadToolbarLayout builds its path from it.
    ProgramFolder = g_services.programFolder;
    try {
        config_->LoadProgramSettings();
    } catch (const rt::RuntimeError& e) {
        // A first start names this reason in the one box that ends it.
        if (QFileInfo::exists(QString::fromStdString(config_->MainIniPath())))
            ShowErrorBox(e.Number(), e.Description(), "LoadProgramSettings");
    }
    // While this is set, CloseMainWindow only schedules the unload. It covers both a close from
    // inside life_->Form_Load and the one made below after a failure, so it is cleared after both.
    loading_ = true;
    if (!Trapped("Form_Load", [this] { life_->Form_Load(); }))
        CloseMainWindow();  // a start that broke off ends like a cancelled login
    loading_ = false;
}

void frmMain::Form_Activate()
{
    // Once closing has begun, an activation must not start the timers again.
    if (startFailed_ || AppClosing != 0)
        return;
    Trapped("Form_Activate", [this] { life_->Form_Activate(); });
}

void frmMain::Form_QueryUnload(int& cancel, int unloadMode)
{
    (void)unloadMode;
    // A true answer means the window is to stay open.
    if (life_->Form_QueryUnload())
        cancel = 1;
}

void frmMain::Form_Unload(int& cancel)
{
    (void)cancel;
    // Timers stop before the life cycle's own unloading, so no tick can start work on objects that
    // are being shut down.
    timer1->stop();
    tmrMotion->stop();
    tmrRecording->stop();
    tmrStop->stop();
    life_->Form_Unload();
}

void frmMain::Form_Resize()
{
    life_->Form_Resize();
}

void frmMain::LoadConfig(std::int16_t& failed, std::int16_t mode)
{
    config_->LoadConfig(failed, mode);
}

void frmMain::LoadToolbarLayout(const std::string& path)
{
    tbr->LoadToolBars(path);
    // The new layout brings its own visibility, so the kept wish is applied to it; this also sizes
    // the list to the new bars.
    SetToolbarVisible(toolbarWanted_);
}

bool frmMain::ShowLogin()
{
    auto& login = kui::Forms::Get<frmLogin>();
    // Returns when the login form is hidden or closed. Cancel and the close box both set
    // LoginSucceeded to false, so the flag alone is enough.
    login.Show(vbModal, this);
    return login.LoginSucceeded;
}

void frmMain::LoadCameraView()
{
    if (g_services.loadCameraView)
        g_services.loadCameraView();
}

void frmMain::SetMainFonts()
{
    kui::WidgetFontTarget status(*StatusBar1);
    ModFont::SetFont(status, 9, 400, 8.25, LanguageConfig);
    kui::WidgetFontTarget list(*explorer);
    ModFont::SetStdFont(list, 9, 400, 8.25, LanguageConfig);
}

void frmMain::SetHourglass(bool on)
{
    kui::SetMousePointer(on ? vbHourglass : vbDefault);
}

void frmMain::SetInitialising(bool on)
{
    // The flag lives in the camera list; MainWindowPort::Initialising reads it from there.
    list_->Initialising = on;
}

void frmMain::UpdateCamInfo(std::int16_t iIndex)
{
    if (g_services.updateCamInfo)
        g_services.updateCamInfo(iIndex);
}

void frmMain::RefreshAllCameras()
{
    if (g_services.refreshAllCameras)
        g_services.refreshAllCameras();
}

void frmMain::CloseMainWindow()
{
    // During loading the unload is put off with a timer of 0 ms, which fires when control is back
    // in the event loop. Until then startFailed_ keeps Form_Activate from running the normal
    // start.
    if (loading_) {
        // The window cannot go while Forms::Get is still creating it.
        startFailed_ = true;
        QTimer::singleShot(0, this, [this] { Unload(); });
        return;
    }
    Unload();
}

void frmMain::UnloadForm(const std::string& name)
{
    // The forms known to this window are unloaded by type. Any other name goes to the bound
    // service, and without one the request is dropped.
    if (name == "frmAbout")
        kui::Forms::Unload<frmAbout>();
    else if (name == "frmColumns")
        kui::Forms::Unload<frmColumns>();
    else if (name == "frmLogin")
        kui::Forms::Unload<frmLogin>();
    else if (name == "frmNewFolder")
        kui::Forms::Unload<frmNewFolder>();
    else if (name == "frmOptions")
        kui::Forms::Unload<frmOptions>();
    else if (name == "frmSelectDir")
        kui::Forms::Unload<frmSelectDir>();
    else if (g_services.unloadForm)
        g_services.unloadForm(name);
}

void frmMain::EndProcess(int status)
{
    // Without a bound service the process ends through _Exit, which runs neither static
    // destructors nor atexit handlers, so whatever must be saved has to be saved before.
    if (g_services.endProcess)
        g_services.endProcess(status);
    else
        std::_Exit(status);
}

// From the bars' own heights, not from where the last layout pass put them:
// the list's height must not depend on the order of resize and layout.
int frmMain::InnerHeight()
{
    // isVisibleTo answers for the bar as if the window were shown, so the result is right before
    // the first showing too. With a height of 500 and a bar of 40 the result is 460; a hidden bar
    // takes nothing.
    return height() - (tbr->isVisibleTo(this) ? tbr->sizeHint().height() : 0);
}
int frmMain::StatusBarHeight()
{
    return StatusBar1->sizeHint().height();
}
void frmMain::SetExplorerHeight(int height)
{
    // Only the upper limit is set; the layout's stretch fills the list up to it.
    explorer->setMaximumHeight(height);
}

void frmMain::SetStatusText(const std::string& text)
{
    // An empty text clears the message, so callers need no second method for that.
    if (text.empty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(QString::fromStdString(text));
}

void frmMain::PopupCameraMenu()
{
    tbr->Model().PopupMenu("ID_Camera");
}
int frmMain::ListCount()
{
    return explorer->Model().ListCount();
}

bool frmMain::ShowColumns()
{
    auto& dialog = kui::Forms::Get<frmColumns>();
    dialog.Show(vbModal, this);
    // True means cancelled. Closing the dialog by its title bar unloads it, and the reference must
    // not be used then, so IsLoaded is asked first.
    return kui::Forms::IsLoaded<frmColumns>() ? dialog.Cancel : true;
}

void frmMain::ShowOptions()
{
    kui::Forms::Get<frmOptions>().Show(vbModal);
}
void frmMain::ShowAbout()
{
    kui::Forms::Get<frmAbout>().Show(vbModal);
}

void frmMain::SetViewMode(std::int32_t mode)
{
    // Only remembered here; the mode reaches the camera view with the next SetPage, so it has to
    // be set before the page.
    viewMode_ = mode;
}

void frmMain::SetPage(std::int16_t page)
{
    if (g_services.setCameraView)
        g_services.setCameraView(viewMode_, page);
}

void frmMain::ShowCameraView()
{
    if (g_services.showCameraView)
        g_services.showCameraView(true);
}

void frmMain::HideCameraView()
{
    if (g_services.showCameraView)
        g_services.showCameraView(false);
}

void frmMain::SetCameraViewToolChecked(const std::string& key, int checked)
{
    if (g_services.cameraViewToolChecked)
        g_services.cameraViewToolChecked(key, checked);
}

void frmMain::SetEnabled(MainTimer timer, bool enabled)
{
    // Whatever is not one of the three named timers falls through to tmrStop. Starting a timer
    // that is already running begins its interval anew.
    QTimer* t = timer == MainTimer::timer1 ? timer1
        : timer == MainTimer::tmrMotion    ? tmrMotion
        : timer == MainTimer::tmrRecording ? tmrRecording
                                           : tmrStop;
    if (enabled)
        t->start();
    else
        t->stop();
}

bool frmMain::Enabled(MainTimer timer)
{
    switch (timer) {
    case MainTimer::timer1:
        return timer1->isActive();
    case MainTimer::tmrMotion:
        return tmrMotion->isActive();
    case MainTimer::tmrRecording:
        return tmrRecording->isActive();
    case MainTimer::tmrStop:
        return tmrStop->isActive();
    }
    return false;
}

int frmMain::Checked(const std::string& key)
{
    // Asking for the state of an unknown tool is an error, because there is no value to return;
    // the setter below ignores such a key.
    if (!tbr->Model().HasTool(key))
        throw std::runtime_error("The toolbar has no tool " + key);
    return tbr->Model().Tools(key).Checked();
}

void frmMain::SetVisible(const std::string& key, bool visible)
{
    if (tbr->Model().HasTool(key))
        tbr->Model().Tools(key).SetVisible(visible);
}

void frmMain::ShowHelpContents()
{
    life_->ShowHelpContents();
}

// Camera list maintenance belongs to its subsystem; recording comes with its own.
void frmMain::AddCamera()
{
    if (g_services.addCamera)
        g_services.addCamera();
}
void frmMain::DeleteCamera(std::int16_t& row)
{
    if (g_services.deleteCamera)
        g_services.deleteCamera(row);
}
void frmMain::CmdCameraProperty()
{
    if (g_services.cmdCameraProperty)
        g_services.cmdCameraProperty();
}

// Recording, capture and the recording timer belong to the recording engine.
void frmMain::CmdCameraCaptureVideoStart(std::int16_t& ClickIndex, std::int32_t& lStartMode)
{
    // Both arguments go on by reference, so the engine can change the caller's values.
    recording_->commands.CmdCameraCaptureVideoStart(ClickIndex, lStartMode);
}
void frmMain::CmdCameraCaptureVideoStop(std::int16_t& row)
{
    recording_->commands.CmdCameraCaptureVideoStop(row);
}
void frmMain::CmdCameraCaptureFrameSingleFrame(std::int16_t& row)
{
    recording_->capture.CmdCameraCaptureFrameSingleFrame(row);
}
void frmMain::HandleCapture(std::int32_t& iIndex)
{
    recording_->capture.HandleCapture(iIndex);
}
void frmMain::tmrRecording_Timer()
{
    recording_->timer.tmrRecording_Timer();
}
void frmMain::tmrMotion_Timer()
{
    recording_->motion.tmrMotion_Timer();
}
void frmMain::HandleStopRecording(std::int32_t& iIndex)
{
    recording_->notifications.HandleStopRecording(iIndex);
}
void frmMain::HandleOpenAviFileFail(std::int32_t& iIndex)
{
    recording_->notifications.HandleOpenAviFileFail(iIndex);
}
// The four alert-mail senders, each with its own mail control and busy flag.
void frmMain::SendEMail(std::int32_t& iIndex)
{
    // The number is the sender's index from 0, in the order the mail controls were given to the
    // engine: SendEMail2 passes 1 and so uses FileMailer2, whose end clears MailerBusy[1].
    recording_->mail.SendEMail(0, iIndex);
}
void frmMain::SendEMail2(std::int32_t& iIndex)
{
    recording_->mail.SendEMail(1, iIndex);
}
void frmMain::SendEMail3(std::int32_t& iIndex)
{
    recording_->mail.SendEMail(2, iIndex);
}
void frmMain::SendEMail4(std::int32_t& iIndex)
{
    recording_->mail.SendEMail(3, iIndex);
}
bool frmMain::m_Succeed() const
{
    return recording_->commands.m_Succeed;
}

void frmMain::LoadToolbarLayout()
{
    // With the language "japanese" this gives ProgramFolder followed by "/lang/japanese.atb".
    LoadToolbarLayout(ProgramFolder + "/lang/" + LanguageConfig + ".atb");
}

void frmMain::RebuildForNewProfile()
{
    try {
        // The language name goes into the file's path, so it is checked before the path is made. A
        // name that fails the check leaves the present table in place, and the list is rebuilt in
        // either case.
        if (Configuration::IsSafeLanguageName(LanguageConfig)) {
            LoadReadOnlySettings(*LanguageTable, config_->LanguagePath(LanguageConfig));
        }
    } catch (const std::exception&) {
        // The table was checked by LoadConfig; a failure leaves the old texts.
    }
    list_->Rebuild(true);
}

void frmMain::BuildCameraList(std::int16_t bNewTable)
{
    list_->BuildCameraList(bNewTable != 0);
}

void frmMain::UpdateToolbarState()
{
    list_->UpdateToolbarState();
}

void frmMain::PutNewSetting(std::int16_t iCamera, std::int16_t iProperty, const CamValue& iVariant)
{
    // The namespace is needed: without it the name would find this method itself, and the call
    // would recurse without end.
    kestrum::PutNewSetting(iCamera, iProperty, iVariant);
}

void frmMain::tbr_ToolClick(const std::string& key, int checked)
{
    dispatcher_->tbr_ToolClick(key, checked);
}
void frmMain::explorer_DblClick()
{
    dispatcher_->explorer_DblClick();
}
void frmMain::explorer_RightClick()
{
    dispatcher_->explorer_RightClick();
}

std::int32_t frmMain::WindowHandle()
{
    return hWnd();
}

bool frmMain::ToolbarVisible()
{
    // Before a layout is loaded there is no band to ask, so the kept wish answers; a value just
    // set can therefore be read back at once.
    return tbr->Model().HasBand("Toolbar") ? tbr->Model().Bands("Toolbar").Visible()
                                           : toolbarWanted_;
}

void frmMain::SetToolbarVisible(bool visible)
{
    // Before the layout is loaded the wish is kept and applied at the load;
    // no bar has changed its height until then, and the list is sized with
    // the layout's tools once they are there.
    toolbarWanted_ = visible;
    // Returns before life_ is used, so a wish set early does no sizing.
    if (!tbr->Model().HasBand("Toolbar"))
        return;
    // The band has to change first, because the resizing that follows reads the bar's new height
    // through InnerHeight.
    tbr->Model().Bands("Toolbar").SetVisible(visible);
    // The bars' height changed: the list follows, as after any resize.
    life_->Form_Resize();
}

bool frmMain::StatusBarVisible()
{
    // Asks relative to this window, so the bar counts as visible even while the window itself is
    // not shown.
    return StatusBar1->isVisibleTo(this);
}
void frmMain::SetStatusBarVisible(bool visible)
{
    StatusBar1->setVisible(visible);
}
void frmMain::SetCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void frmMain::Close()
{
    // Goes through CloseMainWindow rather than Unload, so a close during loading is put off as
    // well.
    CloseMainWindow();
}

void frmMain::UseLanguage(const std::string& languageConfig)
{
    // "japanese" asks for Qt's "ja" texts, and any other language passes an empty code. A failure
    // is logged and the program goes on, since its own texts come from the language table.
    if (!kui::UseQtTranslations(languageConfig == "japanese" ? "ja" : ""))
        qCWarning(lcMainWindow) << "Qt's own Japanese texts are not installed (qtbase_ja.qm);"
                                << "its buttons and dialogs stay English";
}
