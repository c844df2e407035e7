/*
 * Builds and reads the text of a digest login based on SHA-256, signs datagrams with the same
 * stored hash, and holds the table of configuration keys. A server's challenge goes through
 * ParseDigestHeader to ChallengeNonce; the nonce then goes with a hash from DigestHa1 into
 * DigestAuthorization, which returns the finished header value. The functions keep no state, so
 * the caller has to hold the nonce and advance the request count. Hashes are passed on as hex text
 * and hashed again in that form, so a change of letter case or separator changes each result built
 * on them.
 */
#include "platform/camera/CameraProtocol.h"

#include <nettle/sha2.h>

#include <array>
#include <cctype>
#include <cstdio>

namespace kcam {

// Returns 64 lowercase hex digits, high half of each byte first: the byte 0xAF becomes "af". Empty
// input is valid and gives the hash of no data.
std::string Sha256Hex(std::string_view data)
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, data.size(), reinterpret_cast<const std::uint8_t*>(data.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest {};
    sha256_digest(&ctx, digest.size(), digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (auto b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// The user name and realm are hashed together with the password, so a stored result fits just that
// name. After a rename it has to be computed again from the plain password.
std::string DigestHa1(std::string_view user, std::string_view password)
{
    std::string s;
    s.append(user).append(":").append(kRealm).append(":").append(password);
    return Sha256Hex(s);
}

// The count is hashed as text, not as a number: "00000001" and "1" give different responses. Pass
// exactly the digits that the header shows.
std::string DigestResponse(std::string_view ha1, std::string_view method, std::string_view uri,
    std::string_view nonce, std::string_view nc, std::string_view cnonce)
{
    std::string a2;
    a2.append(method).append(":").append(uri);
    std::string s;
    s.append(ha1)
        .append(":")
        .append(nonce)
        .append(":")
        .append(nc)
        .append(":")
        .append(cnonce)
        .append(":auth:")
        .append(Sha256Hex(a2));
    return Sha256Hex(s);
}

// Returns the parameters with lowercase names and unquoted values, or nullopt as soon as the
// syntax breaks. A bare "Digest" gives an empty map, which is not a failure, so callers must still
// look for the parameter they need.
std::optional<std::map<std::string, std::string>> ParseDigestHeader(std::string_view h)
{
    auto skipSpace = [&] {
        while (!h.empty() && (h.front() == ' ' || h.front() == '\t'))
            h.remove_prefix(1);
    };
    skipSpace();
    constexpr std::string_view kScheme = "Digest";
    if (h.size() < kScheme.size())
        return std::nullopt;
    // The scheme matches in any letter case. The casts matter because tolower is undefined for
    // negative char values.
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(h[i])) !=
            std::tolower(static_cast<unsigned char>(kScheme[i])))
            return std::nullopt;
    h.remove_prefix(kScheme.size());
    // Without this test a longer word that starts with the scheme, such as "Digestive", would
    // pass.
    if (!h.empty() && h.front() != ' ')
        return std::nullopt;
    std::map<std::string, std::string> params;
    while (true) {
        skipSpace();
        if (h.empty())
            break;
        std::size_t eq = h.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return std::nullopt;
        std::string name(h.substr(0, eq));
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        for (auto& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        h.remove_prefix(eq + 1);
        skipSpace();
        std::string value;
        if (!h.empty() && h.front() == '"') {
            h.remove_prefix(1);
            bool closed = false;
            while (!h.empty()) {
                char c = h.front();
                h.remove_prefix(1);
                // A backslash makes the next character literal, so \" does not end the value. This
                // undoes what QuoteParam adds.
                if (c == '\\' && !h.empty()) {
                    value += h.front();
                    h.remove_prefix(1);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                return std::nullopt;
        } else {
            // An unquoted value runs to the next comma or the end. The comma stays in the view
            // because the separator check below expects it.
            std::size_t end = h.find(',');
            value = std::string(h.substr(0, end));
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            h.remove_prefix(end == std::string_view::npos ? h.size() : end);
        }
        // Bounds the map at 32 names. The test comes before the insert, so once 32 are held a
        // further parameter fails even if it repeats a name.
        if (params.size() >= 32)
            return std::nullopt;
        // A repeated name overwrites the earlier value, so the last one wins.
        params[name] = value;
        skipSpace();
        // Parameters must be separated by a comma; one trailing comma is accepted, as the loop
        // then finds nothing left.
        if (!h.empty()) {
            if (h.front() != ',')
                return std::nullopt;
            h.remove_prefix(1);
        }
    }
    return params;
}

std::string QuoteParam(std::string_view value)
{
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// An absent nonce and one longer than kMaxNonceBytes both give nullopt, while a nonce of exactly
// that length passes. An empty nonce="" comes back as an empty string, so test the optional and
// the text separately.
std::optional<std::string> ChallengeNonce(std::string_view wwwAuthenticate)
{
    auto params = ParseDigestHeader(wwwAuthenticate);
    if (!params)
        return std::nullopt;
    auto nonce = params->find("nonce");
    if (nonce == params->end() || nonce->second.size() > kMaxNonceBytes)
        return std::nullopt;
    return nonce->second;
}

// The method enters only through the response hash. The user, nonce, uri and cnonce are escaped
// for the header, but the response is computed from the raw values.
std::string DigestAuthorization(std::string_view user, std::string_view ha1,
    std::string_view method, std::string_view uri, std::string_view nonce, std::uint32_t nc,
    std::string_view cnonce)
{
    char count[16];
    // Eight hex digits, zero padded: a count of 10 becomes "0000000a". The same buffer feeds both
    // the header and the hash, which keeps them equal.
    std::snprintf(count, sizeof count, "%08x", nc);
    return "Digest username=" + QuoteParam(user) + ", realm=" + QuoteParam(kRealm) +
        ", nonce=" + QuoteParam(nonce) + ", uri=" + QuoteParam(uri) + ", qop=auth, nc=" + count +
        ", cnonce=" + QuoteParam(cnonce) +
        ", response=" + QuoteParam(DigestResponse(ha1, method, uri, nonce, count, cnonce)) +
        ", algorithm=SHA-256";
}

// All five parts are hashed in one pass, in this order. The mac and payload count as exact text,
// so another spelling of the same address gives another signature.
std::string DatagramSignature(std::string_view ha1, std::string_view nonce, std::string_view op,
    std::string_view mac, std::string_view payload)
{
    std::string s;
    s.append(ha1)
        .append(":")
        .append(nonce)
        .append(":")
        .append(op)
        .append(":")
        .append(mac)
        .append(":")
        .append(payload);
    return Sha256Hex(s);
}

namespace {
// Names must stay unique, since FindConfigKey stops at the first match. The last flag is true for
// exactly the GroupTriggers rows; keep that pairing when adding a key.
constexpr ConfigKey kKeys[] = {
    {"DeviceType", true, GroupReadOnly, false},
    {"SysName", false, GroupFull, false},
    {"SysLocation", false, GroupFull, false},
    {"SysAdminID", false, GroupFull, false},
    {"SysAdminPassword", false, GroupFull, false},
    {"SysIPAssignment", true, GroupFull, false},
    {"SysIPAddress", false, GroupFull, false},
    {"SysSubnetMask", false, GroupFull, false},
    {"SysDefaultGateway", false, GroupFull, false},
    {"SysPPPoEServiceName", false, GroupFull, false},
    {"SysPPPoEUserID", false, GroupFull, false},
    {"SysPPPoEPassword", false, GroupFull, false},
    {"SysDNS1IPAddress", false, GroupFull, false},
    {"SysDNS2IPAddress", false, GroupFull, false},
    {"WlanMode", true, GroupFull, false},
    {"WlanESSID", false, GroupFull, false},
    {"WlanChannel", true, GroupFull, false},
    {"WlanWEPFlag", true, GroupReadOnly, false},
    {"WlanWEPKeyHEX", false, GroupFull, false},
    {"WlanWEPKey", false, GroupFull, false},
    {"SysPortFlag", true, GroupFull, false},
    {"SysWebServerPort", true, GroupFull, false},
    {"SysGetImagePort", true, GroupFull, false},
    {"SysLEDControl", true, GroupFull, false},
    {"SysActiveXLocation", false, GroupFull, false},
    {"ImageBrightness", true, GroupImage, false},
    {"ImageContrast", true, GroupImage, false},
    {"ImageHue", true, GroupImage, false},
    {"ImageResolution", true, GroupImage, false},
    {"ImageCompression", true, GroupImage, false},
    {"ImageFrameRate", true, GroupImage, false},
    {"ImageLightFreq", true, GroupImage, false},
    {"DateMode", true, GroupClock, false},
    {"DateSyncServer", false, GroupClock, false},
    {"DateSyncProtocol", true, GroupClock, false},
    {"DateSyncTimeZone", true, GroupClock, false},
    {"TriggerOption", true, GroupTriggers, true},
    {"TriggerSMTPAddress", false, GroupTriggers, true},
    {"TriggerMailSender", false, GroupTriggers, true},
    {"TriggerMailReceiver", false, GroupTriggers, true},
    {"TriggerSendingInterval", true, GroupTriggers, true},
    {"TriggerSendingTimes", true, GroupTriggers, true},
    {"TriggerOutputOption", true, GroupTriggers, true},
    {"TriggerOutputTime", true, GroupTriggers, true},
};
}  // namespace

// The span views a static table, so it stays valid for the whole run and follows the table's
// order.
std::span<const ConfigKey> ConfigKeys()
{
    return kKeys;
}

// The match is exact, including letter case: "SysName" is found, "sysname" gives nullptr. The
// pointer refers into the static table and must not be freed.
const ConfigKey* FindConfigKey(std::string_view name)
{
    for (const auto& k : kKeys)
        if (k.name == name)
            return &k;
    return nullptr;
}

}  // namespace kcam
