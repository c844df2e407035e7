#pragma once
// The upload dialog's work: a private copy of the firmware file is sent to
// the camera server by the TFTP control while a watchdog waits for progress;
// the end of the transfer waits out the server's restart. A transfer that
// fails or makes no progress for the watchdog's interval is interrupted and
// reported, and the dialog closes: it never stays open for ever.

#include "app/propertydialog/UserAccounts.h"
#include "platform/tftp/TFTP.h"
#include "platform/ui/Timer.h"

#include <cstdint>
#include <memory>
#include <string>

class QTemporaryFile;

namespace kestrum::propertydialog {

// What the upload needs of its window.
class UploadView {
public:
    virtual ~UploadView() = default;
    virtual void SetMaximum(std::int64_t bytes) = 0;
    virtual void ShowProgress(std::int64_t bytes, const std::string& label) = 0;
    // Hides the window and lets pending window messages run.
    virtual void HideWindow() = 0;
    // Waits out the server's restart in the progress window.
    virtual void WaitForRestart(const std::string& title, std::int32_t opTimeMs) = 0;
    virtual void CloseWindow() = 0;
    virtual void SetHourglass(bool on) = 0;
};

class TftpUpload {
public:
    static constexpr int kWatchdogMs = 30000;

    TftpUpload(UploadView& view, Texts texts);
    ~TftpUpload();
    TftpUpload(const TftpUpload&) = delete;
    TftpUpload& operator=(const TftpUpload&) = delete;

    // The percentage shown for bytes of a file of size bytes, "50%".
    static std::string PercentLabel(std::int64_t bytes, std::int64_t size);

    // The dialog's activation: copy, then start the transfer to server.
    void Start(const std::string& server, const std::string& firmwareFile);

    tftp::TFTP tftp;
    kui::Timer tmrTimeOut;

    void tftp_StartTransfer();
    void tftp_Transfer(std::int64_t bytesTransferred);
    void tftp_EndTransfer();
    void tftp_Error();
    void tmrTimeOut_Timer();

private:
    // Interrupted, reported, closed.
    void Fail(const char* key);

    UploadView& view_;
    Texts texts_;
    std::unique_ptr<QTemporaryFile> copy_;
    std::int64_t size_ = 0;
};

}  // namespace kestrum::propertydialog
