// The network defaults of the stand-ins, read from kestrum.ini.

#include "platform/network/NetworkSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

// The text of one ini file and the five settings expected from it; entries the file lacks or gets
// wrong appear here with their defaults.
struct Case {
    const char* what;
    const char* file;  // nullptr: no file
    int web, image, tftp;
    const char* factory;
    int search;
};

// Values carry a type letter, n for a number and s for quoted text, so TFTPPort = s"69" is not
// taken as a port. Ports 0, 65536 and 70000 are out of range, and 256 is too large for an address
// part. Each entry falls back to its default on its own, as "some entries" shows.
TEST(NetworkSettings, ReadFromKestrumIni)
{
    const Case cases[] = {
        {"no file", nullptr, 80, 8481, 69, "192.168.0.20", 19000},
        {"no section", "[General]\r\n\tPasswordKey = s\"7e41\"\r\n", 80, 8481, 69, "192.168.0.20",
            19000},
        {"every entry",
            "[General]\r\n\tPasswordKey = s\"7e41\"\r\n[Network]\r\n\tCameraWebPort = n18080\r\n"
            "\tCameraImagePort = n18081\r\n\tFactoryAddress = s\"127.0.0.20\"\r\n"
            "\tTFTPPort = n16969\r\n\tSearchPort = n19019\r\n",
            18080, 18081, 16969, "127.0.0.20", 19019},
        {"some entries", "[Network]\n\tTFTPPort = n1069\n", 80, 8481, 1069, "192.168.0.20", 19000},
        {"unusable entries keep their defaults",
            "[Network]\r\n\tCameraWebPort = n0\r\n\tCameraImagePort = n65536\r\n"
            "\tFactoryAddress = s\"127.0.0.256\"\r\n\tTFTPPort = s\"69\"\r\n\tSearchPort = "
            "n70000\r\n",
            80, 8481, 69, "192.168.0.20", 19000},
        {"a host name is no factory address", "[Network]\r\n\tFactoryAddress = s\"camera\"\r\n", 80,
            8481, 69, "192.168.0.20", 19000},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name per case keeps one case's file from being read by another, and a case without
        // a file finds none.
        const std::string path = dir.filePath(QString("kestrum%1.ini").arg(n++)).toStdString();
        if (c.file)
            std::ofstream(path, std::ios::binary) << c.file;
        const knet::NetworkSettings s = knet::ReadSettings(path);
        EXPECT_EQ(s.cameraWebPort, c.web);
        EXPECT_EQ(s.cameraImagePort, c.image);
        EXPECT_EQ(s.tftpPort, c.tftp);
        EXPECT_EQ(s.factoryAddress, c.factory);
        EXPECT_EQ(s.searchPort, c.search);
    }
}

// Four decimal parts of 0 to 255 are needed, with nothing around them. "1..2.3" has four parts,
// but one is empty; a trailing blank or a minus sign is refused too.
TEST(NetworkSettings, DottedAddress)
{
    for (const char* good : {"0.0.0.0", "192.168.0.20", "127.0.0.1", "255.255.255.255"})
        EXPECT_TRUE(knet::IsDottedAddress(good)) << good;
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1..2.3", "a.b.c.d", "1.2.3.4 ",
             "1.2.3.1000", "-1.2.3.4"})
        EXPECT_FALSE(knet::IsDottedAddress(bad)) << bad;
}

}  // namespace
