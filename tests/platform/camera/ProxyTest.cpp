// The camera control honours an HTTP proxy for every request and for the
// live picture: run through tinyproxy on loopback.

#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "tests/platform/camera/CamsimProcess.h"
#include "tests/platform/camera/TestApp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// tinyproxy in the foreground on a free loopback port, for loopback clients only.
class Tinyproxy {
public:
    Tinyproxy()
    {
        port_ = camtest::ClosedPort();
        QFile conf(dir_.filePath("tinyproxy.conf"));
        if (!conf.open(QIODevice::WriteOnly))
            throw std::runtime_error("no proxy configuration");
        conf.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\n"
                                  "MaxClients 20\nLogLevel Info\n")
                       .arg(port_)
                       .toUtf8());
        conf.close();
        proc_.setStandardOutputFile(QProcess::nullDevice());
        proc_.setStandardErrorFile(QProcess::nullDevice());
        proc_.start("tinyproxy", {"-d", "-c", conf.fileName()});
        if (!proc_.waitForStarted(5000))
            throw std::runtime_error("tinyproxy did not start");
        // Ready once it accepts connections.
        camtest::WaitFor([this] { return Accepts() || proc_.state() != QProcess::Running; }, 5000);
    }
    ~Tinyproxy()
    {
        proc_.terminate();
        if (!proc_.waitForFinished(3000))
            proc_.kill();
        proc_.waitForFinished(2000);
    }
    Tinyproxy(const Tinyproxy&) = delete;
    Tinyproxy& operator=(const Tinyproxy&) = delete;
    int Port() const { return port_; }

private:
    bool Accepts() const
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port_));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        ::close(fd);
        return ok;
    }
    QTemporaryDir dir_;
    QProcess proc_;
    int port_ = 0;
};

TEST(Gif89aProxy, RequestsAndPictureGoThroughTheProxy)
{
    camtest::CamsimProcess sim(1);
    Tinyproxy proxy;
    camtest::EnsureApp();
    kcam::Gif89aControl widget;
    widget.resize(160, 120);
    kcam::Gif89a cam(&widget);
    cam.UseProxy(1);
    cam.ProxyServer("127.0.0.1");
    cam.ProxyServerPort(camtest::ClosedPort());
    cam.ServerAddress(sim.Camera(0).Address());
    EXPECT_EQ(cam.UseProxy(), 1);     // as put: the program keeps it as its 0/1 option
    EXPECT_EQ(cam.ProbeServer(), 0);  // the proxy is not there: nothing goes direct

    cam.ProxyServerPort(proxy.Port());
    ASSERT_EQ(cam.ProbeServer(), -1);
    cam.LoginUserName("Admin");
    cam.LoginPlainPassword("secret");
    ASSERT_EQ(cam.GetConfig(), -1);
    cam.Play();
    EXPECT_GT(cam.DataRate(), 0.0);
    EXPECT_TRUE(camtest::WaitFor([&] { return widget.PicturesShown() > 0; }, 5000));
    cam.Stop();
    cam.UseProxy(0);
    cam.ProxyServerPort(camtest::ClosedPort());
    EXPECT_EQ(cam.ProbeServer(), -1);  // direct again
}

}  // namespace
