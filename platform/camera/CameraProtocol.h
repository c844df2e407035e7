#pragma once
// What the camera control and the camera-server simulator both speak:
// the digest login, the configuration key table and the size limits.
// docs/camera-protocol.md describes the wire format.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kcam {

// One realm for every server: the stored password (HA1) depends on it, so a
// server that changed it would invalidate every stored login.
inline constexpr std::string_view kRealm = "KestrumCam";

inline constexpr std::string_view kStreamBoundary = "kcamframe";

// A server's answer is outside input: these bound what the control accepts.
inline constexpr std::size_t kMaxAnswerBytes = 256 * 1024;
inline constexpr std::size_t kMaxFrameBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxPartHeaderBytes = 4096;
inline constexpr std::size_t kMaxDatagramBytes = 8192;
inline constexpr int kMaxUsers = 128;

std::string Sha256Hex(std::string_view data);

// HTTP Digest (RFC 7616, SHA-256, qop=auth).
std::string DigestHa1(std::string_view user, std::string_view password);
std::string DigestResponse(std::string_view ha1, std::string_view method, std::string_view uri,
    std::string_view nonce, std::string_view nc, std::string_view cnonce);
// Parses the parameters of a "Digest a=b, c="d"" header. nullopt when the
// header is not a digest header or does not parse.
std::optional<std::map<std::string, std::string>> ParseDigestHeader(std::string_view header);
std::string QuoteParam(std::string_view value);
// The nonce of a server's digest challenge (its WWW-Authenticate header);
// nullopt when the header is no digest challenge or its nonce is missing or
// longer than kMaxNonceBytes.
inline constexpr std::size_t kMaxNonceBytes = 256;
std::optional<std::string> ChallengeNonce(std::string_view wwwAuthenticate);
// The Authorization value of a digest login; nc counts the requests sent
// with this nonce, from 1.
std::string DigestAuthorization(std::string_view user, std::string_view ha1,
    std::string_view method, std::string_view uri, std::string_view nonce, std::uint32_t nc,
    std::string_view cnonce);

// A MAC-addressed datagram command is signed with the sender's HA1.
std::string DatagramSignature(std::string_view ha1, std::string_view nonce, std::string_view op,
    std::string_view mac, std::string_view payload);

// Change groups of a masked write (bit numbers of the mask).
enum ConfigGroup : std::uint8_t {
    GroupFull = 0,      // only sent with a full write (the server restarts)
    GroupImage = 1,     // mask bit 0
    GroupClock = 2,     // mask bit 1
    GroupTriggers = 4,  // mask bit 2
    GroupReadOnly = 8,  // never sent
};

struct ConfigKey {
    std::string_view name;
    bool isInteger;
    std::uint8_t group;
    bool perTrigger;
};

// Every configuration key a server has, in the order servers list them.
std::span<const ConfigKey> ConfigKeys();
const ConfigKey* FindConfigKey(std::string_view name);

}  // namespace kcam
