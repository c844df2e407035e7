/*
 * Routes every access to the camera controls through one installed, unowned provider and turns a
 * missing provider or a bad index into a run-time error. The probe and the connection setup work
 * on whichever control the caller passes in.
 */
#include "app/program/Cameras.h"

#include "app/program/CamAccess.h"
#include "app/program/CamRecord.h"
#include "app/program/RunError.h"

namespace kestrum {

namespace {

// Not owned, so whoever installs controls must put the previous ones back before destroying them.
ICameraControls* installed = nullptr;

ICameraControls& Controls()
{
    if (!installed)
        throw RunError(kErrObjectNotSet, "Object variable or With block variable not set");
    return *installed;
}

}  // namespace

ICameraControls* SetCameraControls(ICameraControls* controls)
{
    ICameraControls* previous = installed;
    installed = controls;
    return previous;
}

kcam::Gif89a& cam(int k)
{
    // Tested before the provider is looked up, so a bad index gives error 9 even with no controls
    // installed.
    if (k < 0 || k >= kMaxCameras)
        throw RunError(kErrSubscript, "Subscript out of range");
    return Controls().cam(k);
}

kcam::Gif89a& camTemp()
{
    return Controls().camTemp();
}

kcam::Gif89a& CamOfRow(int row)
{
    return cam(CtrlOfRow(row));
}

bool KnowsItsMac(const std::string& mac)
{
    return !mac.empty() && mac != placeholder::kMac;
}

Answerer WhoAnswers(kcam::Gif89a& control, const std::string& mac)
{
    // The probe must come first, since the Info members read below describe the server that
    // answered it; -1 means one did.
    if (control.ProbeServer() != -1)
        return Answerer::Nobody;
    if (!KnowsItsMac(mac))
        return Answerer::Unknown;
    control.InfoIndex(-1);  // the server that answered the probe
    return control.InfoMACAddress() == mac ? Answerer::Camera : Answerer::Other;
}

void PrepareConnection(kcam::Gif89a& control, const std::string& address)
{
    control.UseProxy(ProxyFlag);
    control.ProxyServer(ProxyHost);
    control.ProxyServerPort(ProxyPort);
    control.ServerAddress(address);
    // ProxyFlag is shared, so the value read back here is what the next connection on any control
    // starts from.
    ProxyFlag = control.UseProxy();
}

}  // namespace kestrum
