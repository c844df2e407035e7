/*
 * Builds one mail as a single string: headers, a base64 text part, one base64 part for each
 * attachment and a closing boundary. BuildMimeMessage puts it together, using the helpers above it
 * to encode header text, quote file names and choose a content type by extension. The address
 * functions stand apart and only take bare addresses out of header-style text. The sender and
 * recipient fields are copied as they are, so HasLineBreak has to be asked about them first.
 */
#include "platform/mail/MimeMessage.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>

namespace kestrum::mail {
namespace {

std::string Base64(std::string_view data)
{
    // Wraps the bytes without copying them; the encoded copy is made before this statement ends,
    // so data need not live longer than the call.
    return QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()))
        .toBase64()
        .toStdString();
}

std::string Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // Blank text must leave here, because substr would throw on a start of npos.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

bool IsPlainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
    });
}

// RFC 2047 encoded word for header text that is not plain ASCII.
std::string HeaderText(std::string_view text)
{
    // Control characters count as not plain, so a CR or LF in such text ends up inside the base64
    // and not in the header.
    if (IsPlainAscii(text))
        return std::string(text);
    return "=?UTF-8?B?" + Base64(text) + "?=";
}

std::string QuotedFileName(std::string_view name)
{
    std::string quoted = "\"";
    const std::string text = HeaderText(name);
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ContentTypeOf(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto endsWith = [&lower](std::string_view suffix) {
        // The size test comes first so that the subtraction cannot wrap for a name shorter than
        // the suffix.
        return lower.size() >= suffix.size() &&
            lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith(".jpg") || endsWith(".jpeg"))
        return "image/jpeg";
    if (endsWith(".txt"))
        return "text/plain";
    return "application/octet-stream";
}

}  // namespace

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string MailboxAddress(std::string_view text)
{
    const auto open = text.rfind('<');
    const auto close = text.rfind('>');
    // Requiring the last ">" to follow the last "<" keeps the length below from wrapping;
    // otherwise the whole text is taken as the address.
    if (open != std::string_view::npos && close != std::string_view::npos && close > open)
        return Trim(text.substr(open + 1, close - open - 1));
    return Trim(text);
}

std::vector<std::string> RecipientAddresses(std::string_view list)
{
    std::vector<std::string> addresses;
    std::size_t start = 0;
    // For "a,,b" start goes 0, 2, 3, 5: the second pass finds an empty address and drops it, and 5
    // is past the size of 4.
    while (start <= list.size()) {
        auto comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        std::string address = MailboxAddress(list.substr(start, comma - start));
        if (!address.empty())
            addresses.push_back(std::move(address));
        start = comma + 1;
    }
    return addresses;
}

std::string Base64Lines(std::string_view data)
{
    const std::string encoded = Base64(data);
    std::string out;
    // Room for CR LF after each line: 100 characters make two lines and need 100 + 2 + 2 = 104.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (std::size_t i = 0; i < encoded.size(); i += 76) {
        out.append(encoded, i, 76);
        out += "\r\n";
    }
    return out;
}

std::string BuildMimeMessage(
    const MailMessage& message, const std::string& date, const std::string& boundary)
{
    std::string out;
    out += "Date: " + date + "\r\n";
    out += "From: " + message.from + "\r\n";
    out += "To: " + message.sendTo + "\r\n";
    out += "Subject: " + HeaderText(message.subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    out += "\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(message.text);
    for (const MailAttachment& attachment : message.attachments) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + ContentTypeOf(attachment.fileName) +
            "; name=" + QuotedFileName(attachment.fileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=" + QuotedFileName(attachment.fileName) +
            "\r\n\r\n";
        out += Base64Lines(attachment.contents);
    }
    // Base64Lines ends in CR LF or, for empty data, follows a blank line, so a boundary always
    // starts its own line.
    out += "--" + boundary + "--\r\n";
    return out;
}

}  // namespace kestrum::mail
