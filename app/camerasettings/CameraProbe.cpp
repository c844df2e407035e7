#include "app/camerasettings/CameraProbe.h"

#include "app/program/Cameras.h"
#include "platform/camera/Gif89a.h"

namespace kestrum::camerasettings {

Answerer WhoAnswers(kcam::Gif89a& control, const std::string& address, const std::string& mac)
{
    PrepareConnection(control, address);
    if (control.ProbeServer() != -1)
        return Answerer::Nobody;
    if (mac.empty() || mac == "0.0.0.0.0.0")
        return Answerer::Unknown;
    control.InfoIndex(-1);  // the server that answered the probe
    return control.InfoMACAddress() == mac ? Answerer::Camera : Answerer::Other;
}

}  // namespace kestrum::camerasettings
