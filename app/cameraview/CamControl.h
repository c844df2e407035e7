#pragma once
// The members of the camera control that the camera view and the camera
// refresh drive, as one narrow interface. The program binds it to the
// camera control of the platform; tests give a fake.

#include <cstdint>
#include <string>

namespace kestrum::cameraview {

class CamControl {
public:
    virtual ~CamControl() = default;

    virtual std::string ControlVersion() = 0;

    // Connection.
    virtual std::int32_t ConnectStatus() = 0;
    virtual void SetConnectStatus(std::int32_t value) = 0;
    virtual void SetConnectMode(std::int32_t value) = 0;
    virtual std::int16_t UseProxy() = 0;
    virtual void SetUseProxy(std::int16_t value) = 0;
    virtual void SetProxyServer(const std::string& host) = 0;
    virtual void SetProxyServerPort(std::int32_t port) = 0;
    virtual void SetServerAddress(const std::string& address) = 0;
    virtual void SetServerMACAddress(const std::string& macDec) = 0;
    virtual std::int16_t CheckConnection() = 0;
    virtual std::int16_t ProbeServer() = 0;

    // Login.
    virtual void SetLoginMode(std::int32_t value) = 0;
    virtual void SetLoginUserName(const std::string& user) = 0;
    virtual void SetLoginPlainPassword(const std::string& password) = 0;
    virtual void SetLoginStoredPassword(const std::string& stored) = 0;

    // View.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual std::int32_t PlayState() = 0;
    virtual double DataRate() = 0;
    virtual std::int32_t Rotation() = 0;
    virtual void SetRotation(std::int32_t degrees) = 0;
    virtual std::int32_t Mirror() = 0;
    virtual void SetMirror(std::int32_t on) = 0;
    virtual void SetViewWidth(std::int32_t pixels) = 0;
    virtual void SetViewHeight(std::int32_t pixels) = 0;

    // Recording, snapshot, motion and trigger outputs.
    virtual void SetNotifyID(std::int32_t id) = 0;
    virtual void SetEMailImageFile(const std::string& path) = 0;
    virtual void CaptureVideoStart() = 0;
    virtual void CaptureVideoStop() = 0;
    virtual bool IsRecording() = 0;
    virtual void CaptureFrame(const std::string& path) = 0;
    virtual void SetMotionActions(std::int32_t actions) = 0;
    virtual std::int32_t Trigger1Output() = 0;
    virtual void SetTrigger1Output(std::int32_t on) = 0;
    virtual std::int32_t Trigger2Output() = 0;
    virtual void SetTrigger2Output(std::int32_t on) = 0;

    // Settings and clock.
    virtual std::int16_t GetConfig() = 0;
    virtual std::string GetConfigString(const std::string& key) = 0;
    // Fills second, minute, hour, day, month, weekday, year; -1 when read.
    virtual std::int16_t GetDateTime(std::int16_t& second, std::int16_t& minute, std::int16_t& hour,
        std::int16_t& day, std::int16_t& month, std::int16_t& weekday, std::int16_t& year) = 0;

    // The probed server (InfoIndex -1).
    virtual void SetInfoIndex(std::int32_t index) = 0;
    virtual std::string InfoFWVersion() = 0;
    virtual std::string InfoHWVersion() = 0;
    virtual std::string InfoROMVersion() = 0;
    virtual std::string InfoServerName() = 0;
    virtual std::string InfoServerModel() = 0;
    virtual std::string InfoMACAddress() = 0;
};

}  // namespace kestrum::cameraview
