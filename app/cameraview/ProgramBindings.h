#pragma once
// The camera view's and the camera refresh's narrow interfaces bound to the
// program: the camera table and options of the main window's globals, the
// language table, the program clock, and the runtime's sleeper.

#include "app/cameraview/ViewServices.h"

namespace kestrum::cameraview {

class GlobalCameraRecords final : public CameraRecords {
public:
    int NumOfCamera() const override;
    int CtrlIndex(int row) const override;
    std::string Text(int row, const std::string& property) const override;
    // Throws the type-mismatch run-time error for a text that is no number.
    double Number(int row, const std::string& property) const override;
    void SetText(int row, const std::string& property, const std::string& value) override;
    void SetInt16(int row, const std::string& property, std::int16_t value) override;
    void SetInt32(int row, const std::string& property, std::int32_t value) override;
    void SetBool(int row, const std::string& property, bool value) override;
};

class GlobalProxyOptions final : public ProxyOptions {
public:
    std::int16_t ProxyFlag() const override;
    void SetProxyFlag(std::int16_t value) override;
    std::string ProxyHost() const override;
    std::int32_t ProxyPort() const override;
};

class ProgramClockText final : public Clock {
public:
    std::string NowText() override;
    std::string TimeText() override;
};

class ProgramLanguageTexts final : public LanguageTexts {
public:
    std::string EntryGet(const std::string& section, const std::string& key) override;
};

// Blocks through the program's one sleeper, which tests replace.
class BlockingSleeper final : public Sleeper {
public:
    void Sleep(int milliseconds) override;
};

}  // namespace kestrum::cameraview
