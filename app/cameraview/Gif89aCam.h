/*
 * Adapts the typed control wrapper to the CamControl interface, so that view logic can drive a
 * camera without knowing the wrapper. Calls pass straight through to cam_, with no caching,
 * checking or translation of results. The wrapper overloads one name for reading and writing,
 * while the interface splits it into a plain getter and a Set method. MakeGif89aSlot creates the
 * widget and the adapter together.
 */
#pragma once
// The camera control of the platform as the view's CamControl: a control
// widget for cam(k) and the typed wrapper that drives it by dispatch
// identifier.

#include "app/cameraview/CamControl.h"
#include "app/cameraview/frmCam.h"
#include "platform/camera/Gif89a.h"

namespace kcam {
// A forward declaration is enough here because the header handles only pointers; the conversion to
// IDispatch needs the full type and so stays in the .cpp file.
class Gif89aControl;
}

namespace kestrum::cameraview {

class Gif89aCam final : public CamControl {
public:
    explicit Gif89aCam(kcam::Gif89aControl* control);

    // Hands out the adapter's own wrapper by reference, so it must not be used after the adapter
    // is destroyed.
    kcam::Gif89a& Wrapper() { return cam_; }
    kcam::Gif89aControl* Control() const { return control_; }

    std::string ControlVersion() override { return cam_.ControlVersion(); }
    std::int32_t ConnectStatus() override { return cam_.ConnectStatus(); }
    // With an argument the wrapper call writes the property; without one, as in the getter above,
    // it reads it.
    void SetConnectStatus(std::int32_t v) override { cam_.ConnectStatus(v); }
    void SetConnectMode(std::int32_t v) override { cam_.ConnectMode(v); }
    std::int16_t UseProxy() override { return cam_.UseProxy(); }
    void SetUseProxy(std::int16_t v) override { cam_.UseProxy(v); }
    void SetProxyServer(const std::string& host) override { cam_.ProxyServer(host); }
    void SetProxyServerPort(std::int32_t port) override { cam_.ProxyServerPort(port); }
    void SetServerAddress(const std::string& address) override { cam_.ServerAddress(address); }
    void SetServerMACAddress(const std::string& mac) override { cam_.ServerMACAddress(mac); }
    // The result is passed on as the control gives it: callers must compare with -1 for success,
    // not test it as a bool.
    std::int16_t CheckConnection() override { return cam_.CheckConnection(); }
    // Uses the same convention as CheckConnection: ViewCommands takes any answer other than -1 as
    // a broken camera.
    std::int16_t ProbeServer() override { return cam_.ProbeServer(); }
    void SetLoginMode(std::int32_t v) override { cam_.LoginMode(v); }
    void SetLoginUserName(const std::string& user) override { cam_.LoginUserName(user); }
    void SetLoginPlainPassword(const std::string& password) override
    {
        cam_.LoginPlainPassword(password);
    }
    // Stored and plain passwords go to different properties and are not interchangeable:
    // ConnectCameras sends the table's LoginPassword here and the configuration's SysAdminPassword
    // through the plain setter.
    void SetLoginStoredPassword(const std::string& stored) override
    {
        cam_.LoginStoredPassword(stored);
    }
    void Play() override { cam_.Play(); }
    void Stop() override { cam_.Stop(); }
    // ViewCommands starts play only at 0 and takes 2 as recording.
    std::int32_t PlayState() override { return cam_.PlayState(); }
    double DataRate() override { return cam_.DataRate(); }
    std::int32_t Rotation() override { return cam_.Rotation(); }
    // The angle is forwarded without being brought into range; the quarter-turn rules in
    // ViewCommandRules do that before a rotation command sends it.
    void SetRotation(std::int32_t degrees) override { cam_.Rotation(degrees); }
    std::int32_t Mirror() override { return cam_.Mirror(); }
    void SetMirror(std::int32_t on) override { cam_.Mirror(on); }
    void SetNotifyID(std::int32_t id) override { cam_.NotifyID(id); }
    void SetEMailImageFile(const std::string& path) override { cam_.EMailImageFile(path); }
    void CaptureVideoStart() override { cam_.CaptureVideoStart(); }
    void CaptureVideoStop() override { cam_.CaptureVideoStop(); }
    bool IsRecording() override { return cam_.IsRecording(); }
    void CaptureFrame(const std::string& path) override { cam_.CaptureFrame(path); }
    // Replaces the whole action value, so a caller that wants to keep one bit must include it, as
    // MotionActionsFor does with bit 4.
    void SetMotionActions(std::int32_t actions) override { cam_.MotionActions(actions); }
    std::int32_t Trigger1Output() override { return cam_.Trigger1Output(); }
    void SetTrigger1Output(std::int32_t on) override { cam_.Trigger1Output(on); }
    std::int32_t Trigger2Output() override { return cam_.Trigger2Output(); }
    void SetTrigger2Output(std::int32_t on) override { cam_.Trigger2Output(on); }
    void SetViewWidth(std::int32_t pixels) override { cam_.ViewWidth(pixels); }
    void SetViewHeight(std::int32_t pixels) override { cam_.ViewHeight(pixels); }
    std::int16_t GetConfig() override { return cam_.GetConfig(); }
    // Looks up one entry by key; ConnectCameras calls GetConfig before it reads any.
    std::string GetConfigString(const std::string& key) override
    {
        return cam_.GetConfigString(key);
    }
    // The time comes back through the seven references, seconds first and year last; as six
    // neighbours share one type, swapped arguments would still compile.
    std::int16_t GetDateTime(std::int16_t& second, std::int16_t& minute, std::int16_t& hour,
        std::int16_t& day, std::int16_t& month, std::int16_t& weekday, std::int16_t& year) override
    {
        return cam_.GetDateTime(second, minute, hour, day, month, weekday, year);
    }
    void SetInfoIndex(std::int32_t index) override { cam_.InfoIndex(index); }
    std::string InfoFWVersion() override { return cam_.InfoFWVersion(); }
    std::string InfoHWVersion() override { return cam_.InfoHWVersion(); }
    std::string InfoROMVersion() override { return cam_.InfoROMVersion(); }
    std::string InfoServerName() override { return cam_.InfoServerName(); }
    std::string InfoServerModel() override { return cam_.InfoServerModel(); }
    std::string InfoMACAddress() override { return cam_.InfoMACAddress(); }

private:
    // A plain pointer that this class does not delete; the widget is created with a Qt parent.
    kcam::Gif89aControl* control_;
    kcam::Gif89a cam_;
};

// Makes camera control k of the view inside parent.
CamSlot MakeGif89aSlot(QWidget* parent, int k);

}  // namespace kestrum::cameraview
