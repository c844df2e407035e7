#pragma once
// The typed wrapper through which the program drives a camera control: one
// method per member of the camera-control interface, named as the member,
// each going through IDispatch::Invoke with the member's dispatch identifier.
// A property is a pair of overloads (read: no argument, write: the value).
// A failing call throws Gif89aError, the program's run-time error: a type
// mismatch is 13, a missing control 91, a member the control lacks 438, any
// other failure the number of its result; the description is the control's.
// A control whose window is gone raises 91 too.

#include "platform/com/com.h"
#include "platform/runtime/RuntimeError.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

namespace kcam {

class Gif89aError : public rt::RuntimeError {
public:
    Gif89aError(HRESULT hr, const std::string& text);
    HRESULT Result() const { return hr_; }

private:
    HRESULT hr_;
};

// A widget that hands out its control's IDispatch.
template <class C>
concept ControlWidget =
    std::convertible_to<decltype(std::declval<const C&>().Dispatch()), IDispatch*>;

class Gif89a {
public:
    Gif89a() = default;
    explicit Gif89a(IDispatch* control) : control_(control) { }
    // A control widget (Gif89aControl): its IDispatch, which stays valid for
    // as long as this wrapper holds it, even when the widget goes first.
    template <ControlWidget Control>
    explicit Gif89a(Control* control) : Gif89a(control ? control->Dispatch() : nullptr)
    {
    }
    IDispatch* Dispatch() const { return control_.Get(); }

    // Connection
    void ServerAddress(const std::string& address);
    void ServerMACAddress(const std::string& macDec);
    std::int16_t UseProxy();
    void UseProxy(std::int16_t on);
    void ProxyServer(const std::string& host);
    void ProxyServerPort(std::int32_t port);
    void ConnectMode(std::int32_t mode);
    std::int32_t ConnectStatus();
    void ConnectStatus(std::int32_t status);
    std::int16_t CheckConnection();
    std::int16_t ProbeServer();

    // Login
    void LoginMode(std::int32_t mode);
    void LoginUserName(const std::string& user);
    void LoginPlainPassword(const std::string& password);
    std::string LoginStoredPassword();
    void LoginStoredPassword(const std::string& stored);
    std::int16_t AccessLevel();
    std::int16_t MACAccessLevel();
    std::int16_t LoginServer(std::string& user, std::string& password);
    std::int16_t MACLogin(std::string& user, std::string& password);
    // 3 the server accepts the login as its administrator, 2 as a user
    // account, 0 it refuses it (or does not answer); the control's own login
    // is not changed.
    std::int16_t VerifyLogin(const std::string& user, const std::string& password);

    // View
    void Play();
    void Stop();
    std::int16_t PlayState();
    double DataRate();
    std::int32_t Rotation();
    void Rotation(std::int32_t degrees);
    std::int32_t Mirror();
    void Mirror(std::int32_t on);
    void ViewWidth(std::int32_t pixels);
    void ViewHeight(std::int32_t pixels);

    // Settings
    std::int16_t GetConfig();
    std::int32_t GetConfigInt(const std::string& key);
    std::string GetConfigString(const std::string& key);
    void SetConfigValue(const std::string& key, const VARIANT& value);
    // -1 when the server took the settings, 0 when it refused them.
    std::int16_t SetConfig(std::int32_t& mode, std::int32_t& mask);
    std::int16_t SetImage(std::int16_t& resolution, std::int16_t& compression,
        std::int16_t& frameRate, std::int16_t& brightness, std::int16_t& contrast,
        std::int16_t& hue, std::int16_t& lightFreq);

    // Users and clock
    std::int16_t UserCount();
    std::int16_t GetUser(
        std::int16_t& index, std::string& name, std::string& password, std::int16_t& rights);
    std::int16_t AddUser(
        const std::string& name, const std::string& password, std::int16_t& rights);
    std::int16_t DeleteUser(std::int16_t& index);
    std::int16_t GetDateTime(std::int16_t& second, std::int16_t& minute, std::int16_t& hour,
        std::int16_t& day, std::int16_t& month, std::int16_t& weekday, std::int16_t& year);
    std::int16_t SetDateTime(std::int16_t& second, std::int16_t& minute, std::int16_t& hour,
        std::int16_t& day, std::int16_t& month, std::int16_t& weekday, std::int16_t& year);

    // Search and address change
    void SearchServers();
    std::int16_t InfoCount();
    void InfoIndex(std::int32_t index);
    std::string InfoHWVersion();
    std::string InfoROMVersion();
    std::string InfoFWVersion();
    std::string InfoIPAddress();
    std::string InfoMACAddress();
    std::int32_t InfoUpTime();
    std::string InfoServerModel();
    std::string InfoServerName();
    std::string InfoLocation();
    std::int16_t InfoServerStatus();
    std::string InfoProtocol();
    // The administrator's account name the server tells anyone (ours).
    std::string InfoAdminID();
    std::int16_t SetIPAddress(std::string& ip, std::string& mask, std::string& gateway);

    // Recording
    std::string AVIFileName();
    void AVIFileName(const std::string& path);
    void CaptureVideoStart();
    void CaptureVideoStop();
    bool IsRecording();
    std::int32_t AVIFileBytes();
    std::int32_t RecordRate();
    void RecordRate(std::int32_t kilobytesPerSecond);
    std::int32_t DateStamp();
    void DateStamp(std::int32_t mode);
    void CaptureFrame(const std::string& path);

    // Motion and trigger outputs
    void MotionActions(std::int32_t actions);
    void MotionLevel(std::int32_t level);
    std::string EMailImageFile();
    void EMailImageFile(const std::string& path);
    std::int32_t Trigger1Output();
    void Trigger1Output(std::int32_t on);
    std::int32_t Trigger2Output();
    void Trigger2Output(std::int32_t on);

    // Other
    void NotifyWindow(std::int32_t hwnd);
    void NotifyID(std::int32_t id);
    void NotifyOption(std::int32_t option);
    // -1 when the server took the command (it restarts), 0 otherwise.
    std::int16_t Reboot();
    std::int16_t FactoryReset();
    std::int16_t StartFirmwareUpdate();
    std::string ControlVersion();

private:
    kcom::Variant Call(DISPID id, WORD flags, VARIANT* args, UINT count);
    kcom::Variant Get(DISPID id) { return Call(id, DISPATCH_PROPERTYGET, nullptr, 0); }
    kcom::Variant Method(DISPID id) { return Call(id, DISPATCH_METHOD, nullptr, 0); }
    void Put(DISPID id, const kcom::Variant& value);
    std::int32_t GetLong(DISPID id);
    std::string GetText(DISPID id);

    kcom::ComPtr<IDispatch> control_;
};

}  // namespace kcam
