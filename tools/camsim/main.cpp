// camsim: serves any number of simulated camera servers on loopback.
// docs/camera-protocol.md describes the command line, the protocol and the
// control interface.

#include "platform/camera/CameraProtocol.h"
#include "tools/camsim/FrameLoop.h"
#include "tools/camsim/SimCamera.h"

#include <httplib.h>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set by the signal handlers and by both ways of handling /quit; main() polls it.
std::atomic<bool> g_quit {false};

// The initial values are the defaults; Parse() overwrites only what the command line gives.
struct Options {
    int cameras = 1;
    int basePort = 0;        // 0: every port chosen free
    int searchPort = 19000;  // where the control searches unless told otherwise
    int controlPort = 0;
    std::string address = "127.0.0.1";
    bool distinctAddresses = false;
    bool sharedPorts = false;  // distinct addresses, one port pair for all
    std::string factoryAddress;
    int tftpPort = 0;
    int restartMs = 3000;
    int fps = 10;
    int width = 640;
    int height = 480;
    std::string adminUser = "Admin";
    std::string adminPassword = "secret";
    camsim::Pictures pictures = camsim::Pictures::Flat;
};

constexpr const char* kUsage =
    "usage: camsim [--cameras N] [--base-port P] [--search-port P] [--control-port P]\n"
    "              [--address 127.0.0.1] [--distinct-addresses] [--shared-ports]\n"
    "              [--factory-address 127.x.y.z] [--tftp-port P] [--restart-ms MS]\n"
    "              [--fps N] [--size WxH] [--admin USER:PASSWORD] [--pictures "
    "flat|detailed]\n"
    "       camsim --help\n";

// Exits with status 2 and never returns, so callers need no return after it.
[[noreturn]] void Usage(const QString& why = {})
{
    if (!why.isEmpty())
        std::fprintf(stderr, "camsim: %s\n", why.toLocal8Bit().constData());
    std::fputs(kUsage, stderr);
    std::exit(2);
}

bool IsLoopback(const std::string& ip)
{
    in_addr a {};
    return inet_pton(AF_INET, ip.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

std::string AddressFor(const Options& o, int i)
{
    if (!o.distinctAddresses)
        return o.address;
    in_addr a {};
    inet_pton(AF_INET, o.address.c_str(), &a);
    a.s_addr = htonl(ntohl(a.s_addr) + static_cast<uint32_t>(i));
    char buf[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

Options Parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption cameras("cameras", "", "N");
    const QCommandLineOption basePort("base-port", "", "P");
    const QCommandLineOption searchPort("search-port", "", "P");
    const QCommandLineOption controlPort("control-port", "", "P");
    const QCommandLineOption address("address", "", "IP");
    const QCommandLineOption distinctAddresses("distinct-addresses");
    const QCommandLineOption sharedPorts("shared-ports");
    const QCommandLineOption factoryAddress("factory-address", "", "IP");
    const QCommandLineOption tftpPort("tftp-port", "", "P");
    const QCommandLineOption restartMs("restart-ms", "", "MS");
    const QCommandLineOption fps("fps", "", "N");
    const QCommandLineOption size("size", "", "WxH");
    const QCommandLineOption admin("admin", "", "USER:PASSWORD");
    const QCommandLineOption pictures("pictures", "", "flat|detailed");
    const QCommandLineOption help(QStringList {"h", "help"});
    parser.addOptions({cameras, basePort, searchPort, controlPort, address, distinctAddresses,
        sharedPorts, factoryAddress, tftpPort, restartMs, fps, size, admin, pictures, help});
    // Unlike process(), parse() doesn't exit on an error or on --help, which leaves the output and
    // the exit status to the code below.
    const bool parsed = parser.parse(arguments);
    // Asked for, the usage is the answer, whatever else the line holds.
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        std::exit(0);
    }
    if (!parsed)
        Usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        Usage("unexpected " + parser.positionalArguments().front());

    Options o;
    // An option given twice counts as last given; one absent keeps its default.
    auto number = [&](const QCommandLineOption& option, int& into) {
        if (!parser.isSet(option))
            return;
        bool ok = false;
        into = parser.value(option).toInt(&ok);
        // A failed toInt() has already stored 0 in the option, but Usage() ends the process before
        // it can be used.
        if (!ok)
            Usage("--" + option.names().front() + " needs a number");
    };
    auto text = [&](const QCommandLineOption& option, std::string& into) {
        if (parser.isSet(option))
            into = parser.value(option).toStdString();
    };
    number(cameras, o.cameras);
    number(basePort, o.basePort);
    number(searchPort, o.searchPort);
    number(controlPort, o.controlPort);
    number(tftpPort, o.tftpPort);
    number(restartMs, o.restartMs);
    number(fps, o.fps);
    text(address, o.address);
    text(factoryAddress, o.factoryAddress);
    o.sharedPorts = parser.isSet(sharedPorts);
    // One port pair can serve several cameras only if each has its own address, so shared ports
    // imply distinct addresses.
    o.distinctAddresses = parser.isSet(distinctAddresses) || o.sharedPorts;
    if (parser.isSet(size)) {
        const QStringList wh = parser.value(size).split('x');
        bool okW = false, okH = false;
        // "640" or "1x2x3" doesn't split into two parts; both flags then stay false and end in the
        // usage message.
        if (wh.size() == 2) {
            o.width = wh[0].toInt(&okW);
            o.height = wh[1].toInt(&okH);
        }
        if (!okW || !okH)
            Usage("--size needs WxH");
    }
    if (parser.isSet(admin)) {
        const QString v = parser.value(admin);
        // Only the first colon separates, so a password may hold colons itself: "a:b:c" is user
        // "a" with password "b:c".
        const qsizetype colon = v.indexOf(':');
        if (colon < 0)
            Usage("--admin needs USER:PASSWORD");
        o.adminUser = v.left(colon).toStdString();
        o.adminPassword = v.mid(colon + 1).toStdString();
    }
    if (parser.isSet(pictures)) {
        const QString kind = parser.value(pictures);
        if (kind == "detailed")
            o.pictures = camsim::Pictures::Detailed;
        else if (kind != "flat")
            Usage("--pictures is flat or detailed");
    }
    // Checked once after all options are read, so defaults and given values pass the same limits.
    // 0 is allowed for the restart delay and for the TFTP port, where it means any free port.
    if (o.cameras < 1 || o.cameras > 64 || o.fps < 1 || o.fps > 60 || o.width < 16 ||
        o.height < 16 || o.width > 1920 || o.height > 1080 || o.restartMs < 0 || o.tftpPort < 0 ||
        o.tftpPort > 65535)
        Usage();
    // The factory address needs the same check as the main one, since a factory reset moves a
    // server there.
    if (!IsLoopback(o.address) || (!o.factoryAddress.empty() && !IsLoopback(o.factoryAddress))) {
        std::fprintf(stderr, "camsim: serves on loopback only\n");
        std::exit(2);
    }
    return o;
}

// Answers the LAN search and the MAC-addressed commands for every camera.
class SearchResponder {
public:
    // Either the port is bound and the thread runs when this returns, or the process exits with
    // status 1; there is no half-open state to test for.
    SearchResponder(std::vector<std::unique_ptr<camsim::SimCamera>>& cameras, int port)
        : cameras_(cameras)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        // SO_REUSEADDR has to be set before bind() to count for it.
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        sa.sin_addr.s_addr = htonl(INADDR_ANY);  // broadcasts arrive only on a wildcard socket
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            std::perror("camsim: search port");
            std::exit(1);
        }
        socklen_t len = sizeof sa;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
        // Read back from the socket, as port 0 lets the kernel choose.
        port_ = ntohs(sa.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~SearchResponder()
    {
        // Flag, join, close, in this order: the thread uses the socket until it has seen the flag,
        // which takes up to one poll timeout when idle. The join needs no test because a finished
        // constructor has always started the thread.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int Port() const { return port_; }

private:
    // Sends one object as one datagram of compact JSON, back to the address and port the request
    // came from.
    void Reply(const sockaddr_in& to, const QJsonObject& o)
    {
        auto bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
        ::sendto(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), 0,
            reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // The text must match exactly, letter case included. Null when no camera has this MAC.
    camsim::SimCamera* ByMac(const QString& mac)
    {
        for (auto& c : cameras_)
            if (QString::fromStdString(c->Mac()) == mac)
                return c.get();
        return nullptr;
    }
    // Handles one datagram at a time. A search goes to all online cameras; the other commands go
    // to the one camera named by "mac". Whatever can't be understood is dropped without an answer.
    void Run()
    {
        std::vector<char> buf(kcam::kMaxDatagramBytes);
        while (!stop_) {
            pollfd pfd {fd_, POLLIN, 0};
            if (::poll(&pfd, 1, 100) <= 0)
                continue;
            sockaddr_in from {};
            socklen_t len = sizeof from;
            ssize_t n = ::recvfrom(
                fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n <= 0 || (ntohl(from.sin_addr.s_addr) >> 24) != 127)
                continue;
            // Broken JSON gives a null document, which fails the object test just as an array
            // does.
            auto doc = QJsonDocument::fromJson(QByteArray(buf.data(), static_cast<qsizetype>(n)));
            if (!doc.isObject())
                continue;
            const QJsonObject req = doc.object();
            const QString op = req["op"].toString();
            // Returned as it came, so that the sender can tell which request an answer belongs to.
            const QJsonValue id = req["id"];
            if (op == "search") {
                // Each online camera answers with a datagram of its own: with four cameras and one
                // offline, the sender gets three.
                for (auto& c : cameras_) {
                    if (!c->Online())
                        continue;
                    QJsonObject info = c->Info();
                    info["op"] = "found";
                    info["id"] = id;
                    Reply(from, info);
                }
                continue;
            }
            camsim::SimCamera* cam = ByMac(req["mac"].toString());
            if (!cam || !cam->Online())
                continue;  // a server that isn't there says nothing
            QJsonObject answer {{"op", op}, {"id", id}, {"mac", req["mac"]}};
            if (op == "challenge") {
                answer["nonce"] = QString::fromStdString(cam->DatagramNonce());
            } else if (op == "access") {
                answer["level"] = cam->DatagramAccessLevel(req);
            } else if (op == "setip") {
                answer["ok"] = cam->DatagramSetAddress(req);
            } else {
                // An unknown command gets no answer at all, not an error.
                continue;
            }
            Reply(from, answer);
        }
    }
    std::vector<std::unique_ptr<camsim::SimCamera>>& cameras_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ {false};
    std::thread thread_;
};

// Sets up the control interface: GET /cameras lists the states, POST /cameras/N/COMMAND acts on
// one camera, POST /quit ends the program. A POST comes in by one of two ways, the normal routes
// or the pre-routing handler, and both call the same command function. The handlers hold a
// reference to cams, so the vector must outlive the server.
void InstallControl(httplib::Server& svr, std::vector<std::unique_ptr<camsim::SimCamera>>& cams)
{
    auto json = [](httplib::Response& res, const QJsonValue& v) {
        // QJsonDocument can't be made from a plain QJsonValue, so arrays and objects are told
        // apart here.
        QJsonDocument d = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
        res.set_content(d.toJson(QJsonDocument::Compact).toStdString(), "application/json");
    };
    svr.Get("/cameras", [&cams, json](const httplib::Request&, httplib::Response& res) {
        QJsonArray a;
        for (auto& c : cams)
            a.append(c->State());
        json(res, a);
    });
    auto command = [&cams, json](const std::string& index, const std::string& what,
                       const httplib::Request& req, httplib::Response& res) {
        // The path pattern lets only digits through. A number too large becomes ULONG_MAX, which
        // the range check answers with 404.
        std::size_t i = std::strtoul(index.c_str(), nullptr, 10);
        if (i >= cams.size()) {
            res.status = 404;
            return;
        }
        auto& c = *cams[i];
        // For "refuse" and "motion" only on=0 switches off; a missing parameter reads as an empty
        // string and so switches on.
        if (what == "offline")
            c.SetOnline(false);
        else if (what == "online")
            c.SetOnline(true);
        else if (what == "refuse")
            c.SetRefuseLogins(req.get_param_value("on") != "0");
        else if (what == "motion")
            c.SetMotion(req.get_param_value("on") != "0");
        else if (what == "restart")
            c.Restart();
        else if (what == "address") {
            // A missing or unsuitable address is refused with 400 before the camera is touched.
            std::string ip = req.get_param_value("ip");
            if (!IsLoopback(ip)) {
                res.status = 400;
                return;
            }
            c.ChangeAddress(ip);
        } else {
            res.status = 404;
            return;
        }
        // The state is read after the command, so the answer isn't the state from before it.
        json(res, c.State());
    };
    // Shared by the route and by the regex in the pre-routing handler, so both accept the same
    // paths. "/cameras/2/motion" gives "2" and "motion". Being static, it can be used in the
    // lambdas without a capture.
    static constexpr const char* kCommand = R"(/cameras/(\d+)/(\w+))";
    svr.Post(kCommand, [command](const httplib::Request& req, httplib::Response& res) {
        command(req.matches[1].str(), req.matches[2].str(), req, res);
    });
    // A POST without a body (curl -X POST) carries no Content-Length, which
    // the HTTP server refuses before routing: such commands are taken here.
    svr.set_pre_routing_handler([command](const httplib::Request& req, httplib::Response& res) {
        // Built once, on the first call, since this handler runs for every request.
        static const std::regex pattern(kCommand);
        std::smatch m;
        // GET requests and POSTs that announce a body go on to the normal routes.
        if (req.method != "POST" || req.has_header("Content-Length") ||
            req.has_header("Transfer-Encoding"))
            return httplib::Server::HandlerResponse::Unhandled;
        // Routing hasn't run yet, so req.matches isn't filled and the path is matched here. The
        // query isn't part of req.path; its parameters are still read from req.
        if (std::regex_match(req.path, m, pattern))
            command(m[1].str(), m[2].str(), req, res);
        else if (req.path == "/quit") {
            g_quit = true;
            res.set_content("{}", "application/json");
        } else
            res.status = 404;
        // Handled ends the request here, which is why an unknown path had to get its 404 above.
        return httplib::Server::HandlerResponse::Handled;
    });
    // The same as the branch above, for a POST that does announce a body.
    svr.Post("/quit", [](const httplib::Request&, httplib::Response& res) {
        g_quit = true;
        res.set_content("{}", "application/json");
    });
}

}  // namespace

// Renders the pictures, starts the cameras, then opens the search port and the control port, and
// prints "ready" only when all of that is done. It then waits for g_quit. The exit status is 2 for
// a bad command line, 1 for a port that can't be bound and 0 after a normal end.
int main(int argc, char** argv)
{
    // Lets Qt start without a display. It must come before the application object, which reads the
    // variable; a value already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);  // fonts for the rendered frames
    Options o = Parse(QCoreApplication::arguments());
    // The handlers only set the atomic flag, as little else is allowed inside a signal handler.
    std::signal(SIGINT, [](int) { g_quit = true; });
    std::signal(SIGTERM, [](int) { g_quit = true; });
    // Writing to a connection the client has closed would otherwise kill the process; now the
    // write just fails.
    std::signal(SIGPIPE, SIG_IGN);

    // Rendered once, outside the loop below, so that another attempt at the ports reuses the
    // pictures.
    std::vector<std::shared_ptr<const camsim::FrameLoop>> frames;
    for (int i = 0; i < o.cameras; ++i)
        frames.push_back(std::make_shared<camsim::FrameLoop>(
            camsim::RenderFrameLoop(i + 1, o.width, o.height, 8, 64, o.pictures)));
    // With shared ports the first camera picks a free pair; when another
    // address has one of them taken, every camera tries again on a new pair.
    std::vector<std::unique_ptr<camsim::SimCamera>> cameras;
    // Only a shared pair chosen by the system is worth another try: a given base port would lead
    // to the same ports again.
    const int tries = o.sharedPorts && o.basePort == 0 ? 20 : 1;
    for (int attempt = 0; attempt < tries && cameras.empty(); ++attempt) {
        // A base port of 8000 gives every camera 8000 and 8001. Without one both stay 0, and the
        // first camera chooses.
        int sharedWeb = o.basePort, sharedImage = o.basePort ? o.basePort + 1 : 0;
        std::vector<std::unique_ptr<camsim::SimCamera>> made;
        for (int i = 0; i < o.cameras; ++i) {
            camsim::SimCameraOptions co;
            co.index = i;
            co.address = AddressFor(o, i);
            // Without sharing each camera takes two ports in a row: from 8000, camera 3 gets 8006
            // for web and 8007 for images. With no base port, 0 asks for free ones.
            co.webPort = o.sharedPorts ? sharedWeb : (o.basePort ? o.basePort + 2 * i : 0);
            co.imagePort = o.sharedPorts ? sharedImage : (o.basePort ? o.basePort + 2 * i + 1 : 0);
            co.restartMs = o.restartMs;
            co.adminUser = o.adminUser;
            co.adminPassword = o.adminPassword;
            co.factoryAddress = o.factoryAddress;
            co.tftpPort = o.tftpPort;
            co.framesPerSecond = o.fps;
            co.pictures = o.pictures;
            made.push_back(
                std::make_unique<camsim::SimCamera>(co, frames[static_cast<std::size_t>(i)]));
            // One failure gives up the whole attempt. The vector is left empty, which makes the
            // loop go round again or, after the last try, leads to the error below.
            if (!made.back()->Start()) {
                made.clear();
                break;
            }
            // From here on the ports the first camera really got are the fixed choice for the
            // others, which bind them on their own addresses.
            if (o.sharedPorts && i == 0) {
                const QJsonObject info = made.back()->Info();
                sharedWeb = info["webPort"].toInt();
                sharedImage = info["imagePort"].toInt();
            }
        }
        cameras = std::move(made);
    }
    if (cameras.empty()) {
        std::fprintf(stderr, "camsim: the cameras can't bind their ports\n");
        return 1;
    }
    // Prints the ports from Info() instead of the requested ones, which may have been 0.
    for (int i = 0; i < o.cameras; ++i) {
        QJsonObject info = cameras[static_cast<std::size_t>(i)]->Info();
        std::printf("camera %d %s web %d image %d mac %s\n", i,
            info["ip"].toString().toStdString().c_str(), info["webPort"].toInt(),
            info["imagePort"].toInt(), cameras[static_cast<std::size_t>(i)]->Mac().c_str());
    }
    // Made after the cameras have started, because its thread begins to use the vector at once.
    SearchResponder search(cameras, o.searchPort);
    std::printf("search %d\n", search.Port());

    httplib::Server control;
    InstallControl(control, cameras);
    int controlPort = o.controlPort;
    // Binding is kept apart from listening so that the port number, or the failure, is known
    // before the thread starts.
    if (controlPort == 0)
        controlPort = control.bind_to_any_port("127.0.0.1");
    else if (!control.bind_to_port("127.0.0.1", controlPort))
        controlPort = -1;
    if (controlPort <= 0) {
        std::fprintf(stderr, "camsim: can't bind the control port\n");
        return 1;
    }
    // listen_after_bind() blocks until stop() is called, so it needs its own thread.
    std::thread controlThread([&control] { control.listen_after_bind(); });
    // Waits for the server to run so that "ready" isn't printed too early. It gives up after 2000
    // sleeps of 1 ms, about two seconds, and carries on.
    for (int i = 0; i < 2000 && !control.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::printf("control %d\nready\n", controlPort);
    // Output to a pipe is held in a buffer; without the flush a program waiting for "ready"
    // wouldn't see it during the loop below.
    std::fflush(stdout);

    // Nothing wakes this loop, so a request to quit is noticed within about 100 ms.
    while (!g_quit)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Makes listen_after_bind() return; without it the join would never end.
    control.stop();
    controlThread.join();
    for (auto& c : cameras)
        c.reset();
    return 0;
}
