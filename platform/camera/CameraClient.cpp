/*
 * Talks to camera servers in two ways: JSON over HTTP to a host and port, and JSON datagrams to
 * the search address for servers known by MAC address. Call sends its requests through Http, which
 * signs them with the last challenge's nonce, and tries once more after a 401 that brings a usable
 * one. GetConfig fills the copy that ConfigValue and SetConfigValue work on, and SetConfig sends
 * it back. Instances share the timeouts and search target under one mutex and the accepted logins
 * under another. Failures leave their text in lastError_ and may change status_.
 */
#include "platform/camera/CameraClient.h"

#include "platform/network/Curl.h"
#include "platform/network/Hosts.h"

#include "platform/camera/CameraProtocol.h"
#include "platform/network/NetworkSettings.h"

#include <curl/curl.h>

#include <QJsonDocument>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>

namespace kcam {

namespace {

// Guards the timeouts and the search target below, which are shared by the instances of the
// process. It is not recursive, so a holder must not call GetTimeouts or UdpSocket::Send.
std::mutex g_settingsMutex;
Timeouts g_timeouts;
std::string g_searchAddress = "127.255.255.255";
int g_searchPort = 0;  // 0: SearchPort of kestrum.ini

// The caller must hold g_settingsMutex; the function reads g_searchPort without locking.
int SearchPortLocked()
{
    return g_searchPort != 0 ? g_searchPort : knet::Settings().searchPort;
}

// Logins that a server accepted in this process, by MAC address, so that a
// MAC-addressed command from another control instance can prove its right.
std::mutex g_loginsMutex;
// Each value is the user name followed by the password in its StoredPassword form, ready for
// DatagramSignature without the plain text.
std::map<std::string, std::pair<std::string, std::string>> g_logins;

// The probes leave at 0, 150 and 300 ms, and the rest of the 1500 ms window is spent listening. A
// request to a single server is sent up to 3 times with 1000 ms of waiting each, so an absent
// server costs about 3 seconds.
constexpr int kSearchSends = 3;
constexpr int kSearchSpacingMs = 150;
constexpr int kSearchWindowMs = 1500;
constexpr int kDatagramTries = 3;
constexpr int kDatagramWaitMs = 1000;
constexpr std::size_t kMaxFound = 256;
constexpr std::size_t kMaxChallengeBytes = 1024;
constexpr qsizetype kMaxConfigTextChars = 1024;

// Gives two digits per byte, the high half first: a value of 165 becomes "a5", and 8 bytes make 16
// characters.
std::string RandomHex(int bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        auto v = QRandomGenerator::global()->bounded(256);
        s += kHex[v >> 4];
        s += kHex[v & 15];
    }
    return s;
}

// Collects one HTTP answer for the two curl callbacks. overflow records that OnBody stopped the
// transfer itself, which curl's result code alone would not tell apart from other write errors.
struct Sink {
    std::string body;
    std::string challenge;
    bool overflow = false;
};

// curl may deliver the body in several pieces, so the limit is checked against the sum before each
// piece is added.
size_t OnBody(char* p, size_t size, size_t n, void* user)
{
    auto* s = static_cast<Sink*>(user);
    const size_t len = size * n;
    if (s->body.size() + len > kMaxAnswerBytes) {
        s->overflow = true;
        return 0;  // aborts the transfer
    }
    s->body.append(p, len);
    return len;
}

// curl passes one header line per call, in a buffer without a terminating zero that is valid only
// during the call, so the challenge is copied out. The name is compared in lower case because
// header names ignore case. If several challenges arrive, the last one stays. Returning less than
// len would abort the transfer, so skipped lines also report their full length.
size_t OnHeader(char* p, size_t size, size_t n, void* user)
{
    auto* s = static_cast<Sink*>(user);
    const size_t len = size * n;
    std::string_view line(p, len);
    constexpr std::string_view kName = "www-authenticate:";
    if (line.size() > kName.size() && line.size() < kMaxChallengeBytes) {
        std::string head(line.substr(0, kName.size()));
        for (auto& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head == kName) {
            std::string_view v = line.substr(kName.size());
            while (!v.empty() && (v.back() == '\r' || v.back() == '\n'))
                v.remove_suffix(1);
            s->challenge = std::string(v);
        }
    }
    return len;
}

// A missing key or a value that is not a string gives the empty text, so callers need no check of
// their own. The limit counts UTF-16 units, not the bytes of the result.
std::string Text(const QJsonObject& o, const char* key, qsizetype maxChars = 256)
{
    return o.value(key).toString().left(maxChars).toStdString();
}

// Only a valid MAC address and ports within range are required. A missing port reads as 0, which
// passes the check and makes ImagePort look elsewhere; missing texts stay empty.
std::optional<ServerInfo> InfoFrom(const QJsonObject& o)
{
    ServerInfo i;
    i.mac = Text(o, "mac");
    if (!IsMacDec(i.mac))
        return std::nullopt;
    i.ip = Text(o, "ip");
    // Recording folders are named after the server: two servers whose names
    // differ only late must not share one. A name is kept as long as a text
    // of the server's configuration may be.
    i.name = Text(o, "name", kMaxConfigTextChars);
    i.location = Text(o, "location");
    i.model = Text(o, "model");
    i.hw = Text(o, "hw");
    i.rom = Text(o, "rom");
    i.fw = Text(o, "fw");
    i.protocol = Text(o, "protocol");
    i.admin = Text(o, "admin");
    i.webPort = o.value("webPort").toInt();
    i.imagePort = o.value("imagePort").toInt();
    i.upTime = static_cast<std::int32_t>(o.value("upTime").toDouble());
    i.status = o.value("status").toInt();
    if (i.webPort < 0 || i.webPort > 65535 || i.imagePort < 0 || i.imagePort > 65535)
        return std::nullopt;
    return i;
}

std::optional<QJsonObject> ParseObject(std::string_view bytes)
{
    QJsonParseError err {};
    auto doc = QJsonDocument::fromJson(
        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// The range check comes first because converting a double outside the range of long long is
// undefined. It also turns away NaN, for which both comparisons fail. 3.0 passes, while 3.5 fails
// because it converts to 3.
bool IsInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    return d >= -2147483648.0 && d <= 2147483647.0 &&
        d == static_cast<double>(static_cast<long long>(d));
}

}  // namespace

// Accepts six decimal parts from 0 to 255 joined by dots, such as "0.1.22.33.44.255"; leading
// zeros as in "007" also pass.
bool IsMacDec(const std::string& mac)
{
    int parts = 0;
    std::size_t i = 0;
    // The comparison includes the end of the text so that a trailing dot yields one more, empty
    // part and is refused; the empty text fails the same way.
    while (i <= mac.size()) {
        std::size_t dot = mac.find('.', i);
        std::string part = mac.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
        // At most three characters, all of them digits, keep std::stoi below from throwing.
        if (part.empty() || part.size() > 3)
            return false;
        for (char c : part)
            if (c < '0' || c > '9')
                return false;
        if (std::stoi(part) > 255)
            return false;
        ++parts;
        if (dot == std::string::npos)
            break;
        i = dot + 1;
    }
    return parts == 6;
}

CameraClient::CameraClient() = default;

void CameraClient::SetTimeouts(Timeouts t)
{
    std::lock_guard lock(g_settingsMutex);
    g_timeouts = t;
}

Timeouts CameraClient::GetTimeouts()
{
    std::lock_guard lock(g_settingsMutex);
    return g_timeouts;
}

void CameraClient::SetSearchTarget(const std::string& broadcastAddress, int port)
{
    std::lock_guard lock(g_settingsMutex);
    g_searchAddress = broadcastAddress;
    g_searchPort = port;
}

// Splits "host:port" at the first colon; without a colon the port comes from the settings. Nothing
// is reported here: an unusable host or port is stored as empty or 0, and Http then refuses each
// request.
void CameraClient::SetServerAddress(const std::string& text)
{
    std::string host = text;
    int port = knet::Settings().cameraWebPort;
    auto colon = text.find(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        try {
            std::size_t used = 0;
            port = std::stoi(text.substr(colon + 1), &used);
            // The whole rest must be a number: in "cam:80x" stoi uses 2 of the 3 characters after
            // the colon, so the port becomes 0. An empty or overflowing number throws and ends the
            // same way.
            if (used != text.size() - colon - 1 || port <= 0 || port > 65535)
                port = 0;
        } catch (...) {
            port = 0;  // no server is reached on port 0: every call fails
        }
    }
    // A nonce belongs to the server that issued it. Setting the same text again keeps the
    // connection and its nonce.
    if (text != addressText_) {
        status_ = NotConnected;
        nonce_.clear();
    }
    addressText_ = text;
    host_ = knet::IsPlainHost(host) ? host : std::string();  // no host: every call fails
    webPort_ = port;
}

// Takes the first usable source: the last probe, then the held configuration, then the settings.
int CameraClient::ImagePort() const
{
    if (probed_ && probed_->imagePort > 0)
        return probed_->imagePort;
    if (hasConfig_) {
        int p = keys_.value("SysGetImagePort").toInt();
        if (p > 0 && p < 65536)
            return p;
    }
    return knet::Settings().cameraImagePort;
}

void CameraClient::SetPlainPassword(const std::string& password)
{
    // Taking the administrator's account from a configuration that a user
    // account read gives the empty text for its password, which the server
    // withheld: the control goes on with the login that read it.
    if (password.empty() && hasConfig_ && configLevel_ == 2 &&
        user_ == keys_.value("SysAdminID").toString().toStdString()) {
        user_ = configUser_;
        ha1_ = configHa1_;
        plain_.reset();
        return;
    }
    // plain_ and ha1_ are two forms of one password, and StoredPassword prefers plain_. The old
    // hash is cleared so that it cannot outlive the password it came from.
    plain_ = password;
    ha1_.clear();
}

// An empty hash leaves a plain password in place; any other replaces it, since plain_ would
// otherwise take precedence.
void CameraClient::SetStoredPassword(const std::string& ha1)
{
    ha1_ = ha1;
    if (!ha1.empty())
        plain_.reset();
}

void CameraClient::SetLogin(const std::string& user, const std::string& password)
{
    user_ = user;
    plain_ = password;
    ha1_.clear();
}

// The hash is computed on demand because it includes the user name: with a plain password, a later
// change of user_ is taken into account. A password held only as a hash fits only the user it was
// made for.
std::string CameraClient::StoredPassword() const
{
    return plain_ ? DigestHa1(user_, *plain_) : ha1_;
}

// An empty plain password still counts as a login, because plain_ is an optional and only its
// presence is tested.
bool CameraClient::HasLogin() const
{
    return !user_.empty() && (plain_ || !ha1_.empty());
}

// A value other than Ready drops the configuration, the user list and the nonce, but keeps the
// login, the address and the last probe, so the client can connect again without being set up
// anew.
void CameraClient::SetConnectStatus(int value)
{
    status_ = value;
    if (value != Ready) {
        // Forget what belonged to the last connection.
        hasConfig_ = false;
        configUser_.clear();
        configHa1_.clear();
        keys_ = {};
        triggers_ = {};
        users_.reset();
        nonce_.clear();
    }
}

// Always returns false, so that a bool method can fail in one statement. A negative status records
// only the text. A Ready connection is not downgraded by a single failed call; leaving Ready is
// done by assigning status_ elsewhere.
bool CameraClient::Fail(const std::string& why, int status)
{
    lastError_ = why;
    if (status >= 0 && status_ != Ready)
        status_ = status;
    return false;
}

std::optional<CameraClient::ProxyAddress> CameraClient::Proxy() const
{
    // No usable proxy named (empty or not a host name): the request goes direct.
    if (!useProxy_ || !knet::IsPlainHost(proxyHost_) || proxyPort_ <= 0 || proxyPort_ > 65535)
        return std::nullopt;
    return ProxyAddress {proxyHost_, proxyPort_};
}

std::string CameraClient::ProxyUrl() const
{
    const auto proxy = Proxy();
    return proxy ? "http://" + proxy->host + ":" + std::to_string(proxy->port) : std::string();
}

// Digest counts requests per nonce, so the count restarts only with a different nonce. Restarting
// it for the same nonce would repeat numbers the server has already seen.
void CameraClient::TakeChallenge(const std::string& wwwAuthenticate)
{
    auto nonce = ChallengeNonce(wwwAuthenticate);
    if (nonce && *nonce != nonce_) {
        nonce_ = *nonce;
        nc_ = 0;
    }
}

// Gives nothing before the first challenge, so the first request to a server goes out unsigned.
// nc_ is raised before use, which makes the first signed request of a nonce number 1.
std::string CameraClient::AuthorizationFor(const std::string& method, const std::string& uri)
{
    if (!HasLogin() || nonce_.empty())
        return {};
    return DigestAuthorization(user_, StoredPassword(), method, uri, nonce_, ++nc_, RandomHex(8));
}

// Returns a reply for any HTTP status, leaving its judgement to the caller; an empty result means
// the exchange itself failed. answered_ keeps that difference for RawAccess, which sees only the
// result of Call.
std::optional<CameraClient::Reply> CameraClient::Http(const std::string& method,
    const std::string& path, const std::string& body, const std::string& host, int port)
{
    answered_ = false;
    if (host.empty() || port <= 0) {
        Fail("no server address", NoAnswer);
        return std::nullopt;
    }
    const Timeouts t = GetTimeouts();
    const knet::CurlEasy handle = knet::NewCurlEasy();
    CURL* curl = handle.get();
    if (!curl) {
        Fail("no HTTP client", NoAnswer);
        return std::nullopt;
    }
    const std::string url = "http://" + host + ":" + std::to_string(port) + path;
    Sink sink;
    curl_slist* headers = nullptr;
    // Signs the same path, query included, that goes into the URL, since the digest covers the
    // request's URI.
    std::string auth = AuthorizationFor(method, path);
    if (!auth.empty())
        headers = curl_slist_append(headers, ("Authorization: " + auth).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    // A header name without a value removes the header. Otherwise curl may announce a larger POST
    // with "Expect: 100-continue" and wait for the server's consent first.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // An empty proxy also keeps curl from taking one from the environment.
    const std::string proxy = ProxyUrl();
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, t.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, t.requestMs);
    // Keeps curl from using signals for its timeouts, which would be unsuitable in a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    // A redirect is not followed but comes back as its 3xx status, which Call reports as a bad
    // answer.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps only the pointer here, so body must stay alive until the transfer has ended;
        // as the caller's argument it does.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The list must exist during the transfer and is freed before the first return below, so that
    // no failure path leaks it.
    curl_slist_free_all(headers);
    // Checked before rc, because the abort in OnBody also makes curl report an error, which would
    // turn an oversized answer into "no answer".
    if (sink.overflow) {
        Fail("answer too large", BadAnswer);
        return std::nullopt;
    }
    if (rc != CURLE_OK) {
        Fail(std::string("no answer: ") + curl_easy_strerror(rc), NoAnswer);
        return std::nullopt;
    }
    answered_ = true;
    return Reply {status, std::move(sink.body), std::move(sink.challenge)};
}

// Sends a request and returns the JSON object of a 200 answer; every other outcome is recorded
// through Fail. A first call with a login but no nonce takes both rounds: it goes out unsigned,
// gets a 401 with a nonce, and is repeated signed. A null body sends an empty payload.
std::optional<QJsonObject> CameraClient::Call(
    const std::string& method, const std::string& path, const QJsonObject* body)
{
    const std::string payload =
        body ? QJsonDocument(*body).toJson(QJsonDocument::Compact).toStdString() : std::string();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Noted before the request because TakeChallenge may replace the nonce. A signed request
        // refused under an unchanged nonce means that the login itself is wrong, and repeating it
        // would not help.
        const bool sentLogin = HasLogin() && !nonce_.empty();
        auto reply = Http(method, path, payload, host_, webPort_);
        if (!reply)
            return std::nullopt;
        if (reply->status == 401) {
            const std::string oldNonce = nonce_;
            TakeChallenge(reply->challenge);
            // Try again only when the first try had no login or an outdated nonce.
            if (attempt == 0 && HasLogin() && !nonce_.empty() && (!sentLogin || nonce_ != oldNonce))
                continue;
            Fail("login refused", LoginRefused);
            return std::nullopt;
        }
        if (reply->status == 403) {
            Fail("access denied", LoginRefused);
            return std::nullopt;
        }
        if (reply->status != 200) {
            Fail("server answered " + std::to_string(reply->status), BadAnswer);
            return std::nullopt;
        }
        auto obj = ParseObject(reply->body);
        if (!obj) {
            Fail("unreadable answer", BadAnswer);
            return std::nullopt;
        }
        return obj;
    }
    // Not reached in practice: the second round cannot continue, so it returns from inside the
    // loop.
    return std::nullopt;
}

// Does nothing without a MAC address or a login. A later login for the same address replaces the
// earlier one.
void CameraClient::Remember()
{
    std::string mac = probed_ ? probed_->mac : boundMac_;
    if (mac.empty() || !HasLogin())
        return;
    std::lock_guard lock(g_loginsMutex);
    g_logins[mac] = {user_, StoredPassword()};
}

// Goes through Http rather than Call, so a 401 is not retried: any status but 200 means this is no
// camera server. The old result is dropped first, so a failed probe leaves none behind.
bool CameraClient::Probe()
{
    probed_.reset();
    auto reply = Http("GET", "/api/info", {}, host_, webPort_);
    if (!reply)
        return false;
    if (reply->status != 200)
        return Fail("not a camera server", NoAnswer);
    auto obj = ParseObject(reply->body);
    if (!obj)
        return Fail("unreadable answer", BadAnswer);
    auto info = InfoFrom(*obj);
    if (!info)
        return Fail("unreadable server information", BadAnswer);
    probed_ = std::move(info);
    return true;
}

// An address of zeros only, such as "0.0.0.0.0.0", counts as none. Malformed text is kept as it
// is; the methods that need the address check it with IsMacDec.
void CameraClient::SetServerMacAddress(const std::string& mac)
{
    bool unset = IsMacDec(mac);
    for (char c : mac)
        unset = unset && (c == '0' || c == '.');
    boundMac_ = unset ? std::string() : mac;
}

// Tells three cases apart: -1 when no HTTP answer came, 0 when the server answered without
// granting a level, and otherwise the level 2 or 3.
int CameraClient::RawAccess(bool remember)
{
    auto obj = Call("GET", "/api/access");
    if (!obj)
        return answered_ ? 0 : -1;
    const int level = obj->value("level").toInt();
    if (level != 3 && level != 2)
        return 0;
    if (remember)
        Remember();
    return level;
}

// Maps RawAccess for callers that only ask what is reachable: -1 becomes 0, and an answer without
// a level becomes 2, the same as a granted 2. VerifyLogin keeps those two apart.
int CameraClient::AccessLevel()
{
    const int level = RawAccess();
    return level < 0 ? 0 : (level == 0 ? 2 : level);
}

// Tries another login by putting it in place of the current one for a single request, then
// restores login and status. The nonce is not restored: it belongs to the server, not to the user,
// and stays usable. An empty user gives 0 without a request.
int CameraClient::VerifyLogin(const std::string& user, const std::string& password)
{
    if (user.empty())
        return 0;
    const std::string savedUser = user_, savedHa1 = ha1_;
    const std::optional<std::string> savedPlain = plain_;
    const int savedStatus = status_;
    user_ = user;
    ha1_ = DigestHa1(user, password);
    plain_.reset();
    // An administrator login that the server accepted may sign a change of
    // its address later (SetIPAddress of a search).
    int level = RawAccess(false);
    // Has to run before the login is restored, since Remember stores whatever login is current.
    // RawAccess was told not to remember, so that a level 2 login is not stored.
    if (level == 3)
        Remember();
    user_ = savedUser;
    ha1_ = savedHa1;
    plain_ = savedPlain;
    status_ = savedStatus;
    return level < 0 ? 0 : level;
}

bool CameraClient::CheckConnection()
{
    const int level = RawAccess();
    return (level == 3 || level == 2) && GetConfig();
}

// Checks the complete answer before storing any of it, so an unreadable one leaves the earlier
// configuration untouched. Success is what makes the status Ready.
bool CameraClient::GetConfig()
{
    auto obj = Call("GET", "/api/config");
    if (!obj)
        return false;
    const QJsonObject keys = obj->value("keys").toObject();
    const QJsonArray triggers = obj->value("triggers").toArray();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it.key().size() > 64 || !(it.value().isString() || IsInteger(it.value())) ||
            it.value().toString().size() > kMaxConfigTextChars)
            return Fail("unreadable configuration", BadAnswer);
    }
    // Two triggers at most, matching the selectors, which SetConfigValue limits to 0 and 1.
    if (keys.size() > 512 || triggers.size() > 2)
        return Fail("unreadable configuration", BadAnswer);
    for (const auto& t : triggers) {
        if (!t.isObject())
            return Fail("unreadable configuration", BadAnswer);
        const QJsonObject to = t.toObject();
        if (to.size() > 64)
            return Fail("unreadable configuration", BadAnswer);
        for (auto it = to.begin(); it != to.end(); ++it) {
            const QJsonValue& v = it.value();
            bool ok = v.isString() ? v.toString().size() <= kMaxConfigTextChars : IsInteger(v);
            // An array must hold exactly two integers, because ConfigValue and SetConfigValue
            // index it with outputIndex_, which is 0 or 1.
            if (v.isArray()) {
                const QJsonArray a = v.toArray();
                ok = a.size() == 2 && IsInteger(a[0]) && IsInteger(a[1]);
            }
            if (!ok)
                return Fail("unreadable configuration", BadAnswer);
        }
    }
    keys_ = keys;
    triggers_ = triggers;
    hasConfig_ = true;
    configLevel_ = obj->value("level").toInt() == 2 ? 2 : 3;
    // Keeps the login that read this configuration, so that SetPlainPassword can return to it. The
    // hash is stored because the plain password may be replaced in the meantime.
    configUser_ = user_;
    configHa1_ = StoredPassword();
    users_.reset();
    status_ = Ready;
    Remember();
    return true;
}

// The two selectors are answered from this object, not from the server's keys, and decide what a
// per-trigger key means. With TriggerIndex 1 and TriggerOutputTimeIndex 0, a key that holds [5, 9]
// in the second trigger gives 5. A trigger that the server did not send gives no value.
std::optional<QJsonValue> CameraClient::ConfigValue(const std::string& key) const
{
    if (!hasConfig_)
        return std::nullopt;
    if (key == "TriggerIndex")
        return QJsonValue(triggerIndex_);
    if (key == "TriggerOutputTimeIndex")
        return QJsonValue(outputIndex_);
    const QString k = QString::fromStdString(key);
    const ConfigKey* known = FindConfigKey(key);
    if (known && known->perTrigger) {
        if (triggerIndex_ >= triggers_.size())
            return std::nullopt;
        const QJsonObject t = triggers_[triggerIndex_].toObject();
        if (!t.contains(k))
            return std::nullopt;
        const QJsonValue v = t.value(k);
        if (v.isArray())
            return v.toArray().at(outputIndex_);
        return v;
    }
    if (!keys_.contains(k))
        return std::nullopt;
    return keys_.value(k);
}

// Changes only the held copy; SetConfig sends it. Keys cannot be added, and a value must keep its
// kind, text or integer.
bool CameraClient::SetConfigValue(const std::string& key, const QJsonValue& value)
{
    if (!hasConfig_)
        return Fail("no configuration held");
    if (key == "TriggerIndex" || key == "TriggerOutputTimeIndex") {
        if (!IsInteger(value) || value.toInt() < 0 || value.toInt() > 1)
            return Fail("selector out of range");
        (key == "TriggerIndex" ? triggerIndex_ : outputIndex_) = value.toInt();
        return true;
    }
    // Besides finding the old value, this proves that the selected trigger exists and has the key,
    // which the indexing below relies on.
    auto current = ConfigValue(key);
    if (!current)
        return Fail("no such key: " + key);
    if (current->isString() != value.isString() || (!value.isString() && !IsInteger(value)))
        return Fail("wrong type for " + key);
    const QString k = QString::fromStdString(key);
    const ConfigKey* known = FindConfigKey(key);
    if (known && known->perTrigger) {
        // QJsonObject and QJsonArray are values, so the changed array is put back into the trigger
        // and the trigger back into triggers_; without both steps the change would be lost.
        QJsonObject t = triggers_[triggerIndex_].toObject();
        if (t.value(k).isArray()) {
            QJsonArray a = t.value(k).toArray();
            a[outputIndex_] = value;
            t[k] = a;
        } else {
            t[k] = value;
        }
        triggers_[triggerIndex_] = t;
    } else {
        keys_[k] = value;
    }
    return true;
}

// Mode 1 sends every key that is known and not read-only, together with the triggers. Mode 2 sends
// only the groups chosen by mask, never those of GroupFull, and the triggers only if the mask has
// GroupTriggers.
bool CameraClient::SetConfig(int mode, int mask)
{
    if (!hasConfig_)
        return Fail("no configuration held");
    if (mode != 1 && mode != 2)
        return Fail("unknown mode");
    QJsonObject keys;
    for (auto it = keys_.begin(); it != keys_.end(); ++it) {
        const ConfigKey* k = FindConfigKey(it.key().toStdString());
        if (!k || k->group == GroupReadOnly)
            continue;
        if (mode == 1 || (k->group != GroupFull && (mask & k->group)))
            keys[it.key()] = it.value();
    }
    QJsonObject body {{"keys", keys}};
    if (mode == 1 || (mask & GroupTriggers))
        body["triggers"] = triggers_;
    const std::string path =
        "/api/config?mode=" + std::to_string(mode) + "&mask=" + std::to_string(mask & 7);
    if (!Call("POST", path, &body))
        return false;
    if (mode == 1) {
        // The server restarts: the next call must connect again.
        status_ = NotConnected;
        nonce_.clear();
    }
    return true;
}

// The position in v selects the name in kNames, so the two orders must agree. A value of -1 leaves
// that setting out of the request and so unchanged.
bool CameraClient::SetImage(const std::array<int, 7>& v)
{
    static constexpr const char* kNames[7] = {"ImageResolution", "ImageCompression",
        "ImageFrameRate", "ImageBrightness", "ImageContrast", "ImageHue", "ImageLightFreq"};
    QJsonObject body;
    for (int i = 0; i < 7; ++i)
        if (v[i] != -1)
            body[kNames[i]] = v[i];
    if (!Call("POST", "/api/image", &body))
        return false;
    // Updated only after the server accepted the request, so that ConfigValue does not report
    // settings it refused.
    if (hasConfig_)
        for (auto it = body.begin(); it != body.end(); ++it)
            keys_[it.key()] = it.value();
    return true;
}

// Reads the list anew each time and keeps it for GetUser. Entries beyond kMaxUsers are dropped, so
// the count never exceeds that limit.
std::optional<int> CameraClient::UserCount()
{
    auto obj = Call("GET", "/api/users");
    if (!obj)
        return std::nullopt;
    const QJsonArray a = obj->value("users").toArray();
    std::vector<UserEntry> users;
    for (const auto& u : a) {
        if (users.size() >= static_cast<std::size_t>(kMaxUsers))
            break;
        const QJsonObject o = u.toObject();
        users.push_back({Text(o, "name"), Text(o, "password"), o.value("rights").toInt()});
    }
    users_ = std::move(users);
    return static_cast<int>(users_->size());
}

std::optional<UserEntry> CameraClient::GetUser(int index)
{
    // UserCount is tested for having a result, not for its number: an empty list is a success, and
    // the index check below then refuses the request.
    if (!users_ && !UserCount())
        return std::nullopt;
    if (index < 0 || index >= static_cast<int>(users_->size())) {
        Fail("no such user");
        return std::nullopt;
    }
    return (*users_)[static_cast<std::size_t>(index)];
}

bool CameraClient::AddUser(const UserEntry& user)
{
    QJsonObject body {{"name", QString::fromStdString(user.name)},
        {"password", QString::fromStdString(user.password)}, {"rights", user.rights}};
    // Dropped before the request, so that the next GetUser reads the list again even if the change
    // was made but its answer got lost.
    users_.reset();
    return Call("POST", "/api/users/add", &body).has_value();
}

bool CameraClient::DeleteUser(int index)
{
    users_.reset();
    QJsonObject none;
    return Call("POST", "/api/users/delete?index=" + std::to_string(index), &none).has_value();
}

// The fields run from second to year in the order SetDateTime expects, so a result can be passed
// straight back. A missing field is not an integer and makes the whole reading fail.
std::optional<ClockFields> CameraClient::GetDateTime()
{
    auto obj = Call("GET", "/api/clock");
    if (!obj)
        return std::nullopt;
    static constexpr const char* kNames[7] = {
        "second", "minute", "hour", "day", "month", "weekday", "year"};
    ClockFields f {};
    for (int i = 0; i < 7; ++i) {
        const QJsonValue v = obj->value(kNames[i]);
        if (!IsInteger(v) || v.toInt() < 0 || v.toInt() > 32767) {
            Fail("unreadable clock", BadAnswer);
            return std::nullopt;
        }
        f[static_cast<std::size_t>(i)] = v.toInt();
    }
    return f;
}

bool CameraClient::SetDateTime(const ClockFields& f)
{
    QJsonObject body {{"second", f[0]}, {"minute", f[1]}, {"hour", f[2]}, {"day", f[3]},
        {"month", f[4]}, {"weekday", f[5]}, {"year", f[6]}};
    return Call("POST", "/api/clock", &body).has_value();
}

// Success means only that the call was answered with a JSON object; its contents are not looked
// at. The empty object makes the body "{}" instead of nothing.
bool CameraClient::SetOutput(int n, bool on)
{
    QJsonObject none;
    return Call("POST", "/api/output?n=" + std::to_string(n) + "&state=" + (on ? "1" : "0"), &none)
        .has_value();
}

// Every command but "firmware" ends the connection on this side, so a new one has to be set up
// afterwards. tftpPort may be null; a port missing from the answer is stored as 0.
bool CameraClient::Command(const std::string& name, int* tftpPort)
{
    QJsonObject none;
    auto obj = Call("POST", "/api/command?name=" + name, &none);
    if (!obj)
        return false;
    if (tftpPort)
        *tftpPort = obj->value("tftpPort").toInt();
    if (name != "firmware") {
        status_ = NotConnected;
        nonce_.clear();
    }
    return true;
}

namespace {

// Owns one descriptor, closed by the destructor, so copying is disabled: two owners would close it
// twice. A failure in the constructor shows only in Ok, which has to be checked before use.
class UdpSocket {
public:
    UdpSocket()
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return;
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        // Address and port stay zero, so the system picks a free port on all interfaces, and
        // servers answer to that port.
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~UdpSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    bool Ok() const { return fd_ >= 0; }
    bool Send(const QJsonObject& o)
    {
        std::string address;
        int port;
        {
            // The lock covers only the copying of the target, so other threads are not held up
            // while the datagram is sent.
            std::lock_guard lock(g_settingsMutex);
            address = g_searchAddress;
            port = SearchPortLocked();
        }
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
            return false;
        auto bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
        return ::sendto(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), 0,
                   reinterpret_cast<sockaddr*>(&to), sizeof to) == bytes.size();
    }
    // One datagram, or nothing within waitMs.
    std::optional<QJsonObject> Receive(int waitMs)
    {
        pollfd pfd {fd_, POLLIN, 0};
        // A negative timeout would make poll wait without end, hence the lower bound of 0.
        if (::poll(&pfd, 1, std::max(0, waitMs)) <= 0)
            return std::nullopt;
        char buf[kMaxDatagramBytes];
        // A datagram longer than the buffer is cut off.
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0)
            return std::nullopt;
        return ParseObject(std::string_view(buf, static_cast<std::size_t>(n)));
    }

private:
    int fd_ = -1;
};

using SteadyClock = std::chrono::steady_clock;

// Turns negative after the deadline. Fractions are cut off, so less than 1 ms left already counts
// as 0.
int MsLeft(SteadyClock::time_point deadline)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now())
            .count());
}

}  // namespace

// Fills found_ with the servers that answer within the window. It blocks for the whole window even
// when answers come early, and finding no server is still a success.
bool CameraClient::SearchServers()
{
    found_.clear();
    {
        // The lock must end with this block: Send takes the same mutex, and holding it here would
        // deadlock.
        std::lock_guard lock(g_settingsMutex);
        in_addr a {};
        const int port = SearchPortLocked();
        if (::inet_pton(AF_INET, g_searchAddress.c_str(), &a) != 1 || port <= 0 || port > 65535)
            return Fail("no search address");
    }
    UdpSocket sock;
    if (!sock.Ok())
        return Fail("no socket");
    // Below 2^30, so a double holds it exactly and the comparison with the echoed id is reliable.
    // The id separates these answers from those to another search.
    const double id = QRandomGenerator::global()->bounded(1 << 30);
    const QJsonObject probe {{"op", "search"}, {"id", id}};
    const auto start = SteadyClock::now();
    const auto end = start + std::chrono::milliseconds(kSearchWindowMs);
    int sent = 0;
    // The probe goes out more than once: a datagram may be lost.
    while (MsLeft(end) > 0) {
        const auto nextSend = start + std::chrono::milliseconds(sent * kSearchSpacingMs);
        if (sent < kSearchSends && MsLeft(nextSend) <= 0) {
            sock.Send(probe);
            ++sent;
            continue;
        }
        // While probes remain, the wait is cut to the next send time: 40 ms after the first probe
        // it is at most 110 ms, so a quiet network does not delay the second.
        int wait = MsLeft(end);
        if (sent < kSearchSends)
            wait = std::min(wait, std::max(0, MsLeft(nextSend)));
        auto answer = sock.Receive(wait);
        if (!answer || answer->value("op").toString() != "found" ||
            answer->value("id").toDouble() != id)
            continue;
        auto info = InfoFrom(*answer);
        if (!info || found_.size() >= kMaxFound)
            continue;
        // A server may answer each probe, so its MAC address decides whether it is already listed;
        // the first answer is kept.
        bool known = false;
        for (const auto& f : found_)
            known = known || f.mac == info->mac;
        if (!known)
            found_.push_back(std::move(*info));
    }
    return true;
}

// Sends the request to the search address, where its mac names the server meant, and returns the
// first answer that echoes id, op and mac. The id is the same for all tries, so a late answer to
// the first is still accepted during the second.
std::optional<QJsonObject> CameraClient::Datagram(QJsonObject request)
{
    UdpSocket sock;
    if (!sock.Ok()) {
        Fail("no socket");
        return std::nullopt;
    }
    const double id = QRandomGenerator::global()->bounded(1 << 30);
    request["id"] = id;
    const QString op = request.value("op").toString();
    const QString mac = request.value("mac").toString();
    // A failed send ends the tries at once; only silence is worth repeating.
    for (int attempt = 0; attempt < kDatagramTries; ++attempt) {
        if (!sock.Send(request))
            break;
        const auto end = SteadyClock::now() + std::chrono::milliseconds(kDatagramWaitMs);
        while (MsLeft(end) > 0) {
            auto answer = sock.Receive(MsLeft(end));
            if (answer && answer->value("id").toDouble() == id &&
                answer->value("op").toString() == op && answer->value("mac").toString() == mac)
                return answer;
        }
    }
    Fail("no answer", NoAnswer);
    return std::nullopt;
}

// Returns 0 when no server answered or the bound address is invalid, otherwise 3 or 2. With a
// login, it first fetches a nonce and then signs the access request with it; without one, it sends
// a plain request.
int CameraClient::MacAccessLevel()
{
    if (!IsMacDec(boundMac_))
        return 0;
    const QString mac = QString::fromStdString(boundMac_);
    if (!HasLogin()) {
        auto a = Datagram({{"op", "access"}, {"mac", mac}});
        return a ? (a->value("level").toInt() == 3 ? 3 : 2) : 0;
    }
    auto c = Datagram({{"op", "challenge"}, {"mac", mac}});
    if (!c)
        return 0;
    const std::string nonce = c->value("nonce").toString().left(256).toStdString();
    auto a = Datagram({{"op", "access"}, {"mac", mac}, {"user", QString::fromStdString(user_)},
        {"nonce", QString::fromStdString(nonce)}, {"payload", ""},
        {"signature",
            QString::fromStdString(
                DatagramSignature(StoredPassword(), nonce, "access", boundMac_, ""))}});
    if (!a)
        return 0;
    const int level = a->value("level").toInt();
    if (level == 3 || level == 2) {
        Remember();
        return level;
    }
    return 2;
}

// Unlike VerifyLogin, this keeps the given login in the client, even when it is refused.
int CameraClient::MacLogin(const std::string& user, const std::string& password)
{
    SetLogin(user, password);
    if (!IsMacDec(boundMac_) || user_.empty())
        return 0;
    const int level = MacAccessLevel();
    // MacAccessLevel says 2 for a refused login; a login must be told apart.
    if (level == 2) {
        // Asks once more with a new challenge and reads the raw level: an explicit 2 is a real
        // user login, while anything else is a refusal and gives 0. Levels 3 and 0 are already
        // clear and skip this.
        auto c = Datagram({{"op", "challenge"}, {"mac", QString::fromStdString(boundMac_)}});
        if (!c)
            return 0;
        const std::string nonce = c->value("nonce").toString().left(256).toStdString();
        auto a = Datagram({{"op", "access"}, {"mac", QString::fromStdString(boundMac_)},
            {"user", QString::fromStdString(user_)}, {"nonce", QString::fromStdString(nonce)},
            {"payload", ""},
            {"signature",
                QString::fromStdString(
                    DatagramSignature(StoredPassword(), nonce, "access", boundMac_, ""))}});
        return a && a->value("level").toInt() == 2 ? 2 : 0;
    }
    return level;
}

// Sends the new settings to the server with the bound MAC address, so it works without a host
// address being set. True means that the server confirmed the change.
bool CameraClient::SetIPAddress(
    const std::string& ip, const std::string& mask, const std::string& gateway)
{
    if (!IsMacDec(boundMac_))
        return Fail("no MAC address");
    std::string user = user_, ha1 = StoredPassword();
    // Without its own login, the client borrows one that this process remembered for the same MAC
    // address, for example from VerifyLogin in another instance.
    if (!HasLogin()) {
        std::lock_guard lock(g_loginsMutex);
        auto it = g_logins.find(boundMac_);
        if (it != g_logins.end())
            std::tie(user, ha1) = it->second;
    }
    const QString mac = QString::fromStdString(boundMac_);
    // The signature covers this exact text, so the order and the single spaces matter; the
    // separate fields carry the same three values.
    const std::string payload = ip + " " + mask + " " + gateway;
    QJsonObject request {{"op", "setip"}, {"mac", mac}, {"ip", QString::fromStdString(ip)},
        {"mask", QString::fromStdString(mask)}, {"gateway", QString::fromStdString(gateway)},
        {"payload", QString::fromStdString(payload)}};
    // With no login found, the request goes out unsigned, and it is up to the server to answer
    // with ok or not.
    if (!user.empty() && !ha1.empty()) {
        auto c = Datagram({{"op", "challenge"}, {"mac", mac}});
        if (!c)
            return false;
        const std::string nonce = c->value("nonce").toString().left(256).toStdString();
        request["user"] = QString::fromStdString(user);
        request["nonce"] = QString::fromStdString(nonce);
        request["signature"] =
            QString::fromStdString(DatagramSignature(ha1, nonce, "setip", boundMac_, payload));
    }
    auto a = Datagram(request);
    if (!a)
        return false;
    if (!a->value("ok").toBool())
        return Fail("change refused");
    return true;
}

}  // namespace kcam
