/*
 * Uploads one local file to a TFTP server with libcurl, on a worker thread that never touches the
 * object's state directly. Setting the action checks the properties, copies them into a job and
 * starts the thread; progress and the result come back as queued calls that run on the owner's
 * thread. Each transfer has its own interrupt flag, shared by the object, the worker and the
 * queued calls, so calls left over from an aborted transfer stay silent even after a new one has
 * begun. The running state is read and changed on the owner's thread alone.
 */
#include "platform/tftp/TFTP.h"

#include "platform/network/Curl.h"
#include "platform/network/Hosts.h"
#include "platform/runtime/Logging.h"

#include "platform/network/NetworkSettings.h"

#include <QPointer>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace kestrum::tftp {

struct TFTP::Shared {
    std::atomic<bool> interrupted {false};
};

namespace {

constexpr long kNoLimitTimeout = 250;

// The worker's own copy of the properties, so that setting them during a transfer affects only the
// next one.
struct UploadJob {
    std::string url;
    std::string localFile;
    long timeout = 0;
};

struct Progress {
    QPointer<TFTP> owner;
    std::atomic<bool>* interrupted = nullptr;
    curl_off_t reported = -1;
    std::chrono::steady_clock::time_point lastReport {};
};

// libcurl calls this on the worker thread during the transfer, also while it waits for the server.
// A non-zero return makes libcurl abort, which is how an interrupt takes effect.
int OnProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto* progress = static_cast<Progress*>(userdata);
    if (progress->interrupted->load())
        return 1;
    const auto now = std::chrono::steady_clock::now();
    // At most one report per 100 ms is queued, and none for an unchanged count, so a fast upload
    // does not flood the owner's event loop. Since reported starts at -1, a count of 0 can be
    // reported too.
    if (uploaded != progress->reported &&
        now - progress->lastReport >= std::chrono::milliseconds(100)) {
        progress->reported = uploaded;
        progress->lastReport = now;
        QPointer<TFTP> owner = progress->owner;
        std::atomic<bool>* interrupted = progress->interrupted;
        // The bare flag pointer stays valid here: the worker's final queued call holds the shared
        // block and is queued behind every progress call.
        QMetaObject::invokeMethod(
            owner.data(),
            [owner, uploaded, interrupted] {
                if (owner && !interrupted->load())
                    emit owner->Transfer(static_cast<qint64>(uploaded), QString());
            },
            Qt::QueuedConnection);
    }
    return 0;
}

// Drops a port but keeps an IPv6 address whole: "cam:8080" gives "cam", "[::1]:8080" gives
// "[::1]", and "fe80::1", with more than one colon, is returned unchanged. A bracket that is never
// closed gives an empty host.
std::string HostOf(const std::string& server)
{
    if (!server.empty() && server.front() == '[') {
        const auto close = server.find(']');
        return close == std::string::npos ? std::string() : server.substr(0, close + 1);
    }
    const auto colon = server.find(':');
    if (colon != std::string::npos && server.find(':', colon + 1) == std::string::npos)
        return server.substr(0, colon);
    return server;
}

// The remote name goes into the URL's path: escaped, so that it stays a name.
std::string EscapedName(CURL* curl, const std::string& name)
{
    char* escaped = curl_easy_escape(curl, name.c_str(), static_cast<int>(name.size()));
    std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return result;
}

}  // namespace

TFTP::TFTP(QObject* parent) : QObject(parent), m_port(knet::Settings().tftpPort)
{
}

TFTP::~TFTP()
{
    // The worker must have ended before the members go, because destroying a joinable std::thread
    // terminates the program. The flag shortens that wait; it is null if no upload was ever
    // started.
    if (m_shared)
        m_shared->interrupted = true;
    if (m_worker.joinable())
        m_worker.join();
}

void TFTP::finish(int code, const QString& description)
{
    // The state is cleared and the thread joined before the event is raised, so a handler may
    // start the next upload at once. The join is brief, as queuing this call is the worker's last
    // step.
    m_running = false;
    if (m_worker.joinable())
        m_worker.join();
    if (code == 0) {
        emit EndTransfer();
    } else {
        qCWarning(klog::tftp) << "upload failed:" << code << description;
        emit Error(code, description);
    }
}

void TFTP::Interrupt()
{
    if (!m_running)
        return;
    // Blocks until libcurl next calls OnProgress and gives up. The worker only queues calls and
    // never waits for this thread, so the join cannot deadlock. The set flag also suppresses the
    // queued finish, which is why the running state is reset here.
    m_shared->interrupted = true;
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
}

void TFTP::setAction(int action)
{
    // Idle is accepted without effect; it does not stop a running transfer.
    if (action == tftpIdle)
        return;
    if (action != tftpPutFile)
        throw TFTPError(kErrorAction, "Only uploads are supported.");
    if (m_running)
        throw TFTPError(kErrorBusy, "A transfer is already under way.");
    const std::string host = HostOf(m_server);
    if (!knet::IsPlainHost(host) || m_port <= 0 || m_port > 65535)
        throw TFTPError(kErrorBadServer, "The TFTP server is not a host name or address.");
    // Finds an unreadable file while the caller can still get an exception. The worker opens the
    // file again, and a failure there arrives as an Error event.
    std::FILE* probe = std::fopen(m_localFile.c_str(), "rb");
    if (!probe)
        throw TFTPError(kErrorLocalFile, "The local file " + m_localFile + " cannot be read.");
    std::fclose(probe);

    const knet::CurlEasy escaper = knet::NewCurlEasy();
    UploadJob job;
    job.url = "tftp://" + host + ":" + std::to_string(m_port) + "/" +
        (escaper ? EscapedName(escaper.get(), m_remoteFile) : std::string());
    job.localFile = m_localFile;
    // libcurl derives its retransmissions from the overall limit: a block is
    // sent again after limit / (limit / 5) seconds, at most 50 times. 250 s
    // gives a resend every 5 s, well inside the 30 s the upload dialog
    // waits for progress, and bounds the wait for a server that never answers.
    job.timeout = m_timeout > 0 ? m_timeout : kNoLimitTimeout;

    if (m_worker.joinable())
        m_worker.join();
    // A fresh block for each transfer: resetting the old flag would bring queued calls of an
    // interrupted transfer back to life.
    m_shared = std::make_shared<Shared>();
    m_running = true;
    emit StartTransfer();

    QPointer<TFTP> self(this);
    m_worker = std::thread([self, job, shared = m_shared] {
        int code = 0;
        std::string description;
        std::FILE* file = std::fopen(job.localFile.c_str(), "rb");
        const knet::CurlEasy handle = knet::NewCurlEasy();
        CURL* curl = handle.get();
        if (!file || !curl) {
            code = CURLE_READ_ERROR;
            description = "The local file cannot be read.";
        } else {
            std::fseek(file, 0, SEEK_END);
            const long size = std::ftell(file);
            // libcurl reads from the current position, so the file must be rewound after
            // measuring.
            std::fseek(file, 0, SEEK_SET);
            Progress progress;
            progress.owner = self;
            progress.interrupted = &shared->interrupted;
            char errorBuffer[CURL_ERROR_SIZE] = {};
            curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            // Plain RFC 1350: the camera servers know no option negotiation.
            curl_easy_setopt(curl, CURLOPT_TFTP_NO_OPTIONS, 1L);
            curl_easy_setopt(curl, CURLOPT_READDATA, file);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.timeout);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.timeout);
            // Keeps libcurl from using signals for its timeouts, which is needed outside a
            // single-threaded program.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            // Without this libcurl would not call OnProgress, and neither progress nor Interrupt
            // would work.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
            const CURLcode rc = curl_easy_perform(curl);
            if (rc != CURLE_OK) {
                code = rc;
                description = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
            } else if (progress.reported != size) {
                const qint64 total = size;
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, total, shared] {
                        if (self && !shared->interrupted)
                            emit self->Transfer(total, QString());
                    },
                    Qt::QueuedConnection);
            }
        }
        if (file)
            std::fclose(file);
        const QString text = QString::fromStdString(description);
        QMetaObject::invokeMethod(
            self.data(),
            [self, code, text, shared] {
                if (self && !shared->interrupted)
                    self->finish(code, text);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace kestrum::tftp
