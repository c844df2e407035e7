#pragma once
// What the camera, TFTP and program code take as fixed about the network of
// the camera servers. The real-world values are the defaults; the section
// [Network] of the program settings file kestrum.ini may change them, so that
// tests and the demo point the program at camsim on loopback.
//
//   [Network]
//       CameraWebPort = n80
//       CameraImagePort = n8481
//       FactoryAddress = s"192.168.0.20"
//       TFTPPort = n69
//       SearchPort = n19000

#include <string>

namespace knet {

struct NetworkSettings {
    // The web and image port of a server whose address names no port.
    int cameraWebPort = 80;
    int cameraImagePort = 8481;
    // Where a server answers after a factory reset.
    std::string factoryAddress = "192.168.0.20";
    // Where a server's firmware receiver listens.
    int tftpPort = 69;
    // Where the servers hear the LAN search and the commands sent by MAC address.
    int searchPort = 19000;
};

// The values in force (process-wide; any thread).
NetworkSettings Settings();
void SetSettings(const NetworkSettings& settings);

// The values of the file; an entry that is missing or unusable (a port
// outside 1..65535, an address that is not four dotted numbers up to 255)
// keeps its default, and an unusable one is logged. A missing file gives the
// defaults.
NetworkSettings ReadSettings(const std::string& kestrumIniPath);

// Four decimal numbers from 0 to 255 joined by ".".
bool IsDottedAddress(const std::string& text);

}  // namespace knet
