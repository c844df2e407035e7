/*
 * Runs the camsim program as a child process for the lifetime of one object and talks to it over
 * HTTP. The constructor blocks while it reads the program's output line by line, collecting
 * cameras and ports until the line "ready"; it throws if that line does not come. Status queries
 * and commands then go to the control port, each over a connection of its own. The destructor ends
 * the process and, if the shared ports were made the default, resets the network settings. Two
 * free helpers supply a closed port and the brightness of a picture.
 */
#pragma once
// Starts camsim on free loopback ports for one test and ends it whatever
// happens; tells the ports it printed and drives its control interface.

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <httplib.h>

#include "platform/network/NetworkSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace camtest {

// The constructor of CamsimProcess fills this by position, so exchanging members of the same type,
// such as the two ports, would still compile and mix up their values.
struct CamsimCamera {
    std::string ip;
    int webPort = 0;
    int imagePort = 0;
    std::string mac;
    std::string Address() const { return ip + ":" + std::to_string(webPort); }
};

class CamsimProcess {
public:
    explicit CamsimProcess(int cameras, QStringList extra = {})
    {
        const QByteArray bin = qgetenv("KESTRUM_BIN_DIR");
        // A search port of its own: tests running side by side must not answer each other.
        QStringList args {"--cameras", QString::number(cameras), "--restart-ms", "300", "--fps",
            "20", "--search-port", "0"};
        // Extra arguments come after the defaults, so a test can repeat an option with another
        // value, as one does with --fps 1.
        args += extra;
        proc_.setProgram(QString::fromUtf8(bin) + "/camsim");
        proc_.setArguments(args);
        // The loop below reads standard output; with separate channels, text on standard error
        // cannot get between the lines it parses.
        proc_.setProcessChannelMode(QProcess::SeparateChannels);
        proc_.start();
        if (!proc_.waitForStarted(10000))
            throw std::runtime_error("camsim did not start");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // Lines already buffered are checked first, because waitForReadyRead waits for new
            // data and would time out on them. A timeout alone is no failure: the loop goes on
            // until the deadline unless the process has ended.
            if (!proc_.canReadLine() && !proc_.waitForReadyRead(200)) {
                if (proc_.state() != QProcess::Running)
                    break;
                continue;
            }
            while (proc_.canReadLine()) {
                // readLine keeps the line end; without trimmed the last word would carry it and
                // "ready" would not match.
                const QStringList f = QString::fromUtf8(proc_.readLine()).trimmed().split(' ');
                if (f.size() >= 8 && f[0] == "camera" && f[3] == "web") {
                    cameras_.push_back(
                        {f[2].toStdString(), f[4].toInt(), f[6].toInt(), f[8].toStdString()});
                } else if (f.size() == 2 && f[0] == "search") {
                    searchPort_ = f[1].toInt();
                } else if (f.size() == 2 && f[0] == "control") {
                    controlPort_ = f[1].toInt();
                } else if (f.size() == 1 && f[0] == "ready") {
                    // Reading stops here, so camera and port lines count only if they are printed
                    // before "ready".
                    return;
                }
            }
        }
        // A constructor that throws does not get its destructor run, so the process is ended here.
        Kill();
        throw std::runtime_error("camsim did not get ready");
    }
    ~CamsimProcess()
    {
        Kill();
        // This sets default-constructed settings, not the ones that were in force before
        // UseSharedPortsAsDefault; other changes to the settings are dropped with it.
        if (restoreDefaults_)
            knet::SetSettings({});
    }
    CamsimProcess(const CamsimProcess&) = delete;
    CamsimProcess& operator=(const CamsimProcess&) = delete;

    // at() throws for an index past the end, and a negative index turns into a huge one by the
    // cast and throws as well.
    const CamsimCamera& Camera(int i) const { return cameras_.at(static_cast<std::size_t>(i)); }
    // For a camsim started with --shared-ports: the port pair becomes the
    // control's default (as kestrum.ini would make it), so that a bare
    // address ("127.0.2.3") reaches a server. Undone when camsim ends.
    void UseSharedPortsAsDefault()
    {
        // Starting from a copy of the current settings leaves all but the two ports as they were.
        knet::NetworkSettings s = knet::Settings();
        s.cameraWebPort = Camera(0).webPort;
        s.cameraImagePort = Camera(0).imagePort;
        knet::SetSettings(s);
        restoreDefaults_ = true;
    }
    int Count() const { return static_cast<int>(cameras_.size()); }
    int SearchPort() const { return searchPort_; }
    int ControlPort() const { return controlPort_; }

    QJsonObject State(int i)
    {
        httplib::Client c("127.0.0.1", controlPort_);
        auto r = c.Get("/cameras");
        if (!r || r->status != 200)
            throw std::runtime_error("camsim control does not answer");
        // An index out of range gives an empty object rather than an error, and its numbers read
        // as 0 and its flags as false.
        return QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).array().at(i).toObject();
    }
    void Command(int i, const std::string& what)
    {
        httplib::Client c("127.0.0.1", controlPort_);
        // The text goes into the path as it is, so it may carry a query: "refuse?on=1" for camera
        // 0 posts to /cameras/0/refuse?on=1.
        auto r = c.Post(("/cameras/" + std::to_string(i) + "/" + what).c_str(), "", "text/plain");
        if (!r || r->status != 200)
            throw std::runtime_error("camsim control refused " + what);
    }
    // Waits until camera i has restarted `count` times in all.
    bool WaitRestarts(int i, int count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            QJsonObject s = State(i);
            // The count runs from the start of camsim, so a test waits for 1 after its first
            // restart and 2 after its second. The online flag is needed too, so that the next call
            // finds a server that answers.
            if (s["restarts"].toInt() >= count && s["online"].toBool())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    void Kill()
    {
        if (proc_.state() == QProcess::NotRunning)
            return;
        proc_.terminate();
        // The process gets five seconds to end by itself before it is killed; the second wait
        // collects the killed process.
        if (!proc_.waitForFinished(5000)) {
            proc_.kill();
            proc_.waitForFinished(2000);
        }
    }
    QProcess proc_;
    std::vector<CamsimCamera> cameras_;
    int searchPort_ = 0;
    int controlPort_ = 0;
    bool restoreDefaults_ = false;
};

// A loopback port that nothing listens on (bound, then released); a TCP
// port, or a UDP one with SOCK_DGRAM.
inline int ClosedPort(int type = SOCK_STREAM)
{
    int fd = ::socket(AF_INET, type, 0);
    // The zeroed address leaves the port at 0, which makes bind choose a free one; getsockname
    // then writes the chosen port back into sa.
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

// The mean brightness (0..255) of a picture.
inline int MeanBrightness(const QImage& picture)
{
    // Grayscale8 has one byte per pixel, so x indexes the scan line directly.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    long long sum = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            sum += grey.constScanLine(y)[x];
    // A null picture has no pixels; the divisor of at least 1 makes its brightness 0.
    return static_cast<int>(sum / std::max(1, grey.width() * grey.height()));
}

}  // namespace camtest
