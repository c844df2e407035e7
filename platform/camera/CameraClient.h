#pragma once
// The connection and administration side of the camera control: one camera
// server reached over HTTP (configuration, users, clock, commands) and the
// LAN search over UDP. No widgets, no COM: the control maps its members onto
// this class. Not thread-safe; the control uses it on the UI thread.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kcam {

struct ServerInfo {
    std::string mac, ip, name, location, model, hw, rom, fw, protocol;
    std::string admin;  // the administrator's account name
    int webPort = 0;
    int imagePort = 0;
    std::int32_t upTime = 0;
    int status = 0;
};

struct UserEntry {
    std::string name, password;
    int rights = 0;
};

// second, minute, hour, day, month, weekday, year
using ClockFields = std::array<int, 7>;

struct Timeouts {
    long connectMs = 2000;
    long requestMs = 5000;
};

class CameraClient {
public:
    // ConnectStatus values besides 0 (the configuration is held).
    enum Status { Ready = 0, NoAnswer = 1, LoginRefused = 2, BadAnswer = 3, NotConnected = 99 };

    CameraClient();

    static void SetTimeouts(Timeouts t);
    static Timeouts GetTimeouts();
    // Where the LAN search and MAC-addressed commands go; port 0 is SearchPort
    // of kestrum.ini, the port until a target is set.
    static void SetSearchTarget(const std::string& broadcastAddress, int port);

    // Settings.
    void SetServerAddress(const std::string& text);  // "a.b.c.d" or "a.b.c.d:port"
    const std::string& ServerAddress() const { return addressText_; }
    const std::string& Host() const { return host_; }
    int WebPort() const { return webPort_; }
    int ImagePort() const;
    void SetUseProxy(bool on) { useProxy_ = on; }
    bool UseProxy() const { return useProxy_; }
    void SetProxyServer(const std::string& host) { proxyHost_ = host; }
    const std::string& ProxyServer() const { return proxyHost_; }
    void SetProxyServerPort(int port) { proxyPort_ = port; }
    int ProxyServerPort() const { return proxyPort_; }
    // The server that MAC-addressed calls go to. The all-zero address is what
    // a camera record holds before its server's address was learnt: it names
    // no server.
    void SetServerMacAddress(const std::string& mac);
    const std::string& ServerMacAddress() const { return boundMac_; }

    // The login. A plain password is kept apart from a stored form (HA1):
    // whichever was given last is used, and a plain one is turned into the
    // stored form with the user name current when it is used. An empty
    // stored form leaves a plain password in force.
    void SetUserName(const std::string& user) { user_ = user; }
    const std::string& UserName() const { return user_; }
    void SetPlainPassword(const std::string& password);
    void SetStoredPassword(const std::string& ha1);
    std::string StoredPassword() const;
    // A login typed for this call (LoginServer, MACLogin): both at once.
    void SetLogin(const std::string& user, const std::string& password);

    int ConnectStatus() const { return status_; }
    void SetConnectStatus(int value);

    // Server calls; false / 0 on any failure, with LastError() telling why.
    bool Probe();       // GET /api/info at the address
    int AccessLevel();  // 3 full, 2 login needed or user, 0 no answer
    // Whether the server accepts this login: 3 as its administrator, 2 as a
    // user account, 0 refused or no answer. The control's own login, its
    // configuration and ConnectStatus stay as they are.
    int VerifyLogin(const std::string& user, const std::string& password);
    bool CheckConnection();
    bool GetConfig();
    bool SetConfig(int mode, int mask);
    bool SetImage(const std::array<int, 7>& values);  // -1 keeps a value
    std::optional<int> UserCount();
    std::optional<UserEntry> GetUser(int index);
    bool AddUser(const UserEntry& user);
    bool DeleteUser(int index);
    std::optional<ClockFields> GetDateTime();
    bool SetDateTime(const ClockFields& fields);
    bool SetOutput(int n, bool on);
    bool Command(const std::string& name, int* tftpPort = nullptr);

    // The held configuration.
    bool HasConfig() const { return hasConfig_; }
    // 3 when the administrator read it, 2 when a user account did (every
    // password key then holds the empty text).
    int ConfigLevel() const { return hasConfig_ ? configLevel_ : 0; }
    std::optional<QJsonValue> ConfigValue(const std::string& key) const;
    bool SetConfigValue(const std::string& key, const QJsonValue& value);

    // Search and MAC-addressed commands.
    bool SearchServers();
    const std::vector<ServerInfo>& Found() const { return found_; }
    const std::optional<ServerInfo>& Probed() const { return probed_; }
    int MacAccessLevel();
    int MacLogin(const std::string& user, const std::string& password);
    bool SetIPAddress(const std::string& ip, const std::string& mask, const std::string& gateway);

    const std::string& LastError() const { return lastError_; }

    // For the live picture: the digest header of a GET on the image port, or
    // empty when no login is set or no challenge is known yet.
    std::string AuthorizationFor(const std::string& method, const std::string& uri);
    void TakeChallenge(const std::string& wwwAuthenticate);
    // The proxy the requests go through; nullopt when they go direct.
    struct ProxyAddress {
        std::string host;
        int port = 0;
    };
    std::optional<ProxyAddress> Proxy() const;
    std::string ProxyUrl() const;  // "http://host:port", empty: direct

private:
    struct Reply {
        long status = 0;
        std::string body;
        std::string challenge;
    };
    std::optional<Reply> Http(const std::string& method, const std::string& path,
        const std::string& body, const std::string& host, int port);
    std::optional<QJsonObject> Call(
        const std::string& method, const std::string& path, const QJsonObject* body = nullptr);
    std::optional<QJsonObject> Datagram(QJsonObject request);
    bool HasLogin() const;
    bool Fail(const std::string& why, int status = -1);
    // 3 or 2 granted, 0 refused, -1 no answer.
    int RawAccess(bool remember = true);
    bool answered_ = false;
    void Remember();

    std::string addressText_, host_;
    int webPort_ = 80;
    bool useProxy_ = false;
    std::string proxyHost_;
    int proxyPort_ = 0;
    std::string boundMac_;
    std::string user_, ha1_;
    std::optional<std::string> plain_;
    std::string nonce_;
    unsigned nc_ = 0;
    int status_ = NotConnected;
    std::string lastError_;

    bool hasConfig_ = false;
    int configLevel_ = 0;
    // The login that read a user account's configuration.
    std::string configUser_, configHa1_;
    QJsonObject keys_;
    QJsonArray triggers_;
    int triggerIndex_ = 0;
    int outputIndex_ = 0;

    std::optional<ServerInfo> probed_;
    std::vector<ServerInfo> found_;
    std::optional<std::vector<UserEntry>> users_;
};

// MACDec form check: six decimal bytes joined by ".".
bool IsMacDec(const std::string& mac);

}  // namespace kcam
