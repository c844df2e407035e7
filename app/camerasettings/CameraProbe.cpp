/*
 * Checks, before a command goes out, whether the camera or a different device answers at the
 * record's address. The row's address and MAC address are read first, then the control is pointed
 * there and probed, and only the answer Other warns the operator and returns true.
 */
#include "app/camerasettings/CameraProbe.h"

#include "app/camerasettings/ExchangeSteps.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "platform/camera/Gif89a.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::camerasettings {

Answerer WhoAnswers(kcam::Gif89a& control, const std::string& address, const std::string& mac)
{
    PrepareConnection(control, address);
    return kestrum::WhoAnswers(control, mac);
}

bool AnotherDeviceAtTheCamera(kcam::Gif89a& control, int row)
{
    std::string address;
    std::string mac;
    Step("", "camera record", [&] {
        address = CamText(row, SysIPAddress);
        mac = CamText(row, SysMACAddress);
    });
    // Stays Nobody when the probe throws, because Step swallows the exception and the command is
    // then let through.
    Answerer answerer = Answerer::Nobody;
    Step(address, "ProbeServer", [&] { answerer = WhoAnswers(control, address, mac); });
    if (answerer != Answerer::Other)
        return false;
    qCWarning(lcCameraSettings,
        "camera %s: another server answers at the camera's address; nothing is sent to it",
        address.c_str());
    MsgBox(address + "\r\n" + LangText("General", "str_Msg3"), vbOKOnly + vbCritical);
    return true;
}

}  // namespace kestrum::camerasettings
