/*
 * Sends a mail with file attachments over SMTP through libcurl, while the calling thread goes on
 * handling Qt events. Send checks the fields, reads the attachments and builds the whole message
 * first, then gives a worker thread a job that needs nothing from the object. The worker posts its
 * result back as a queued call, and Send dispatches events until that call has run. Send must
 * therefore run on the thread the object lives in, and other handlers can run before it returns.
 * Refused mails and failed transfers both emit Error and throw FileMailerError.
 */
#include "platform/mail/FileMailer.h"

#include "platform/network/Curl.h"
#include "platform/network/Hosts.h"
#include "platform/runtime/Logging.h"

#include "platform/mail/MimeMessage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QEventLoop>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

namespace kestrum::mail {
namespace {

// Holds its own copies, so the worker reads no member that a handler might change meanwhile.
// Addresses are stored bare; PerformSmtp adds the angle brackets.
struct SmtpJob {
    std::string url;
    std::string from;
    std::vector<std::string> recipients;
    std::string message;
    // Seconds for the whole transfer, as CURLOPT_TIMEOUT counts them; libcurl takes 0 as no limit.
    long timeout = 0;
};

// Code 0 equals CURLE_OK and means success; otherwise it is the CURLcode of the failure.
struct SmtpResult {
    int code = 0;
    std::string description;
};

struct Reader {
    const std::string* data;
    std::size_t offset = 0;
};

// libcurl calls this repeatedly for the next piece and takes 0 as the end of the message. With a
// 65536-byte buffer, 100000 bytes go out as 65536 and then 34464. The offset never passes the
// size, so the subtraction cannot wrap.
std::size_t ReadMessage(char* buffer, std::size_t size, std::size_t count, void* userdata)
{
    auto* reader = static_cast<Reader*>(userdata);
    const std::size_t n = std::min(size * count, reader->data->size() - reader->offset);
    std::copy_n(reader->data->data() + reader->offset, n, buffer);
    reader->offset += n;
    return n;
}

SmtpResult PerformSmtp(const SmtpJob& job)
{
    const knet::CurlEasy handle = knet::NewCurlEasy();
    CURL* curl = handle.get();
    if (!curl)
        return {CURLE_FAILED_INIT, "The mail transport could not be set up."};
    curl_slist* recipients = nullptr;
    // curl_slist_append copies the string, so the temporary may go. The list itself is only
    // referred to by the handle and has to live until the transfer is over.
    for (const std::string& address : job.recipients)
        recipients = curl_slist_append(recipients, ("<" + address + ">").c_str());
    Reader reader {&job.message};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + job.from + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(job.message.size()));
    // Keeps libcurl from using signals for its time-outs, which does not suit a transfer on a
    // worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(
        curl, CURLOPT_PROXY, "");  // mail never goes through a proxy of the environment
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.timeout);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode rc = curl_easy_perform(curl);
    SmtpResult result;
    if (rc != CURLE_OK) {
        result.code = rc;
        // libcurl does not fill the buffer for every error; the general text for the code then
        // stands in.
        result.description = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    }
    curl_slist_free_all(recipients);
    return result;
}

// "host", "host:port" or "[v6]:port"; without a port, defaultPort. False
// for a port that is not a number from 1 to 65535.
bool SplitServer(const std::string& text, int defaultPort, std::string& host, int& port)
{
    host = text;
    port = defaultPort;
    const auto colon = text.rfind(':');
    const auto bracket = text.rfind(']');
    // A colon inside the brackets belongs to the IPv6 address. "[::1]" has its last colon before
    // the bracket and keeps the default port, while "[::1]:2525" splits into "[::1]" and 2525.
    // Empty text has no colon, so front() is not reached.
    if (colon == std::string::npos ||
        (text.front() == '[' && (bracket == std::string::npos || colon < bracket)))
        return port > 0 && port <= 65535;
    const std::string digits = text.substr(colon + 1);
    host = text.substr(0, colon);
    // Five digits at most keep std::stoi from overflowing; 99999 gets through here and fails the
    // range check below.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    port = std::stoi(digits);
    return port > 0 && port <= 65535;
}

std::string RfcDate()
{
    // Qt's form leaves the optional day of the week out; mail readers show it.
    const QDateTime now = QDateTime::currentDateTime();
    // The C locale gives English day names whatever the user's language. Both parts come from the
    // same moment, so the day fits the date even at midnight.
    return (QLocale::c().toString(now, u"ddd, ") + now.toString(Qt::RFC2822Date)).toStdString();
}

// The boundary must not occur inside a part of the message, hence the 64 random bits, written as
// 16 hex digits.
std::string NewBoundary()
{
    std::random_device device;
    std::mt19937_64 generator(device());
    char buffer[48];
    std::snprintf(
        buffer, sizeof buffer, "=_kestrum_%016llx", static_cast<unsigned long long>(generator()));
    return buffer;
}

// Appends to contents, which may hold part of the file when the result is false.
bool ReadWholeFile(const std::string& path, std::string& contents)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        contents.append(buffer, n);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

std::string BaseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileMailer::FileMailer(QObject* parent) : QObject(parent)
{
}

FileMailer::~FileMailer()
{
    // The transfer is bounded by its time-out; its result has nowhere to go.
    if (m_worker.joinable())
        m_worker.join();
}

void FileMailer::setAttachmentCount(int count)
{
    // Paths below the new count are kept and new slots are empty. Each slot needs a path before
    // Send, which refuses the mail when a file cannot be opened.
    m_attachments.resize(static_cast<std::size_t>(std::max(0, count)));
}

void FileMailer::setAttachments(int index, const std::string& path)
{
    if (index < 1 || index > AttachmentCount())
        throw FileMailerError(kErrorAttachment, "Attachment index out of range.");
    // Callers count from 1, so index 1 is element 0.
    m_attachments[static_cast<std::size_t>(index - 1)] = path;
}

std::string FileMailer::Attachments(int index) const
{
    if (index < 1 || index > AttachmentCount())
        throw FileMailerError(kErrorAttachment, "Attachment index out of range.");
    return m_attachments[static_cast<std::size_t>(index - 1)];
}

// Events posted before a nested loop began are not dispatched by that loop
// under the GLib event dispatcher until something new is posted; sending
// them first lets the caller's messages in, as a message loop would.
void FileMailer::DoEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void FileMailer::Send()
{
    // An event handler that runs while a transfer is under way can get here again. That call
    // throws without emitting Error, and the running transfer is not disturbed.
    if (m_busy)
        throw FileMailerError(kErrorBusy, "A mail is already being sent.");
    // A mail refused before it leaves fails like one the server refused.
    auto refuse = [this](int code, const std::string& description) {
        // Returns the exception for the caller to throw. m_busy is not yet set on these paths, so
        // nothing has to be undone.
        qCWarning(klog::mail) << "mail to server" << m_mailServer.c_str() << "refused:" << code
                              << description.c_str();
        emit Error(code, QString::fromStdString(description));
        return FileMailerError(code, description);
    };
    // A line break would end the header early and turn the rest of the field into further header
    // lines.
    for (const std::string* field : {&m_mailServer, &m_sendTo, &m_from, &m_subject})
        if (HasLineBreak(*field))
            throw refuse(kErrorLineBreak, "A header field holds a line break.");
    std::string host;
    int port = 0;
    // The host goes unescaped into the smtp URL below, so it has to be a plain one.
    if (!SplitServer(m_mailServer, m_mailPort, host, port) || !knet::IsPlainHost(host))
        throw refuse(kErrorBadServer, "The mail server is not a host name or address.");

    SmtpJob job;
    job.from = MailboxAddress(m_from);
    job.recipients = RecipientAddresses(m_sendTo);
    if (job.recipients.empty())
        throw refuse(kErrorNoRecipient, "The mail has no recipient.");
    // PerformSmtp puts each address between angle brackets, and one of these characters would end
    // it too soon.
    auto isBadAddress = [](const std::string& a) {
        return a.find_first_of("<>\r\n") != std::string::npos;
    };
    if (isBadAddress(job.from) ||
        std::any_of(job.recipients.begin(), job.recipients.end(), isBadAddress))
        throw refuse(kErrorNoRecipient, "A mail address is not valid.");

    MailMessage message {m_from, m_sendTo, m_subject, m_messageText, {}};
    // Reading every file now means that an unreadable one refuses the mail before StartTransfer
    // and before any connection.
    for (const std::string& path : m_attachments) {
        MailAttachment attachment {BaseName(path), {}};
        if (!ReadWholeFile(path, attachment.contents))
            throw refuse(kErrorAttachment, "The attachment " + path + " cannot be read.");
        // The name comes from the path, which the field check above did not cover.
        if (HasLineBreak(attachment.fileName))
            throw refuse(kErrorLineBreak, "An attachment name holds a line break.");
        message.attachments.push_back(std::move(attachment));
    }
    job.message = BuildMimeMessage(message, RfcDate(), NewBoundary());
    job.url = "smtp://" + host + ":" + std::to_string(port);
    job.timeout = m_timeout;

    // Assigning to a std::thread that is still joinable would end the program.
    if (m_worker.joinable())
        m_worker.join();
    // Set before the signal, so a StartTransfer handler that calls Send is told the mailer is
    // busy.
    m_busy = true;
    emit StartTransfer();

    // The queued lambda refers to these two locals, so Send may not leave the loop before it has
    // run. It writes them on this object's thread and not on the worker's, so they need no lock.
    SmtpResult result;
    bool done = false;
    m_worker = std::thread([this, job = std::move(job), &result, &done]() {
        SmtpResult outcome = PerformSmtp(job);
        QMetaObject::invokeMethod(
            this,
            [outcome, &result, &done]() {
                result = outcome;
                done = true;
            },
            Qt::QueuedConnection);
    });
    // Not a nested QEventLoop: once the application has been told to quit,
    // such a loop returns at once without dispatching anything, and the
    // worker's result would never arrive.
    // The events already posted go first (see DoEvents); one of them may be
    // the result itself.
    while (!done) {
        // This call may deliver the result. Without the second look at done, the wait below could
        // then block until some unrelated event arrives.
        QCoreApplication::sendPostedEvents();
        if (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    m_worker.join();
    // Reset before the signals and the throw, so a handler of Error or EndTransfer can start the
    // next mail.
    m_busy = false;

    if (result.code != 0) {
        qCWarning(klog::mail) << "mail to server" << m_mailServer.c_str()
                              << "failed:" << result.code << result.description.c_str();
        emit Error(result.code, QString::fromStdString(result.description));
        throw FileMailerError(result.code, result.description);
    }
    emit EndTransfer();
}

}  // namespace kestrum::mail
