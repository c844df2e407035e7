/*
 * Forwards the mail port's calls to the FileMailer it holds, passing the arguments on unchanged.
 * The calls run inside Guarded, so a failure reaches AlertMail as a run-time error that its
 * PassOver can catch and report. The setters fill in the mail and Send comes last.
 */
#include "app/recording/MailControls.h"

#include "platform/mail/FileMailer.h"
#include "platform/runtime/RuntimeError.h"

namespace kestrum::recording {
namespace {

// Run-time errors keep their number because they are caught first and rethrown. Other standard
// exceptions become error 440 with the mailer named as source.
template <class F>
void Guarded(F&& call)
{
    try {
        call();
    } catch (const rt::RuntimeError&) {
        throw;
    } catch (const std::exception& e) {
        throw rt::RuntimeError(440, e.what(), "FILEMAILERLibCtl.FileMailer");
    }
}

}  // namespace

void FileMailerControl::SetMailServer(const std::string& server)
{
    Guarded([&] { mailer_.setMailServer(server); });
}
void FileMailerControl::SetSendTo(const std::string& recipients)
{
    Guarded([&] { mailer_.setSendTo(recipients); });
}
void FileMailerControl::SetFrom(const std::string& sender)
{
    Guarded([&] { mailer_.setFrom(sender); });
}
void FileMailerControl::SetSubject(const std::string& subject)
{
    Guarded([&] { mailer_.setSubject(subject); });
}
void FileMailerControl::SetMessageText(const std::string& text)
{
    Guarded([&] { mailer_.setMessageText(text); });
}
void FileMailerControl::SetAttachmentCount(int count)
{
    Guarded([&] { mailer_.setAttachmentCount(count); });
}
// The index is not shifted here; AlertMail sets the count to 1 first and then fills attachment 1.
void FileMailerControl::SetAttachments(int index, const std::string& path)
{
    Guarded([&] { mailer_.setAttachments(index, path); });
}
void FileMailerControl::DoEvents()
{
    Guarded([&] { mailer_.DoEvents(); });
}
void FileMailerControl::Send()
{
    Guarded([&] { mailer_.Send(); });
}

}  // namespace kestrum::recording
