/*
 * Sends a firmware file by TFTP from a temporary copy and has the upload window closed whether
 * that works or not. Start makes the copy, arms the watchdog timer and starts the transfer; from
 * there the control's signals drive the work. Progress re-arms the timer, while the end of the
 * transfer, an error or an expired timer drops the copy. Failures meet in Fail, except a missing
 * file, which is reported before a copy is made.
 */
#include "app/propertydialog/TftpUpload.h"

#include "app/propertydialog/PropertyLog.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>

namespace kestrum::propertydialog {

namespace {

constexpr const char* kSection = "frmTFTPProgress";
constexpr std::int32_t kRestartWaitMs = 50000;

// A private copy (created anew, readable by this user only, removed with
// its owner) that the transfer reads while the operator's file may change.
std::unique_ptr<QTemporaryFile> CopyOf(const QString& path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    // An unusable TMPDIR gives no folder rather than the file-system root.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return nullptr;
    auto copy = std::make_unique<QTemporaryFile>(folder + "/kestrum-firmware-XXXXXX");
    if (!copy->open())
        return nullptr;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0)
            return nullptr;
        if (n == 0)
            break;
        // A short write, as on a full disk, counts as failure; returning destroys the partial copy
        // and so removes its file.
        if (copy->write(buffer, n) != n)
            return nullptr;
    }
    // Buffered bytes reach the file here, so a late write error is still seen. After close() the
    // file stays on disk under its name until the object is destroyed.
    if (!copy->flush())
        return nullptr;
    copy->close();
    return copy;
}

}  // namespace

TftpUpload::TftpUpload(UploadView& view, Texts texts)
    : tmrTimeOut(nullptr, "tmrTimeOut"), view_(view), texts_(std::move(texts))
{
    tftp.setMaxRetransmits(20);
    tftp.setRetransmitTimeout(3);
    tftp.setTimeout(0);
    tmrTimeOut.SetInterval(kWatchdogMs);
    tmrTimeOut.SetEnabled(false);
    QObject::connect(&tftp, &tftp::TFTP::StartTransfer, &tftp, [this] { tftp_StartTransfer(); });
    QObject::connect(&tftp, &tftp::TFTP::Transfer, &tftp,
        [this](qint64 bytes, const QString&) { tftp_Transfer(bytes); });
    QObject::connect(&tftp, &tftp::TFTP::EndTransfer, &tftp, [this] { tftp_EndTransfer(); });
    QObject::connect(
        &tftp, &tftp::TFTP::Error, &tftp, [this](int, const QString&) { tftp_Error(); });
    QObject::connect(&tmrTimeOut, &kui::Timer::Fired, &tftp, [this] { tmrTimeOut_Timer(); });
}

// Defined here because the header only forward-declares QTemporaryFile, and unique_ptr needs the
// complete type to delete it.
TftpUpload::~TftpUpload() = default;

std::string TftpUpload::PercentLabel(std::int64_t bytes, std::int64_t size)
{
    // An empty file counts as done, 100%. Otherwise the share is rounded, with ties going to the
    // even number under the default rounding mode: 1 of 8 bytes is 12.5 and gives 12%, 3 of 8 is
    // 37.5 and gives 38%.
    const double percent = size > 0 ? static_cast<double>(bytes) / static_cast<double>(size) : 1.0;
    return std::to_string(static_cast<long long>(std::nearbyint(percent * 100))) + "%";
}

void TftpUpload::Start(const std::string& server, const std::string& firmwareFile)
{
    const QString path = QString::fromStdString(firmwareFile);
    if (!QFileInfo(path).isFile()) {
        MsgBox(texts_(kSection, "str_frmTFTPProgress_Msg1"), vbCritical, "Kestrum");
        view_.CloseWindow();
        return;
    }
    size_ = QFileInfo(path).size();
    view_.SetMaximum(size_);
    copy_ = CopyOf(path);
    if (!copy_) {
        qCWarning(lcPropertyDialog) << "the firmware file could not be copied for the upload";
        Fail("str_frmTFTPProgress_Msg3");
        return;
    }
    tftp.setTFTPServer(server);
    tftp.setLocalFile(copy_->fileName().toStdString());
    // Armed before the transfer starts, so a server that never replies is noticed after 30 seconds
    // too.
    tmrTimeOut.SetEnabled(true);
    try {
        tftp.setAction(tftp::TFTP::tftpPutFile);
    } catch (const std::exception& e) {
        qCWarning(lcPropertyDialog) << "the firmware upload did not start:" << e.what();
        tftp_Error();
    }
}

void TftpUpload::tftp_StartTransfer()
{
    view_.ShowProgress(0, PercentLabel(0, size_));
}

void TftpUpload::tftp_Transfer(std::int64_t bytesTransferred)
{
    // A full interval starts anew with every sign of progress.
    tmrTimeOut.SetEnabled(false);
    tmrTimeOut.SetEnabled(true);
    view_.ShowProgress(bytesTransferred, PercentLabel(bytesTransferred, size_));
}

void TftpUpload::tftp_EndTransfer()
{
    // Stopped first: the restart wait of 50 seconds is longer than the watchdog's 30, which could
    // otherwise report a finished upload as failed.
    tmrTimeOut.SetEnabled(false);
    copy_.reset();
    view_.HideWindow();
    view_.WaitForRestart(texts_(kSection, "str_frmTFTPProgress_reboot"), kRestartWaitMs);
    view_.CloseWindow();
}

void TftpUpload::tftp_Error()
{
    Fail("str_frmTFTPProgress_Msg2");
}

void TftpUpload::tmrTimeOut_Timer()
{
    qCWarning(lcPropertyDialog) << "the firmware upload made no progress; interrupted";
    Fail("str_frmTFTPProgress_Msg2");
}

void TftpUpload::Fail(const char* key)
{
    view_.HideWindow();
    // The transfer is stopped before the copy it reads is deleted.
    tftp.Interrupt();
    tmrTimeOut.SetEnabled(false);
    copy_.reset();
    view_.SetHourglass(false);
    MsgBox(texts_(kSection, key), vbCritical, "Kestrum");
    view_.SetHourglass(true);
    view_.CloseWindow();
}

}  // namespace kestrum::propertydialog
