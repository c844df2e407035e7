#pragma once
// Scripts a FakeGif89a to answer like a camera server behind it: present or
// not (ProbeServer), with its settings, clock and information, and a live
// picture that Play starts and Stop ends. And the camera table and language
// texts that go with such tests.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program/CamAccess.h"
#include "app/program/SettingsFile.h"
#include "app/program/modGlobals.h"
#include "tests/support/FakeGif89a.h"

namespace kestrum::testing {

struct FakeServer {
    std::map<std::string, std::string> config {
        {"SysAdminID", "admin"}, {"SysAdminPassword", "s3cret"}, {"SysLocation", "Gate"}};
    std::string version = "4.10";  // ControlVersion
    std::string fw = "4.12", hw = "B1", rom = "R7", name = "Front Door", model = "KS-400",
                mac = "0.17.34.51.68.85";
    bool clockReadable = true;
    int year = 2003, month = 6, day = 17, hour = 9, minute = 5, second = 3;
    double dataRate = 12.5;
    // ProbeServer answers in order; the last one repeats.
    std::vector<bool> probeAnswers {true};
    int probes = 0;
    std::int16_t checkConnection = -1;
    // What ConnectStatus reads whatever was put; unset: what was put.
    std::optional<std::int32_t> reportsStatus;
    bool proxyAccepted = true;   // false: UseProxy reads 0 whatever was put
    std::int32_t playState = 0;  // Play makes it 1, Stop 0
};

// server must outlive the fake's use.
void ActAsServer(FakeGif89a& fake, FakeServer& server);

// Camera-table row NumOfCamera filled as a configured camera, NumOfCamera
// one more.
void AddCamera(int ctrlIndex, const std::string& address, int ctrlEnable = 1);

// A language table whose texts are "section:key", so a test sees which text
// went where; installed as LanguageTable while it lives.
class KeyTexts {
public:
    KeyTexts();
    ~KeyTexts();
    KeyTexts(const KeyTexts&) = delete;
    KeyTexts& operator=(const KeyTexts&) = delete;

private:
    std::shared_ptr<ISettingsFile> previous_;
};

}  // namespace kestrum::testing
