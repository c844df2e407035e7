#pragma once
// The text of one mail: headers, a plain-text part and file attachments,
// as RFC 5322 / MIME with CR LF line ends.

#include <string>
#include <string_view>
#include <vector>

namespace kestrum::mail {

struct MailAttachment {
    std::string fileName;  // the name shown to the recipient
    std::string contents;
};

struct MailMessage {
    std::string from;
    std::string sendTo;  // comma-separated
    std::string subject;
    std::string text;
    std::vector<MailAttachment> attachments;
};

// Header values go out verbatim; one holding CR or LF would let its writer
// add headers or recipients of their own.
bool HasLineBreak(std::string_view text);

// The address inside "Name <address>", or the trimmed text.
std::string MailboxAddress(std::string_view text);
// The recipients of a comma-separated list, addresses only, empty ones dropped.
std::vector<std::string> RecipientAddresses(std::string_view list);

std::string Base64Lines(std::string_view data);

// date is the value of the Date header; boundary must not occur in the parts
// (base64 and the caller's random boundary make sure of that).
std::string BuildMimeMessage(
    const MailMessage& message, const std::string& date, const std::string& boundary);

}  // namespace kestrum::mail
