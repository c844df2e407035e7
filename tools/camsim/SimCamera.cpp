/*
 * Simulates one network camera inside the process: a web server for settings and commands, an
 * image server that streams JPEG frames, and signed datagram requests to read access levels or
 * move the address. Settings live in a JSON object that, with the user table, triggers, ports and
 * frame loop, is shared by request threads under one mutex. Changes to address or ports are only
 * stored; a separate restart thread stops the servers, waits, and starts them again from the
 * stored values. Streams notice a stop through a generation counter. Methods that take the mutex
 * themselves must not be called with it held.
 */
#include "tools/camsim/SimCamera.h"

#include "platform/camera/CameraProtocol.h"
#include "tools/camsim/TftpReceiver.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <chrono>
#include <cstdio>

namespace camsim {

namespace {

constexpr int kMaxTextValue = 256;
// GET /api/config blanks these for a user account and lists them as withheld, so a new setting
// that holds a secret has to be added here too.
constexpr const char* kPasswordKeys[] = {
    "SysAdminPassword", "SysPPPoEPassword", "WlanWEPKey", "WlanWEPKeyHEX"};
// 65536 bytes. The web and image servers get this as their payload limit, and ParseBody tests it
// again before it parses.
constexpr std::size_t kMaxBodyBytes = 64 * 1024;

long long NowSecs()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Two lower-case hex digits per byte, high half first, drawn from the operating system's
// generator: 16 bytes give 32 characters.
std::string RandomHex(int bytes)
{
    std::string s;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < bytes; ++i) {
        auto v = QRandomGenerator::system()->bounded(256);
        s += kHex[v >> 4];
        s += kHex[v & 15];
    }
    return s;
}

// The address is written as six decimal numbers with dots, and index + 1 is spread over the last
// two: index 0 ends in ".0.1", index 299 in ".1.44" since 300 = 1 * 256 + 44. Different indexes
// therefore get different addresses up to 65534.
std::string MacFor(int index)
{
    return "0.128.240.0." + std::to_string((index + 1) / 256) + "." +
        std::to_string((index + 1) % 256);
}

void Json(httplib::Response& res, const QJsonObject& o)
{
    res.set_content(
        QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

void Fail(httplib::Response& res, int status, const char* text)
{
    res.status = status;
    QJsonObject o {{"error", text}};
    Json(res, o);
}

// Gives nothing for an oversized body, for broken JSON, and for valid JSON whose top level is not
// an object, such as an array. An empty body also fails to parse, so handlers answer it with 400.
std::optional<QJsonObject> ParseBody(const httplib::Request& req)
{
    if (req.body.size() > kMaxBodyBytes)
        return std::nullopt;
    QJsonParseError err {};
    auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// JSON knows one kind of number, so an integer setting is a double without a fraction: 6 passes,
// 6.5 and the string "6" do not. The 32-bit range lets later toInt() calls read the stored value
// unchanged. Text is measured in UTF-16 units: 256 fit, 257 do not.
bool ValueFits(const kcam::ConfigKey& key, const QJsonValue& v)
{
    if (key.isInteger) {
        if (!v.isDouble())
            return false;
        double d = v.toDouble();
        return d == static_cast<double>(static_cast<long long>(d)) && d >= -2147483648.0 &&
            d <= 2147483647.0;
    }
    return v.isString() && v.toString().size() <= kMaxTextValue;
}

}  // namespace

SimCamera::SimCamera(const SimCameraOptions& options, std::shared_ptr<const FrameLoop> frames)
    : options_(options),
      frames_(std::move(frames)),
      mac_(MacFor(options.index)),
      secret_(RandomHex(16)),
      startedAt_(NowSecs()),
      ip_(options.address),
      webPort_(options.webPort),
      imagePort_(options.imagePort)
{
    // A mix of devices, fixed by position, so that tests know what they talk to:
    // every fourth is a video server, every third wireless, every fifth of the
    // reduced-resolution family "001". The other family ends in "0": a server
    // whose code ends in another digit takes its picture size and compression
    // back one above what it hands out, and the settings dialog would shift
    // them at every full write.
    const int i = options.index;
    // The index counts from 0, so camera 11 is both a video server (11 % 4 = 3) and wireless (11 %
    // 3 = 2), and 11 % 5 = 1 puts it in family "010". It gets model "KV-2000", which wins over the
    // wireless name, and protocol "KCP1101001".
    const bool video = i % 4 == 3;
    const bool wireless = i % 3 == 2;
    const std::string family = i % 5 == 4 ? "001" : "010";
    model_ = video ? "KV-2000" : (wireless ? "KC-1000W" : "KC-1000");
    protocol_ = std::string("KCP") + (video ? "1" : "0") + "1" + family + "01";
    hwVersion_ = "1.0";
    romVersion_ = "2.10";
    // Bit 28 marks the video server and bit 29 the wireless device, and they can be set together:
    // camera 11 gets 0x30000010.
    deviceType_ = (video ? 1 << 28 : 0) | (wireless ? 1 << 29 : 0) | 0x10;
    // Must come after deviceType_, ip_ and the ports are set, because it copies them into the
    // settings, and before the lines below, because it blanks the administrator's password and
    // empties the user table.
    FactoryDefaults();
    keys_["SysAdminID"] = QString::fromStdString(options.adminUser);
    keys_["SysAdminPassword"] = QString::fromStdString(options.adminPassword);
    // The third value is the rights mask: the operator's bit 0 lets that account switch outputs,
    // the guest's 0 does not. A factory reset removes both accounts.
    users_ = {{"guest", "guest", 0}, {"operator", "op1", 1}};
}

SimCamera::~SimCamera()
{
    {
        // The restart thread has to end first: its last act is to call Start(), which would bring
        // the servers up again after they had been stopped here.
        std::lock_guard lock(restartMutex_);
        if (restartThread_.joinable())
            restartThread_.join();
    }
    StopServing();
}

// Resets settings, triggers, users and clock offset, but keeps the current address and ports and
// copies them into the new settings. Outside the constructor the caller holds mutex_, and a new
// ip_ must be set before the call. The empty administrator password leaves the camera open to
// requests without a login.
void SimCamera::FactoryDefaults()
{
    const int i = options_.index;
    keys_ = QJsonObject {
        {"DeviceType", deviceType_},
        {"SysName", QStringLiteral("Camera %1").arg(i + 1)},
        {"SysLocation", QStringLiteral("Room %1").arg(i + 1)},
        {"SysAdminID", "Admin"},
        {"SysAdminPassword", ""},
        {"SysIPAssignment", 1},
        {"SysIPAddress", QString::fromStdString(ip_)},
        {"SysSubnetMask", "255.0.0.0"},
        {"SysDefaultGateway", "127.0.0.1"},
        {"SysPPPoEServiceName", ""},
        {"SysPPPoEUserID", ""},
        {"SysPPPoEPassword", ""},
        {"SysDNS1IPAddress", "127.0.0.53"},
        {"SysDNS2IPAddress", ""},
        {"WlanMode", 0},
        {"WlanESSID", ""},
        {"WlanChannel", 6},
        {"WlanWEPFlag", 0},
        {"WlanWEPKeyHEX", ""},
        {"WlanWEPKey", ""},
        {"SysPortFlag", 0},
        {"SysWebServerPort", webPort_},
        {"SysGetImagePort", imagePort_},
        {"SysLEDControl", 0},
        {"SysActiveXLocation", ""},
        {"ImageBrightness", 64},
        {"ImageContrast", 64},
        {"ImageHue", 64},
        {"ImageResolution", 2},
        {"ImageCompression", 2},
        {"ImageFrameRate", 0},
        {"ImageLightFreq", 0},
        {"DateMode", 1},
        {"DateSyncServer", ""},
        {"DateSyncProtocol", 0},
        {"DateSyncTimeZone", 0},
    };
    // Always two entries. ApplyConfig refuses a longer list, so that ApplyLocked can index this
    // array by position.
    triggers_ = QJsonArray();
    for (int t = 0; t < 2; ++t) {
        triggers_.append(QJsonObject {
            {"TriggerOption", 0},
            {"TriggerSMTPAddress", ""},
            {"TriggerMailSender", ""},
            {"TriggerMailReceiver", ""},
            {"TriggerSendingInterval", 10},
            {"TriggerSendingTimes", 1},
            {"TriggerOutputOption", 0},
            {"TriggerOutputTime", QJsonArray {5, 5}},
        });
    }
    users_.clear();
    clockOffset_ = 0;
    // Matches the SysPortFlag of 0 above: no second web port until a full write asks for one.
    secondWebPort_ = 0;
}

QJsonObject SimCamera::Info() const
{
    std::lock_guard lock(mutex_);
    return QJsonObject {
        {"mac", QString::fromStdString(mac_)},
        {"ip", QString::fromStdString(ip_)},
        {"webPort", webPort_},
        {"imagePort", imagePort_},
        {"name", keys_["SysName"]},
        {"location", keys_["SysLocation"]},
        {"model", QString::fromStdString(model_)},
        {"hw", QString::fromStdString(hwVersion_)},
        {"rom", QString::fromStdString(romVersion_)},
        {"fw", QString::fromStdString(fwVersion_)},
        {"upTime", static_cast<double>(NowSecs() - startedAt_)},
        {"status", firmwareMode_ ? 2 : 0},
        {"protocol", QString::fromStdString(protocol_)},
        {"admin", keys_["SysAdminID"]},
    };
}

QJsonObject SimCamera::State() const
{
    // Taken before the lock, because Info() locks mutex_ itself.
    QJsonObject o = Info();
    std::lock_guard lock(mutex_);
    o["index"] = options_.index;
    o["online"] = online_.load();
    o["refuseLogins"] = refuseLogins_.load();
    o["motion"] = motion_.load();
    o["trigger1"] = trigger1_;
    o["trigger2"] = trigger2_;
    o["firmwareMode"] = firmwareMode_;
    o["restarts"] = restarts_;
    o["framesSent"] = static_cast<double>(framesSent_.load());
    o["adminUser"] = keys_["SysAdminID"];
    o["secondWebPort"] = secondWebPort_;
    return o;
}

// Binds new servers in local variables and moves them into the members only when both main ports
// are bound, so a failure returns false with the members untouched. Any earlier servers must have
// gone through StopServing() first: assigning to a thread that is still joinable ends the process.
bool SimCamera::Start()
{
    std::lock_guard serve(serveMutex_);
    auto web = std::make_unique<httplib::Server>();
    auto image = std::make_unique<httplib::Server>();
    for (auto* s : {web.get(), image.get()}) {
        s->set_payload_max_length(kMaxBodyBytes);
        s->set_read_timeout(5, 0);
        s->set_write_timeout(5, 0);
        // The server owns the pool it gets here. A connection occupies a worker for as long as it
        // lasts, so one image server carries at most four streams at a time.
        s->new_task_queue = [] { return new httplib::ThreadPool(4); };
    }
    InstallWebRoutes(*web);
    InstallImageRoutes(*image);
    std::string ip;
    int webPort, imagePort, secondPort;
    {
        // Copies the address and ports so that mutex_ is not held while binding. Here the values
        // stored by a settings write, an address change or a factory reset take effect.
        std::lock_guard lock(mutex_);
        ip = ip_;
        webPort = webPort_;
        imagePort = imagePort_;
        secondPort = secondWebPort_;
    }
    // Port 0 means any free port. The chosen number comes back through the reference and is stored
    // in webPort_ or imagePort_ below, so later restarts bind the same port again.
    auto bind = [&](httplib::Server& s, int& port) {
        if (port == 0) {
            port = s.bind_to_any_port(ip);
            return port > 0;
        }
        return s.bind_to_port(ip, port);
    };
    if (!bind(*web, webPort) || !bind(*image, imagePort))
        return false;
    std::unique_ptr<httplib::Server> second;
    // The second web port serves the same routes as the first. Failing to bind it is only
    // reported, and the camera runs on without it.
    if (secondPort > 0) {
        second = std::make_unique<httplib::Server>();
        second->set_payload_max_length(kMaxBodyBytes);
        second->new_task_queue = [] { return new httplib::ThreadPool(2); };
        InstallWebRoutes(*second);
        if (!second->bind_to_port(ip, secondPort)) {
            std::fprintf(stderr, "camera %d: can't bind its second web port %d\n", options_.index,
                secondPort);
            second.reset();
        }
    }
    {
        std::lock_guard lock(mutex_);
        webPort_ = webPort;
        imagePort_ = imagePort;
        // With a second port in use this setting names that one and not the main web port, the
        // same meaning ApplyLocked gives it when SysPortFlag bit 0 is set.
        keys_["SysWebServerPort"] = secondPort > 0 ? secondPort : webPort;
        keys_["SysGetImagePort"] = imagePort;
        keys_["SysIPAddress"] = QString::fromStdString(ip);
    }
    web_ = std::move(web);
    image_ = std::move(image);
    second_ = std::move(second);
    // The threads hold plain pointers to the servers, so StopServing() joins them before it
    // destroys the servers.
    webThread_ = std::thread([s = web_.get()] { s->listen_after_bind(); });
    imageThread_ = std::thread([s = image_.get()] { s->listen_after_bind(); });
    if (second_)
        secondThread_ = std::thread([s = second_.get()] { s->listen_after_bind(); });
    // A stop() before the listening has begun would be lost: wait for it.
    for (int i = 0; i < 2000 &&
         (!web_->is_running() || !image_->is_running() || (second_ && !second_->is_running()));
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    online_ = true;
    return true;
}

// Must not run on a request thread: the join waits until the server's workers are done, and so
// would wait for itself. That is why restarts have a thread of their own. Servers that are absent
// and threads that never ran are skipped, so a call on a stopped camera does no more than advance
// the generation.
void SimCamera::StopServing()
{
    std::lock_guard serve(serveMutex_);
    // Set before the servers are told to stop. A stream provider looks at both values before its
    // next frame and gives up, otherwise an open stream would keep its worker busy and the joins
    // below waiting.
    online_ = false;
    ++generation_;  // ends the running streams
    for (auto* s : {web_.get(), image_.get(), second_.get()})
        if (s)
            s->stop();
    for (auto* t : {&webThread_, &imageThread_, &secondThread_})
        if (t->joinable())
            t->join();
    web_.reset();
    image_.reset();
    second_.reset();
}

void SimCamera::SetOnline(bool online)
{
    if (online == online_.load())
        return;
    if (online) {
        Start();
    } else {
        StopServing();
        tftp_.reset();  // a vanished server receives no firmware either
    }
}

void SimCamera::SetRefuseLogins(bool refuse)
{
    refuseLogins_ = refuse;
}
void SimCamera::SetMotion(bool motion)
{
    motion_ = motion;
}

// Only stores the address. The running servers stay on the old one until the restart calls
// Start(), which reads ip_.
void SimCamera::ChangeAddress(const std::string& ip)
{
    {
        std::lock_guard lock(mutex_);
        ip_ = ip;
        keys_["SysIPAddress"] = QString::fromStdString(ip);
    }
    ScheduleRestart(0);
}

void SimCamera::Restart()
{
    ScheduleRestart(0);
}

// Returns at once and leaves the work to restartThread_. The time until the servers stop is
// delayMs plus 200 milliseconds, and they then stay away for options_.restartMs.
void SimCamera::ScheduleRestart(int delayMs)
{
    // One restart at a time: a request while one runs is part of it. (Joining a
    // running restart from a request handler would wait for the server that
    // the restart is stopping.)
    if (restarting_.exchange(true))
        return;
    // Shared with the destructor, so that the thread object is not joined and replaced at the same
    // time.
    std::lock_guard lock(restartMutex_);
    // The previous thread has already cleared restarting_, so at most its closing report is still
    // to be waited for. Without the join, assigning over a joinable thread would end the process.
    if (restartThread_.joinable())
        restartThread_.join();
    restartThread_ = std::thread([this, delayMs] {
        // Lets the answer that caused the restart reach its client first.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs + 200));
        StopServing();
        // Done after the web servers are down, when no request can put a new receiver in its
        // place.
        tftp_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(options_.restartMs));
        {
            std::lock_guard l(mutex_);
            ++restarts_;
            // The restart ends firmware mode, whether or not an image arrived.
            firmwareMode_ = false;
        }
        if (!Start())
            std::fprintf(stderr, "camera %d: can't bind after restart\n", options_.index);
        // From here a new request starts a restart of its own. Clearing this before Start() had
        // finished would let two restarts overlap.
        restarting_ = false;
        // Read after Start(), so the line shows the ports really bound. It is flushed so that a
        // program reading the output through a pipe sees it at once.
        auto info = Info();
        std::printf("camera %d restarted %s web %d image %d\n", options_.index,
            info["ip"].toString().toStdString().c_str(), info["webPort"].toInt(),
            info["imagePort"].toInt());
        std::fflush(stdout);
    });
}

// The nonce is the time in hex seconds, a dash, and the first 24 hex digits of a SHA-256 over
// secret_ and that time. At 1700000000 it starts with "6553f100-". Nothing has to be remembered
// per client, since NonceValid can recompute the tail. As secret_ is made once in the constructor,
// a nonce outlives a restart of the camera.
std::string SimCamera::MakeNonce() const
{
    char ts[32];
    std::snprintf(ts, sizeof ts, "%llx", static_cast<unsigned long long>(NowSecs()));
    return std::string(ts) + "-" + kcam::Sha256Hex(secret_ + ts).substr(0, 24);
}

std::string SimCamera::DatagramNonce() const
{
    return MakeNonce();
}

// Recomputes the tail from the time in front of the dash and compares the whole string, so extra
// characters at the end fail too. More than 16 digits would not fit in 64 bits and are refused
// before hashing.
bool SimCamera::NonceValid(const std::string& nonce) const
{
    auto dash = nonce.find('-');
    if (dash == std::string::npos || dash > 16)
        return false;
    std::string ts = nonce.substr(0, dash);
    if (nonce != ts + "-" + kcam::Sha256Hex(secret_ + ts).substr(0, 24))
        return false;
    // Parsed only after the tail matched, so the text is a time this camera wrote. A nonce is good
    // for 600 seconds, 601 is too old; the 5 seconds ahead allow for a system clock that was set
    // back a little.
    long long issued = std::strtoll(ts.c_str(), nullptr, 16);
    return NowSecs() - issued <= 600 && issued <= NowSecs() + 5;
}

// Level 3 is the administrator, 2 a user account, 0 an unknown name. An empty result can also be a
// real empty password, so callers must test the level and not the string. The administrator is
// compared first and hides a user account of the same name. level must not be null, rights may be.
std::string SimCamera::PasswordOf(const std::string& user, int* level, int* rights) const
{
    std::lock_guard lock(mutex_);
    *level = 0;
    if (user == keys_["SysAdminID"].toString().toStdString()) {
        *level = 3;
        // All bits set, so that a test of any single right succeeds.
        if (rights)
            *rights = -1;
        return keys_["SysAdminPassword"].toString().toStdString();
    }
    for (const auto& u : users_)
        if (u.name == user) {
            *level = 2;
            if (rights)
                *rights = u.rights;
            return u.password;
        }
    return {};
}

// Hands out a shared reference, so a stream can go on sending from the old loop while RenderFrames
// puts a new one in its place.
std::shared_ptr<const FrameLoop> SimCamera::Frames() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

// Renders before taking the lock, because drawing and encoding the frames would otherwise hold up
// other requests. Eight frames are one full pan to and fro of the detailed pictures, so the loop
// closes without a jump. The caption counts from 1 like the default SysName. The loop passed to
// the constructor is replaced for this camera only and not altered.
void SimCamera::RenderFrames(int brightness)
{
    auto frames = std::make_shared<FrameLoop>(RenderFrameLoop(options_.index + 1,
        options_.frameWidth, options_.frameHeight, 8, brightness, options_.pictures));
    std::lock_guard lock(mutex_);
    frames_ = std::move(frames);
}

// Returns 0 for no access, 2 for a user and 3 for the administrator. Without an Authorization
// header only an open camera grants access; with one, the digest is checked even if the camera is
// open. It takes mutex_ in places, so handlers call it before they lock.
int SimCamera::Authorize(const httplib::Request& req, int* rights) const
{
    if (rights)
        *rights = -1;
    if (refuseLogins_)
        return 0;
    if (!req.has_header("Authorization")) {
        std::lock_guard lock(mutex_);
        // A server without an administrator password is open, as after a factory reset.
        return keys_["SysAdminPassword"].toString().isEmpty() ? 3 : 0;
    }
    auto params = kcam::ParseDigestHeader(req.get_header_value("Authorization"));
    if (!params)
        return 0;
    auto& p = *params;
    if (p["realm"] != kcam::kRealm || p["qop"] != "auth" || !NonceValid(p["nonce"]))
        return 0;
    // The digest covers the uri the client states, so that must be the target really requested,
    // query included. Otherwise an answer computed for one request would be accepted for another.
    if (p["uri"] != req.target)
        return 0;
    int level = 0;
    std::string password = PasswordOf(p["username"], &level, rights);
    if (level == 0)
        return 0;
    std::string expected = kcam::DigestResponse(kcam::DigestHa1(p["username"], password),
        req.method, p["uri"], p["nonce"], p["nc"], p["cnonce"]);
    return expected == p["response"] ? level : 0;
}

void SimCamera::Challenge(httplib::Response& res) const
{
    res.status = 401;
    res.set_header("WWW-Authenticate",
        "Digest realm=" + kcam::QuoteParam(kcam::kRealm) +
            ", qop=\"auth\", algorithm=SHA-256, nonce=" + kcam::QuoteParam(MakeNonce()));
    res.set_content("{\"error\":\"login required\"}", "application/json");
}

// On false the response is already filled in and the handler just returns. A missing or failed
// login gets 401 with a fresh nonce, so the client can try again; a valid login of too low a level
// gets 403, where logging in again would not help.
bool SimCamera::Require(const httplib::Request& req, httplib::Response& res, int level) const
{
    int granted = Authorize(req);
    if (granted == 0) {
        Challenge(res);
        return false;
    }
    if (granted < level) {
        Fail(res, 403, "access denied");
        return false;
    }
    return true;
}

// A full write reaches each group except the read-only one and also moves address and ports;
// otherwise mask selects the groups, and GroupFull stays out of reach. Keys of a group that is not
// selected are still checked but then skipped without an error. On false, error holds the reason
// and no setting has changed.
bool SimCamera::ApplyConfig(const QJsonObject& body, int mask, bool full, std::string* error)
{
    QJsonObject keys = body["keys"].toObject();
    QJsonArray triggers = body["triggers"].toArray();
    auto groupOn = [&](std::uint8_t g) {
        if (g == kcam::GroupReadOnly)
            return false;
        if (full)
            return true;
        return g != kcam::GroupFull && (mask & g) != 0;
    };
    // Check everything before changing anything: a bad value loses nothing.
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const auto* key = kcam::FindConfigKey(it.key().toStdString());
        if (!key || key->perTrigger || !ValueFits(*key, it.value())) {
            *error = "bad value for " + it.key().toStdString();
            return false;
        }
    }
    if (triggers.size() > 2) {
        *error = "too many triggers";
        return false;
    }
    // An entry that is not an object reads as an empty one and changes nothing, so [{},
    // {"TriggerOption": 1}] sets only the second trigger.
    for (const auto& t : triggers) {
        const QJsonObject to = t.toObject();
        for (auto it = to.begin(); it != to.end(); ++it) {
            const auto* key = kcam::FindConfigKey(it.key().toStdString());
            if (!key || !key->perTrigger) {
                *error = "bad trigger key " + it.key().toStdString();
                return false;
            }
            // The one trigger key whose value is a pair, like the default [5, 5]. The size is
            // tested before the elements are read.
            if (key->name == "TriggerOutputTime") {
                const QJsonArray a = it.value().toArray();
                if (!it.value().isArray() || a.size() != 2 || !ValueFits(*key, a[0]) ||
                    !ValueFits(*key, a[1])) {
                    *error = "bad TriggerOutputTime";
                    return false;
                }
            } else if (!ValueFits(*key, it.value())) {
                *error = "bad value for " + it.key().toStdString();
                return false;
            }
        }
    }
    // Stays -1 unless this write really stored a brightness. The new frames are made after the
    // block below, since RenderFrames locks mutex_ itself.
    int brightness = -1;
    {
        std::lock_guard lock(mutex_);
        ApplyLocked(keys, triggers, groupOn, full);
        if (groupOn(kcam::GroupImage) && keys.contains("ImageBrightness"))
            brightness = keys_["ImageBrightness"].toInt();
    }
    if (brightness >= 0)
        RenderFrames(brightness);
    return true;
}

// The caller holds mutex_ and has checked the input: the key lookup below is used without a null
// test, and triggers are indexed without a bounds test.
void SimCamera::ApplyLocked(const QJsonObject& keys, const QJsonArray& triggers,
    const std::function<bool(std::uint8_t)>& groupOn, bool full)
{
    // The WEP key written last decides the key format: a changed hexadecimal
    // key sets bit 8 of WlanWEPFlag, a changed text key clears it.
    if (groupOn(kcam::GroupFull)) {
        // Has to run before the loop below stores the new keys, as it compares them with the old
        // ones. With a flag of 1, a new hexadecimal key gives 0x101 and a later new text key gives
        // 1 again. If both changed, the hexadecimal key wins.
        auto changed = [&](const char* k) { return keys.contains(k) && keys[k] != keys_[k]; };
        const int flag = keys_["WlanWEPFlag"].toInt();
        if (changed("WlanWEPKeyHEX"))
            keys_["WlanWEPFlag"] = flag | 0x100;
        else if (changed("WlanWEPKey"))
            keys_["WlanWEPFlag"] = flag & ~0x100;
    }
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const auto* key = kcam::FindConfigKey(it.key().toStdString());
        if (groupOn(key->group))
            keys_[it.key()] = it.value();
    }
    if (groupOn(kcam::GroupTriggers)) {
        for (qsizetype t = 0; t < triggers.size(); ++t) {
            // Merges into the stored trigger, so keys the client leaves out keep their values.
            QJsonObject merged = triggers_[t].toObject();
            const QJsonObject to = triggers[t].toObject();
            for (auto it = to.begin(); it != to.end(); ++it)
                merged[it.key()] = it.value();
            triggers_[t] = merged;
        }
    }
    if (full) {
        // The new address and ports take effect at the restart.
        // A simulated server stays on loopback: another address is kept as a
        // setting, and the server goes on answering where it is.
        const QString ip = keys_["SysIPAddress"].toString();
        if (ip.startsWith("127.") && ip.split('.').size() == 4)
            ip_ = ip.toStdString();
        // With SysPortFlag bit 0 the server keeps its web port and answers on
        // SysWebServerPort as well (its second web port); without it,
        // SysWebServerPort is its web port.
        int w = keys_["SysWebServerPort"].toInt();
        int g = keys_["SysGetImagePort"].toInt();
        const bool second = (keys_["SysPortFlag"].toInt() & 1) != 0;
        secondWebPort_ = 0;
        if (w > 0 && w < 65536) {
            if (!second)
                webPort_ = w;
            else if (w != webPort_)
                secondWebPort_ = w;
        }
        if (g > 0 && g < 65536)
            imagePort_ = g;
    }
}

// Drops an earlier receiver first, so that a fixed TFTP port is free for the new one. On false
// there is no receiver and port is not written. The camera goes on serving while it waits for the
// image.
bool SimCamera::StartFirmwareMode(int* port)
{
    tftp_.reset();
    std::string ip;
    {
        std::lock_guard lock(mutex_);
        ip = ip_;
    }
    auto rx = std::make_unique<TftpReceiver>(
        ip, options_.tftpPort, [this](const std::string& d) { FirmwareReceived(d); });
    if (!rx->Ok())
        return false;
    *port = rx->Port();
    tftp_ = std::move(rx);
    std::lock_guard lock(mutex_);
    firmwareMode_ = true;
    return true;
}

void SimCamera::FirmwareReceived(const std::string& data)
{
    // A firmware image starts with the line "KCAMFW <version>"; anything else
    // is refused and the server stays as it was.
    constexpr std::string_view kMagic = "KCAMFW ";
    // "KCAMFW 2.11" and a line feed has the line end at 11 and the prefix is 7 long, so the
    // version is the 4 characters "2.11". The limit of 40 keeps a version to 33 characters. Data
    // shorter than the prefix fails the comparison.
    auto eol = data.find('\n');
    if (data.compare(0, kMagic.size(), kMagic) != 0 || eol == std::string::npos || eol > 40) {
        std::lock_guard lock(mutex_);
        firmwareMode_ = false;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        fwVersion_ = data.substr(kMagic.size(), eol - kMagic.size());
    }
    // The new version shows in Info() at once; firmwareMode_ stays set until the restart clears
    // it.
    ScheduleRestart(0);
}

// Serves the main and the second web port alike, so both act on the same state. Handlers run on
// several worker threads and lock mutex_ for what they share, but only after the access check,
// which locks it too.
void SimCamera::InstallWebRoutes(httplib::Server& svr)
{
    svr.Get("/api/info",
        [this](const httplib::Request&, httplib::Response& res) { Json(res, Info()); });
    svr.Get("/api/access", [this](const httplib::Request& req, httplib::Response& res) {
        int level = Authorize(req);
        if (level == 0)
            return Challenge(res);
        Json(res, QJsonObject {{"level", level}});
    });
    svr.Get("/api/config", [this](const httplib::Request& req, httplib::Response& res) {
        // Uses the level itself and not Require, because the content depends on it: a user account
        // gets the settings with passwords blanked. The withheld list lets the client tell a
        // blanked password from one that is really empty.
        const int level = Authorize(req);
        if (level == 0)
            return Challenge(res);
        std::lock_guard lock(mutex_);
        QJsonObject keys = keys_;
        QJsonArray withheld;
        if (level < 3) {
            // A user account learns the administrator's name, never a password.
            for (const char* key : kPasswordKeys) {
                keys[key] = QString();
                withheld.append(key);
            }
        }
        Json(res,
            QJsonObject {
                {"level", level}, {"keys", keys}, {"triggers", triggers_}, {"withheld", withheld}});
    });
    svr.Post("/api/config", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Require(req, res, 3))
            return;
        // Mode 1 is a full write followed by a restart, mode 2 writes only the groups in mask and
        // takes effect without one. A missing or non-numeric mode becomes 0 and is refused.
        int mode = req.has_param("mode") ? std::atoi(req.get_param_value("mode").c_str()) : 0;
        int mask = req.has_param("mask") ? std::atoi(req.get_param_value("mask").c_str()) : 0;
        auto body = ParseBody(req);
        if (!body || (mode != 1 && mode != 2))
            return Fail(res, 400, "bad request");
        std::string error;
        if (!ApplyConfig(*body, mask, mode == 1, &error))
            return Fail(res, 400, error.c_str());
        Json(res, QJsonObject {{"restart", mode == 1}});
        if (mode == 1)
            ScheduleRestart(0);
    });
    svr.Post("/api/image", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Require(req, res, 3))
            return;
        auto body = ParseBody(req);
        if (!body)
            return Fail(res, 400, "bad request");
        QJsonObject keys;
        // One key outside the image group refuses the whole request before anything is stored.
        // Accepted values apply without a restart, and a new brightness is rendered before the
        // answer goes out.
        for (auto it = body->begin(); it != body->end(); ++it) {
            const auto* key = kcam::FindConfigKey(it.key().toStdString());
            if (!key || key->group != kcam::GroupImage || !ValueFits(*key, it.value()))
                return Fail(res, 400, "bad image value");
            keys[it.key()] = it.value();
        }
        std::string error;
        ApplyConfig(QJsonObject {{"keys", keys}}, kcam::GroupImage, false, &error);
        Json(res, QJsonObject {{"ok", true}});
    });
    svr.Get("/api/users", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Require(req, res, 3))
            return;
        std::lock_guard lock(mutex_);
        // The position in this array is the index that /api/users/delete expects.
        QJsonArray a;
        for (const auto& u : users_)
            a.append(QJsonObject {{"name", QString::fromStdString(u.name)},
                {"password", QString::fromStdString(u.password)}, {"rights", u.rights}});
        Json(res, QJsonObject {{"users", a}});
    });
    svr.Post("/api/users/add", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Require(req, res, 3))
            return;
        auto body = ParseBody(req);
        if (!body || !(*body)["name"].isString() || !(*body)["password"].isString())
            return Fail(res, 400, "bad request");
        SimUser u {(*body)["name"].toString().toStdString(),
            (*body)["password"].toString().toStdString(), (*body)["rights"].toInt()};
        // Lengths count UTF-8 bytes, so 32 accented letters are already too long. Missing rights
        // read as 0, an account that may not switch outputs.
        if (u.name.empty() || u.name.size() > 32 || u.password.size() > 32)
            return Fail(res, 400, "bad account");
        // Held from the checks to the insertion, so two requests at once can't both take the last
        // place or add the same name.
        std::lock_guard lock(mutex_);
        if (static_cast<int>(users_.size()) >= kcam::kMaxUsers)
            return Fail(res, 409, "table full");
        for (const auto& e : users_)
            if (e.name == u.name)
                return Fail(res, 409, "exists");
        users_.push_back(u);
        Json(res, QJsonObject {{"ok", true}});
    });
    svr.Post("/api/users/delete", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Require(req, res, 3))
            return;
        int index = req.has_param("index") ? std::atoi(req.get_param_value("index").c_str()) : -1;
        std::lock_guard lock(mutex_);
        if (index < 0 || index >= static_cast<int>(users_.size()))
            return Fail(res, 404, "no user");
        // Later accounts move down by one: deleting index 0 twice removes the first two. A client
        // must adjust the indexes it holds.
        users_.erase(users_.begin() + index);
        Json(res, QJsonObject {{"ok", true}});
    });
    svr.Get("/api/clock", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Require(req, res, 2))
            return;
        long long offset;
        {
            std::lock_guard lock(mutex_);
            offset = clockOffset_;
        }
        // The camera's clock is the system time plus an offset, so it keeps running after it was
        // set. Qt counts Monday as 1 to Sunday as 7, and the remainder by 7 makes Sunday 0.
        QDateTime t = QDateTime::fromSecsSinceEpoch(NowSecs() + offset, Qt::UTC);
        Json(res,
            QJsonObject {{"second", t.time().second()}, {"minute", t.time().minute()},
                {"hour", t.time().hour()}, {"day", t.date().day()}, {"month", t.date().month()},
                {"weekday", t.date().dayOfWeek() % 7}, {"year", t.date().year()}});
    });
    svr.Post("/api/clock", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Require(req, res, 3))
            return;
        auto body = ParseBody(req);
        if (!body)
            return Fail(res, 400, "bad request");
        // Missing fields read as 0. That makes the date invalid but is a valid time, so a body
        // with only a date sets midnight. A weekday in the body is not used.
        QDate d((*body)["year"].toInt(), (*body)["month"].toInt(), (*body)["day"].toInt());
        QTime t((*body)["hour"].toInt(), (*body)["minute"].toInt(), (*body)["second"].toInt());
        if (!d.isValid() || !t.isValid())
            return Fail(res, 400, "bad date");
        std::lock_guard lock(mutex_);
        // Setting the clock one hour ahead stores 3600. The offset outlives restarts and is
        // cleared by a factory reset.
        clockOffset_ = QDateTime(d, t, Qt::UTC).toSecsSinceEpoch() - NowSecs();
        Json(res, QJsonObject {{"ok", true}});
    });
    svr.Post("/api/output", [this](const httplib::Request& req, httplib::Response& res) {
        // A user account switches the outputs only with rights bit 0.
        int rights = 0;
        // The administrator, or anyone on an open camera, comes back with level 3 and passes the
        // rights test by level.
        const int level = Authorize(req, &rights);
        if (level == 0)
            return Challenge(res);
        if (level < 3 && !(rights & 1))
            return Fail(res, 403, "access denied");
        int n = req.has_param("n") ? std::atoi(req.get_param_value("n").c_str()) : 0;
        int state = req.has_param("state") ? std::atoi(req.get_param_value("state").c_str()) : 0;
        if (n != 1 && n != 2)
            return Fail(res, 400, "bad output");
        std::lock_guard lock(mutex_);
        (n == 1 ? trigger1_ : trigger2_) = state != 0 ? 1 : 0;
        Json(res, QJsonObject {{"state", state != 0 ? 1 : 0}});
    });
    svr.Post("/api/command", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Require(req, res, 3))
            return;
        std::string name = req.get_param_value("name");
        if (name == "reboot") {
            Json(res, QJsonObject {{"ok", true}});
            ScheduleRestart(0);
        } else if (name == "factoryreset") {
            {
                std::lock_guard lock(mutex_);
                // Before FactoryDefaults(), which copies ip_ into SysIPAddress. The inner block
                // ends the lock before RenderFrames, which takes it again.
                if (!options_.factoryAddress.empty())
                    ip_ = options_.factoryAddress;
                FactoryDefaults();
            }
            // 64 is the default ImageBrightness, at which frames are encoded unscaled.
            RenderFrames(64);
            Json(res, QJsonObject {{"ok", true}});
            ScheduleRestart(0);
        } else if (name == "firmware") {
            int port = 0;
            if (!StartFirmwareMode(&port))
                return Fail(res, 500, "no TFTP receiver");
            // The answer carries the receiver's port, so the client learns where to send the
            // image.
            Json(res, QJsonObject {{"ok", true}, {"tftpPort", port}});
        } else {
            Fail(res, 404, "unknown command");
        }
    });
}

void SimCamera::InstallImageRoutes(httplib::Server& svr)
{
    svr.Get("/stream", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Require(req, res, 2))
            return;
        // Kept by the stream for its whole life. If the camera is already back online when an old
        // stream looks again, the number still tells it that its server was stopped.
        const int generation = generation_.load();
        // Each client has its own position, starting at the first frame. It sits behind a shared
        // pointer because the provider is called once per frame and can't change its own captured
        // values.
        auto next = std::make_shared<std::size_t>(0);
        res.set_chunked_content_provider(
            "multipart/x-mixed-replace; boundary=" + std::string(kcam::kStreamBoundary),
            [this, generation, next](std::size_t, httplib::DataSink& sink) {
                if (generation != generation_.load() || !online_)
                    return false;
                // The delay sets the frame rate: 5 frames a second give 200 milliseconds. Taking
                // at least 1 avoids a division by zero.
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(1000 / std::max(1, options_.framesPerSecond)));
                // Read once per frame, so that the picture and its X-Motion header agree even if
                // motion is switched meanwhile.
                const bool motion = motion_.load();
                // Holds the loop while the frame is copied from it, as RenderFrames may replace it
                // at any moment.
                const auto frames = Frames();
                const auto& loop = motion ? frames->motion : frames->still;
                if (loop.empty())
                    return false;
                // The counter goes on when the stream changes between the still and motion loops:
                // count 10 with eight frames gives frame 2 of either.
                const std::string& jpeg = loop[(*next)++ % loop.size()];
                // The whole part in one write, as a camera sends a frame.
                std::string part = "--" + std::string(kcam::kStreamBoundary) +
                    "\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                    std::to_string(jpeg.size()) + "\r\nX-Motion: " + (motion ? "1" : "0") +
                    "\r\n\r\n";
                part.reserve(part.size() + jpeg.size() + 2);
                part += jpeg;
                part += "\r\n";
                const bool sent = sink.write(part.data(), part.size());
                if (sent)
                    ++framesSent_;
                return sent;
            });
    });
}

// The datagram counterpart of Authorize, with the same levels. A request without a user name needs
// no signature and gets 3 on a camera with no administrator password, otherwise 2, which is too
// low for DatagramSetAddress.
int SimCamera::DatagramAccessLevel(const QJsonObject& request) const
{
    if (refuseLogins_)
        return 0;
    const std::string user = request["user"].toString().toStdString();
    if (user.empty()) {
        std::lock_guard lock(mutex_);
        return keys_["SysAdminPassword"].toString().isEmpty() ? 3 : 2;
    }
    const std::string nonce = request["nonce"].toString().toStdString();
    if (!NonceValid(nonce))
        return 0;
    int level = 0;
    std::string password = PasswordOf(user, &level);
    if (level == 0)
        return 0;
    std::string payload = request["payload"].toString().toStdString();
    // The signature covers the operation, the payload and this camera's MAC address, so one made
    // for another camera or another operation does not match.
    std::string expected = kcam::DatagramSignature(kcam::DigestHa1(user, password), nonce,
        request["op"].toString().toStdString(), mac_, payload);
    return expected == request["signature"].toString().toStdString() ? level : 0;
}

// Returns true once the new address is stored and a restart asked for; the servers move a little
// later. On false nothing has changed.
bool SimCamera::DatagramSetAddress(const QJsonObject& request)
{
    int level = DatagramAccessLevel(request);
    if (level < 3)
        return false;
    // The signed payload is "ip mask gateway"; the fields must be what was signed.
    const QString ip = request["ip"].toString();
    const QString mask = request["mask"].toString();
    const QString gateway = request["gateway"].toString();
    if (request["payload"].toString() != ip + " " + mask + " " + gateway)
        return false;
    // Wants four numbers of 0..255, so the short form "127.1" is refused.
    auto parts = ip.split('.');
    if (parts.size() != 4)
        return false;
    for (const auto& p : parts) {
        bool ok = false;
        int v = p.toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return false;
    }
    // Only loopback: a simulated server never binds to a real network.
    if (!ip.startsWith("127."))
        return false;
    {
        // The lock ends before ChangeAddress, which takes it again.
        std::lock_guard lock(mutex_);
        keys_["SysSubnetMask"] = mask;
        keys_["SysDefaultGateway"] = gateway;
    }
    ChangeAddress(ip.toStdString());
    return true;
}

}  // namespace camsim
