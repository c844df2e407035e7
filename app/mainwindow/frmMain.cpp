#include "frmMain.h"

#include "CamRecord.h"
#include "RunError.h"
#include "frmLogin.h"
#include "modGlobals.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "platform/ui/WindowMessages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace kestrum;

namespace {

frmMainServices g_services;

class ExplorerAdapter final : public IExplorer {
public:
    explicit ExplorerAdapter(kui::PVExplorer& e) : m_(e.Model()) {}
    void ClearItems() override { m_.Clear(); }
    void ClearColumns() override { m_.ClearColumns(); }
    void ClearFolders() override { m_.ClearFolders(); }
    void AddColumn(const std::string& caption, bool hidden, std::int32_t width) override
    {
        const int j = m_.AddColumn(-2, caption, 100, 0);
        m_.SetColumnHidden(j, hidden);
        m_.SetColumnWidth(j, width);
    }
    void AddRootFolder(const std::string& text) override { m_.AddRootFolder(text, 0, 0); }
    bool HasCurrentFolder() override { return m_.HasCurrentFolder(); }
    void AddItem(const std::string& text, int icon) override { m_.AddItem(-2, text, icon); }
    void SetCell(int row, int column, const std::string& text) override { m_.SetCellText(row, column, text); }
    int Icon(int row) override { return m_.ItemIcon(row); }
    void SetIcon(int row, int icon) override { m_.SetItemIcon(row, icon); }
    int SelectedRow() override { return m_.SelectedIndex(); }
    void Refresh() override { m_.Refresh(); }

private:
    kui::ExplorerModel& m_;
};

class ToolAdapter final : public IToolStates {
public:
    explicit ToolAdapter(kui::SSActiveToolBars& t) : t_(t) {}
    void SetEnabled(const std::string& key, bool enabled) override { t_.Model().Tools(key).SetEnabled(enabled); }
    void SetChecked(const std::string& key, int checked) override { t_.Model().Tools(key).SetChecked(checked); }

private:
    kui::SSActiveToolBars& t_;
};

class MessageBoxes final : public IMessageBoxes {
public:
    int MsgBox(const std::string& text, int style, const std::string& title) override
    {
        return ::MsgBox(text, style, title);
    }
};

class FileDialogs final : public IFileDialogs {
public:
    std::optional<std::string> ShowOpen(const std::string& title, const std::string& filter, int flags) override
    {
        return Run(title, filter, flags, 1, true);
    }
    std::optional<std::string> ShowSave(const std::string& title, const std::string& filter, int flags) override
    {
        return Run(title, filter, flags, 0, false);
    }

private:
    static std::optional<std::string> Run(const std::string& title, const std::string& filter, int flags,
                                          int filterIndex, bool open)
    {
        kui::CommonDialog cdlg;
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
            return std::nullopt; // cancelled
        }
        return cdlg.FileName;
    }
};

} // namespace

void frmMain::Bind(frmMainServices services) { g_services = std::move(services); }

frmMain::frmMain()
{
    setObjectName("frmMain");
    resize(800, 500);
    tbr = new kui::SSActiveToolBars(this);
    tbr->setObjectName("tbr");
    explorer = new kui::PVExplorer(this);
    explorer->setObjectName("explorer");
    explorer->List().SetImageList(kui::CameraStateIcons());
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbr);
    layout->addWidget(explorer, 1);
    layout->addWidget(StatusBar1);
    timer1 = new QTimer(this);
    timer1->setObjectName("timer1");
    timer1->setInterval(500);
    connect(timer1, &QTimer::timeout, this, [this] { UpdateToolbarState(); });

    hwnd_ = CreateMessageWindow(this, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });

    explorerPort_ = std::make_unique<ExplorerAdapter>(*explorer);
    toolPort_ = std::make_unique<ToolAdapter>(*tbr);
    boxes_ = std::make_unique<MessageBoxes>();
    dialogs_ = std::make_unique<FileDialogs>();
    config_ = std::make_unique<Configuration>(
        Configuration::Ports{*g_services.stores, *g_services.cams, *this, *boxes_});
    profile_ = std::make_unique<ProfileCommands>(ProfileCommands::Ports{
        *config_, *g_services.cams, *this, *boxes_, *dialogs_, [this] { RebuildForNewProfile(); },
        [] {
            if (g_services.refreshAllCameras)
                g_services.refreshAllCameras();
        }});
    list_ = std::make_unique<CameraList>(CameraList::Ports{*explorerPort_, *toolPort_, *g_services.cams});

    connect(&explorer->Model(), &kui::ListModel::SelectionChanged, this,
            [this](int) { list_->explorer_SelectionChanged(); });
    connect(&tbr->Model(), &kui::ToolBarsModel::ToolClick, this,
            [this](const QString& key, int checked) { tbr_ToolClick(key.toStdString(), checked); });
}

frmMain::~frmMain()
{
    if (hwnd_)
        DestroyMessageWindow(hwnd_);
}

void frmMain::Form_Load()
{
    ProgramFolder = g_services.programFolder;
    InitCamProperties();
    std::int16_t failed = 0;
    try {
        config_->LoadProgramSettings();
    } catch (const RunError& e) {
        ShowErrorBox(e.number(), e.description(), "LoadProgramSettings");
    }
    config_->LoadConfig(failed, 0);
    if (failed) {
        Close();
        return;
    }
    LoadToolbarLayout();
    profile_->IsTemplateProfile = PrivateConfig == config_->TemplatePath();

    auto& login = kui::Forms::Get<frmLogin>();
    login.Show(vbModal, this);
    const bool succeeded = login.LoginSucceeded;
    if (!succeeded) {
        kui::Forms::Unload<frmLogin>();
        Close();
        return;
    }
    profile_->ShowCaption();
    list_->Initialising = true;
    BuildCameraList(-1);
    kui::Forms::Unload<frmLogin>();
}

void frmMain::Form_Activate()
{
    if (startFailed_)
        return;
    if (firstActivation_) {
        firstActivation_ = false;
        if (g_services.refreshAllCameras)
            g_services.refreshAllCameras();
        list_->Initialising = false;
    }
    UpdateToolbarState();
    timer1->start();
}

void frmMain::LoadToolbarLayout()
{
    tbr->LoadToolBars(ProgramFolder + "/lang/" + LanguageConfig + ".atb");
    SetToolbarVisible(toolbarWanted_);
}

void frmMain::RebuildForNewProfile()
{
    try {
        LanguageTable->SetFilename(config_->LanguagePath(LanguageConfig));
        LanguageTable->Load();
    } catch (const std::exception&) {
        // The table was checked by LoadConfig; a failure leaves the old texts.
    }
    list_->Rebuild(true);
}

void frmMain::BuildCameraList(std::int16_t bNewTable) { list_->BuildCameraList(bNewTable != 0); }

void frmMain::UpdateToolbarState() { list_->UpdateToolbarState(); }

void frmMain::PutNewSetting(std::int16_t iCamera, std::int16_t iProperty, const CamValue& iVariant)
{
    kestrum::PutNewSetting(iCamera, iProperty, iVariant);
}

void frmMain::tbr_ToolClick(const std::string& key, int checked)
{
    (void)checked;
    if (CommandBusy)
        return;
    timer1->stop();
    if (key == "ID_FileNew")
        profile_->FileNew();
    else if (key == "ID_FileOpen")
        profile_->FileOpen();
    else if (key == "ID_FileSave") {
        profile_->m_bIsConfigDirty = true;
        profile_->FileSave();
    } else if (key == "ID_FileSaveAs")
        profile_->FileSaveAs();
    else if (key == "ID_FileExit")
        Close();
    UpdateToolbarState();
    timer1->start();
}

std::int32_t frmMain::WindowHandle() { return hwnd_; }

bool frmMain::ToolbarVisible()
{
    return tbr->Model().HasBand("Toolbar") ? tbr->Model().Bands("Toolbar").Visible() : toolbarWanted_;
}

void frmMain::SetToolbarVisible(bool visible)
{
    // Before the layout is loaded the wish is kept and applied at the load.
    toolbarWanted_ = visible;
    if (tbr->Model().HasBand("Toolbar"))
        tbr->Model().Bands("Toolbar").SetVisible(visible);
}

bool frmMain::StatusBarVisible() { return StatusBar1->isVisibleTo(this); }
void frmMain::SetStatusBarVisible(bool visible) { StatusBar1->setVisible(visible); }
void frmMain::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void frmMain::Close()
{
    startFailed_ = true;
    QTimer::singleShot(0, qApp, [] {
        kui::Forms::Unload<frmMain>();
        QCoreApplication::quit();
    });
}
