/*
 * Runs the camera simulator as a child process for the length of a test and sends it commands. The
 * constructor starts the program and reads its output line by line, collecting the cameras and the
 * control port, until it reports ready. It does not throw on failure but leaves a text in error_,
 * so a caller has to check before use. Control() depends on the port learned there, and the
 * destructor ends the process.
 */
#include "tests/app/cameraview/CamsimProcess.h"

#include "tests/app/cameraview/BinDir.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace kestrum::testing {

CamsimProcess::CamsimProcess(int cameras, const QStringList& extraArgs, QString program)
{
    if (program.isEmpty()) {
        program = QString::fromStdString(BinDir()) + "/camsim";
    }
    QStringList args{"--cameras", QString::number(cameras), "--address", "127.0.0.1"};
    args += extraArgs;
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, args);
    if (!process_.waitForStarted(5000)) {
        error_ = "camsim did not start: " + process_.errorString().toStdString();
        return;
    }
    // One limit of 15 seconds covers the whole startup; each wait gets just the time that remains.
    const QDeadlineTimer deadline(15000);
    while (!ready_ && !deadline.hasExpired()) {
        if (!process_.canReadLine() && !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // A failed wait means either that the process ended, and no more lines can come, or
            // that time ran out, which the loop condition detects.
            if (process_.state() != QProcess::Running)
                break;
            continue;
        }
        while (process_.canReadLine()) {
            const std::string line = process_.readLine().trimmed().toStdString();
            std::istringstream in(line);
            std::string word;
            in >> word;
            if (word == "camera") {
                SimServer s;
                int index = 0;
                std::string web, image, mac;
                in >> index >> s.ip >> web >> s.webPort >> image >> s.imagePort >> mac >> s.mac;
                // Cameras are accepted in the order 0, 1, 2 only, so that servers_[i] is camera i.
                // A repeated or skipped number is dropped.
                if (index >= 0 && static_cast<std::size_t>(index) == servers_.size())
                    servers_.push_back(s);
            } else if (word == "control") {
                in >> controlPort_;
            } else if (word == "ready") {
                ready_ = true;
            }
        }
    }
    if (!ready_)
        error_ = "camsim did not report ready";
}

CamsimProcess::~CamsimProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // The process gets three seconds to end by itself before it is killed.
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool CamsimProcess::Control(const std::string& path)
{
    // Without a "control" line from the simulator there is no port to connect to.
    if (controlPort_ <= 0)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Limits each send and receive to five seconds, so a simulator that hangs cannot block the
    // test for good.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(controlPort_));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
                                    "Connection: close\r\n\r\n";
        // A request that was sent only in part counts as failed and is not continued.
        if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[64] = {};
            const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
            // "HTTP/1.1 200" has 12 characters, so a reply must be longer than that. Any status
            // from 200 to 299 matches the prefix; the rest of the reply is not read.
            ok = n > 12 && std::string(buffer, static_cast<std::size_t>(n)).rfind("HTTP/1.1 2", 0) == 0;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace kestrum::testing
