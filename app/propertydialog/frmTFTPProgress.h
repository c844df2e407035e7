#pragma once
// The firmware upload dialog: shows the transfer's progress while a copy of
// FirmwareFile goes to TFTPServer, then waits out the server's restart. The
// caller sets both members and shows it modally; the show returns once the
// window has unloaded itself.

#include "app/propertydialog/TftpUpload.h"
#include "platform/ui/Form.h"

#include <string>

class QLabel;

namespace kui {
class ProgressBar;
}

namespace kestrum::propertydialog {

class frmTFTPProgress : public kui::Form, private UploadView {
    Q_OBJECT
public:
    frmTFTPProgress();
    ~frmTFTPProgress() override;

    std::string TFTPServer;
    std::string FirmwareFile;

    QLabel* lblProgress = nullptr;
    QLabel* lblComplete = nullptr;
    kui::ProgressBar* progressbar = nullptr;
    // The TFTP control and the watchdog tmrTimeOut.
    TftpUpload& Upload() { return upload_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void SetMaximum(std::int64_t bytes) override;
    void ShowProgress(std::int64_t bytes, const std::string& label) override;
    void HideWindow() override;
    void WaitForRestart(const std::string& title, std::int32_t opTimeMs) override;
    void CloseWindow() override;
    void SetHourglass(bool on) override;

    TftpUpload upload_;
    bool started_ = false;
};

}  // namespace kestrum::propertydialog
