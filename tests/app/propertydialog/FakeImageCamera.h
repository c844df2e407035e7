#pragma once
// The camera's live control and the preview as the image tab drives them:
// every call recorded, in order.

#include "app/propertydialog/ImageAdjust.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrum::test {

class FakeImageCamera final : public propertydialog::LiveCamera {
public:
    // resolution, compression, frame rate, brightness, contrast, hue, light frequency
    std::vector<std::array<std::int16_t, 7>> sent;
    bool fail = false;

    void SetImage(std::int16_t resolution, std::int16_t compression, std::int16_t frameRate,
        std::int16_t brightness, std::int16_t contrast, std::int16_t hue,
        std::int16_t lightFreq) override
    {
        if (fail)
            throw std::runtime_error("the server refused");
        sent.push_back({resolution, compression, frameRate, brightness, contrast, hue, lightFreq});
    }

    // The accounts calls, "add name rights" and "delete index", and the answer.
    std::vector<std::string> users;
    std::int16_t answer = -1;
    std::int16_t AddUser(const std::string& name, const std::string&, std::int16_t rights) override
    {
        users.push_back("add " + name + " " + std::to_string(rights));
        return answer;
    }
    std::int16_t DeleteUser(std::int16_t index) override
    {
        users.push_back("delete " + std::to_string(index));
        return answer;
    }

    // Restarts, and whether the server answers afterwards.
    int reboots = 0;
    std::int16_t rebootAnswer = -1;
    std::int16_t connected = -1;
    std::int16_t Reboot() override
    {
        ++reboots;
        return rebootAnswer;
    }
    std::int16_t CheckConnection() override { return connected; }

    // Factory resets and firmware uploads started.
    int resets = 0;
    int uploads = 0;
    std::int16_t FactoryReset() override
    {
        ++resets;
        return -1;
    }
    std::int16_t StartFirmwareUpdate() override
    {
        ++uploads;
        return -1;
    }
};

class FakePreview final : public propertydialog::PreviewControl {
public:
    std::vector<std::string> calls;
    void Play() override { calls.push_back("Play"); }
    void Stop() override { calls.push_back("Stop"); }
    void SetDateStamp(std::int32_t mode) override
    {
        calls.push_back("DateStamp " + std::to_string(mode));
    }
};

}  // namespace kestrum::test
