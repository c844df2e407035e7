#pragma once
// The mail control: one SMTP mail with file attachments. Send hands the
// mail to a worker thread and keeps the caller's event loop running until
// the server has taken it; the events arrive on the caller's thread.

#include <QObject>
#include <QString>

#include <stdexcept>
#include "platform/runtime/RuntimeError.h"

#include <string>
#include <thread>
#include <vector>

namespace kestrum::mail {

// The control's failure as the program's run-time error, numbered by the
// control's own error code.
class FileMailerError : public rt::RuntimeError {
public:
    FileMailerError(int code, const std::string& description)
        : rt::RuntimeError(code, description, "FileMailer")
    {
    }
    int code() const { return static_cast<int>(Number()); }
};

class FileMailer : public QObject {
    Q_OBJECT
public:
    // Error codes besides libcurl's own (which are below 1000).
    static constexpr int kErrorLineBreak = 1001;
    static constexpr int kErrorBadServer = 1002;
    static constexpr int kErrorNoRecipient = 1003;
    static constexpr int kErrorAttachment = 1004;
    static constexpr int kErrorBusy = 1005;

    explicit FileMailer(QObject* parent = nullptr);
    ~FileMailer() override;

    // "host" or "host:port" ("smtp.example.com:587"); a server without a
    // port is reached at MailPort (25 unless set).
    void setMailServer(const std::string& server) { m_mailServer = server; }
    std::string MailServer() const { return m_mailServer; }
    void setMailPort(int port) { m_mailPort = port; }
    int MailPort() const { return m_mailPort; }
    void setSendTo(const std::string& list) { m_sendTo = list; }
    std::string SendTo() const { return m_sendTo; }
    void setFrom(const std::string& from) { m_from = from; }
    std::string From() const { return m_from; }
    void setSubject(const std::string& subject) { m_subject = subject; }
    std::string Subject() const { return m_subject; }
    void setMessageText(const std::string& text) { m_messageText = text; }
    std::string MessageText() const { return m_messageText; }
    // Seconds the whole send may take; 0 no limit.
    void setTimeout(int seconds) { m_timeout = seconds; }
    int Timeout() const { return m_timeout; }

    void setAttachmentCount(int count);
    int AttachmentCount() const { return static_cast<int>(m_attachments.size()); }
    // Indexes count from 1, as the attachments are numbered.
    void setAttachments(int index, const std::string& path);
    std::string Attachments(int index) const;

    bool Idle() const { return !m_busy; }

    // Lets pending events run.
    void DoEvents();
    // Returns once the server has accepted the mail; throws FileMailerError
    // otherwise, after the Error event. Nothing is sent when a header field
    // holds a line break. A send on a control that is still sending throws
    // kErrorBusy and leaves the running mail alone, with no event.
    void Send();

signals:
    void StartTransfer();
    void EndTransfer();
    void Error(int errorCode, const QString& description);

private:
    std::string m_mailServer;
    int m_mailPort = 25;
    std::string m_sendTo;
    std::string m_from;
    std::string m_subject;
    std::string m_messageText;
    int m_timeout = 60;
    std::vector<std::string> m_attachments;
    bool m_busy = false;
    std::thread m_worker;
};

}  // namespace kestrum::mail
