// A firmware upload as the property dialog sends one: the server is put into
// firmware mode through the camera control, and the TFTP control, left at its
// default port (TFTPPort of kestrum.ini, here the port camsim's firmware
// receiver got), sends the image to that receiver.

#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/network/NetworkSettings.h"
#include "platform/tftp/TFTP.h"
#include "tests/support/Camsim.h"
#include "tests/platform/camera/TestApp.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(FirmwareUpload, FinishesOnTheConfiguredPortOfCamsim)
{
    camtest::EnsureApp();
    camtest::CamsimProcess sim(1);
    kcam::Gif89aControl widget;
    kcam::Gif89a cam(&widget);
    cam.ServerAddress(sim.Camera(0).Address());
    cam.LoginUserName("Admin");
    cam.LoginPlainPassword("secret");
    ASSERT_EQ(cam.StartFirmwareUpdate(), -1);
    const int tftpPort = widget.FirmwareTftpPort();
    ASSERT_GT(tftpPort, 0);
    knet::NetworkSettings settings;
    settings.tftpPort = tftpPort;
    knet::SetSettings(settings);

    QTemporaryDir dir;
    const QString image = dir.filePath("kc1000.bin");
    QFile out(image);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("KCAMFW 5.01\n");
    out.write(QByteArray(100000, 'x'));
    out.close();

    kestrum::tftp::TFTP tftp;
    EXPECT_EQ(tftp.TFTPPort(), tftpPort);
    tftp.setTFTPServer(sim.Camera(0).Address());  // the web port is not the TFTP port
    tftp.setLocalFile(image.toStdString());
    tftp.setRemoteFile("");
    int ends = 0, errors = 0;
    QEventLoop loop;
    QObject::connect(&tftp, &kestrum::tftp::TFTP::EndTransfer, [&] {
        ++ends;
        loop.quit();
    });
    QObject::connect(&tftp, &kestrum::tftp::TFTP::Error, [&](int, const QString&) {
        ++errors;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    tftp.setAction(kestrum::tftp::TFTP::tftpPutFile);
    loop.exec();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(errors, 0);
    ASSERT_TRUE(sim.WaitRestarts(0, 1));
    EXPECT_EQ(sim.State(0)["fw"].toString(), "5.01");
    knet::SetSettings({});
}

}  // namespace
