#pragma once
// The TFTP control: uploads one file (RFC 1350, octet mode) on a worker
// thread. Setting Action starts the transfer and returns; the progress,
// the end and failures arrive as events on the thread that owns the object.

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <stdexcept>
#include "platform/runtime/RuntimeError.h"

#include <string>
#include <thread>

namespace kestrum::tftp {

// The control's failure as the program's run-time error, numbered by the
// control's own error code.
class TFTPError : public rt::RuntimeError {
public:
    TFTPError(int code, const std::string& description)
        : rt::RuntimeError(code, description, "TFTP")
    {
    }
    int code() const { return static_cast<int>(Number()); }
};

class TFTP : public QObject {
    Q_OBJECT
public:
    static constexpr int tftpIdle = 0;
    static constexpr int tftpPutFile = 2;

    static constexpr int kErrorBusy = 1001;
    static constexpr int kErrorBadServer = 1002;
    static constexpr int kErrorLocalFile = 1003;
    static constexpr int kErrorAction = 1004;

    explicit TFTP(QObject* parent = nullptr);
    ~TFTP() override;

    // A host name or address; a ":port" after it (as camera addresses carry
    // their web port) is not the TFTP port and is dropped: TFTPPort holds that.
    void setTFTPServer(const std::string& server) { m_server = server; }
    std::string TFTPServer() const { return m_server; }
    // 69, or TFTPPort of kestrum.ini, until set.
    void setTFTPPort(int port) { m_port = port; }
    int TFTPPort() const { return m_port; }
    void setLocalFile(const std::string& path) { m_localFile = path; }
    std::string LocalFile() const { return m_localFile; }
    // Empty: the write request names no file, as the camera servers expect.
    void setRemoteFile(const std::string& name) { m_remoteFile = name; }
    std::string RemoteFile() const { return m_remoteFile; }
    // These two are kept for the program; libcurl paces its own
    // retransmissions (every 5 s, see setAction).
    void setMaxRetransmits(int count) { m_maxRetransmits = count; }
    int MaxRetransmits() const { return m_maxRetransmits; }
    void setRetransmitTimeout(int seconds) { m_retransmitTimeout = seconds; }
    int RetransmitTimeout() const { return m_retransmitTimeout; }
    // Seconds for the whole transfer; 0 leaves it to the retransmissions.
    void setTimeout(int seconds) { m_timeout = seconds; }
    int Timeout() const { return m_timeout; }

    // tftpPutFile starts an upload; throws TFTPError when it cannot start.
    void setAction(int action);
    int Action() const { return m_running ? tftpPutFile : tftpIdle; }
    // Aborts a transfer under way; no event follows it.
    void Interrupt();

signals:
    void StartTransfer();
    void Transfer(qint64 bytesTransferred, const QString& text);
    void EndTransfer();
    void Error(int errorCode, const QString& description);

private:
    struct Shared;
    void finish(int code, const QString& description);

    std::string m_server;
    int m_port;
    std::string m_localFile;
    std::string m_remoteFile;
    int m_maxRetransmits = 20;
    int m_retransmitTimeout = 3;
    int m_timeout = 0;
    bool m_running = false;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

}  // namespace kestrum::tftp
