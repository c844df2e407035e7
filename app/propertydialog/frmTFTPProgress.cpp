/*
 * Shows the progress of a firmware upload that TftpUpload carries out. The upload object gets this
 * window as its UploadView and reports back through the private overrides, which turn its calls
 * into changes of the label, the bar and the mouse pointer. Loading prepares and centres the
 * controls, and the first activation starts the transfer. The window unloads when the upload calls
 * CloseWindow.
 */
#include "app/propertydialog/frmTFTPProgress.h"

#include "app/program/ProgramServices.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/frmProgress.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Screen.h"

#include <QLabel>

namespace kestrum::propertydialog {

// upload_ receives *this before the body has created the widgets. ShowProgress and SetMaximum use
// those pointers unchecked, so the upload must not report before the body has run.
frmTFTPProgress::frmTFTPProgress()
    : upload_(*this, [](const std::string& section, const std::string& key) {
          return Host().LanguageText(section, key);
      })
{
    setObjectName("frmTFTPProgress");
    setWindowTitle("Kestrum");
    const ProgressControls c = BuildProgressControls(*this);
    lblProgress = c.lblProgress;
    lblComplete = c.lblComplete;
    progressbar = c.progressbar;
    // Shown in the task bar; the upload and the restart wait end it.
    SetNoControlBox(*this, Qt::Window);
}

frmTFTPProgress::~frmTFTPProgress() = default;

void frmTFTPProgress::Form_Load()
{
    LoadProgressControls({lblProgress, lblComplete, progressbar});
    CenterOnScreen();
}

void frmTFTPProgress::Form_Activate()
{
    // A window can be activated more than once. The flag is set before Start, so an activation
    // arriving while Start runs does not begin a second transfer.
    if (started_)
        return;
    started_ = true;
    // Both strings are read here, so they must be set before the window is shown.
    upload_.Start(TFTPServer, FirmwareFile);
}

void frmTFTPProgress::Form_QueryUnload(int& cancel, int unloadMode)
{
    RefuseOperatorClose(cancel, unloadMode);
}

void frmTFTPProgress::SetMaximum(std::int64_t bytes)
{
    progressbar->SetMax(static_cast<double>(bytes));
}

void frmTFTPProgress::ShowProgress(std::int64_t bytes, const std::string& label)
{
    progressbar->SetValue(static_cast<double>(bytes));
    lblProgress->setText(QString::fromStdString(label));
}

void frmTFTPProgress::HideWindow()
{
    hide();
    // Handles the pending events, so the window is really gone from the screen before the caller
    // goes on.
    DoEvents();
}

void frmTFTPProgress::WaitForRestart(const std::string& title, std::int32_t opTimeMs)
{
    // The namespace is spelled out because the member ShowProgress hides the free function of that
    // name.
    propertydialog::ShowProgress(*this, title, opTimeMs);
}

void frmTFTPProgress::CloseWindow()
{
    Unload();
}

void frmTFTPProgress::SetHourglass(bool on)
{
    kui::SetMousePointer(on ? vbHourglass : vbDefault);
}

}  // namespace kestrum::propertydialog
