#pragma once
// The camera controls as every subsystem reaches them, through the typed
// wrapper of the camera control:
//   cam(k)        element k (0..15) of the camera view's control array, the
//                 live control of the camera whose record's CtrlIndex is k;
//   CamOfRow(row) cam(CtrlIndex) of camera-table row `row`;
//   camTemp()     the main window's hidden scratch control.
// The top floor installs the real controls; tests install
// FakeCameraControls (tests/support/FakeGif89a.h).

#include <string>

#include "platform/camera/Gif89a.h"

namespace kestrum {

class ICameraControls {
public:
    virtual ~ICameraControls() = default;
    // The first use may load the camera view.
    virtual kcam::Gif89a& cam(int k) = 0;
    virtual kcam::Gif89a& camTemp() = 0;
};

// Installs controls (not owned; nullptr: none) and returns the previous ones.
ICameraControls* SetCameraControls(ICameraControls* controls);

// Throw the run-time error 91 when no controls are installed and 9 for an
// index outside 0..15.
kcam::Gif89a& cam(int k);
kcam::Gif89a& camTemp();
kcam::Gif89a& CamOfRow(int row);

// The connection prelude: the proxy options (ProxyFlag, ProxyHost,
// ProxyPort) and the address go to the control, and the control's proxy
// switch is read back into ProxyFlag.
void PrepareConnection(kcam::Gif89a& control, const std::string& address);

// Whether a record's MAC address is one learnt from its server (not empty,
// not the placeholder a record holds before).
bool KnowsItsMac(const std::string& mac);

// Who answers the probe of `control` at the address it was given: nobody,
// the camera whose record holds `mac`, another device that took the
// address (a different MAC), or, while the record has learnt no MAC to tell
// it by, an unknown server (the caller decides as it did before it could
// tell). After an answer the control's Info members describe the server
// that answered.
enum class Answerer { Nobody, Camera, Other, Unknown };
Answerer WhoAnswers(kcam::Gif89a& control, const std::string& mac);

}  // namespace kestrum
