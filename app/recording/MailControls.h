#pragma once
// The mail port bound to the mail control. A refused send comes back as a
// run-time error with the control's text.

#include "app/recording/RecordingPorts.h"

namespace kestrum::mail {
class FileMailer;
}

namespace kestrum::recording {

class FileMailerControl final : public IMailControl {
public:
    explicit FileMailerControl(mail::FileMailer& mailer) : mailer_(mailer) { }
    void SetMailServer(const std::string& server) override;
    void SetSendTo(const std::string& recipients) override;
    void SetFrom(const std::string& sender) override;
    void SetSubject(const std::string& subject) override;
    void SetMessageText(const std::string& text) override;
    void SetAttachmentCount(int count) override;
    void SetAttachments(int index, const std::string& path) override;
    void DoEvents() override;
    void Send() override;

private:
    mail::FileMailer& mailer_;
};

}  // namespace kestrum::recording
