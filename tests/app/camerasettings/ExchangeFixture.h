/*
 * Builds the surroundings in which the settings exchange is tested: program globals for one camera
 * row, a live control that answers from a server configuration, and a dialog that holds a separate
 * preview control. Load brings the row and the server's values into the dialog, while Written and
 * WrittenValue read back from the live control's call log what was sent to the server. The row's
 * CtrlIndex and the dialog's LiveCtrlIndex must name the same fake control, or the exchange and
 * the assertions would look at different ones.
 */
#pragma once
// One property dialog over one camera, with fake controls, a fake server
// configuration behind the live control, scripted message boxes and a
// sleeper that returns at once.

#include "app/camerasettings/SettingsExchange.h"
#include "app/program/CamAccess.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/camerasettings/FakePropertyDialog.h"
#include "tests/app/camerasettings/FakeServerConfig.h"
#include "tests/support/FakeGif89a.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrum::camerasettings::testing {

using kestrum::testing::FakeGif89a;

// Has to stay within NumOfCamera, which the constructor sets to 3.
inline constexpr int kRow = 2;

// A language table whose every text is its own key, so that a test sees
// which texts a message is made of; the sections named `missing` have no
// texts at all.
class KeyEchoTable final : public ISettingsFile {
public:
    explicit KeyEchoTable(std::vector<std::string> missing = {}) : missing_(std::move(missing)) { }
    void SetFilename(const std::string&) override { }
    std::string Filename() override { return {}; }
    void Load() override { }
    void Save() override { }
    void SaveAs(const std::string&) override { }
    // The third argument is ignored: a section listed in missing_ gives an empty CamValue whatever
    // the caller passes, and in another section the name "str_lblHue" comes back as "str_lblHue".
    CamValue EntryGet(
        const std::string& section, const std::string& name, const std::string&) override
    {
        const bool lacks = std::find(missing_.begin(), missing_.end(), section) != missing_.end();
        return lacks ? CamValue() : CamValue(name);
    }
    void EntryCreateOrReplace(
        const std::string&, const std::string&, const CamValue&, const std::string&) override
    {
    }
    bool EntryDelete(const std::string&, const std::string&) override { return false; }

private:
    std::vector<std::string> missing_;
};
// Differs from kRow, so code that mixes up a row number and a control index reaches another fake
// control.
inline constexpr int kCtrl = 5;

class ExchangeFixture : public kestrum::testing::ProgramFixture {
protected:
    ExchangeFixture()
    {
        LanguageTable = std::make_shared<KeyEchoTable>();
        NumOfCamera = 3;
        ActiveCamera = kRow;
        SetCamInt16(kRow, CtrlIndex, kCtrl);
        SetCamInt16(kRow, CtrlEnable, 1);
        SetCamText(kRow, SysIPAddress, "127.0.0.1:8080");
        SetCamText(kRow, SysMACAddress, "0.128.240.0.0.3");
        SetCamText(kRow, LoginUser, "Admin");
        SetCamText(kRow, LoginPassword, "stored");
        SetCamInt16(kRow, DriverIndex, 1);
        SetCamInt16(kRow, PathOptions, 1);
        SetCamLong(kRow, AVIFileTime, 20);
        SetCamLong(kRow, AVIFileSize, 30);
        SetCamInt16(kRow, RecordingActionMode, 0);
        SetCamLong(kRow, RecordingOptions, 0);
        SetCamInt16(kRow, MotionDetectMode, 0);
        for (int p : {AVIFilePath, AVIFilePath2, AVIFilePath3, AVIFilePath4})
            SetCamText(kRow, p, "/rec");
        dialog.LiveCtrlIndex = kCtrl;
        // The handlers keep a pointer to server, so a test can change its keys afterwards and the
        // live control answers with the new values.
        server.Install(Live());
        Live().Answer("InfoIPAddress", kcom::Variant("127.0.0.1"));
        Live().Answer("InfoMACAddress", kcom::Variant("0.128.240.0.0.3"));
        Live().Answer("InfoProtocol", kcom::Variant("KCP0101001"));
        Live().Answer("InfoServerModel", kcom::Variant("KC-100"));
        Live().Answer("UserCount", kcom::Variant(std::int16_t(0)));
        Live().Answer("PlayState", kcom::Variant(std::int16_t(0)));
        // Writes through the caller's by-reference 16-bit integers. With the starting clock the
        // first three receive 5, 4 and 10, which is 10:04:05. The clock is read at each call, so a
        // test can set it before loading.
        preview.On("GetDateTime", [this](std::vector<VARIANT*>& args) -> kcom::Variant {
            // second, minute, hour, day, month, weekday, year
            for (std::size_t i = 0; i < 7 && i < args.size(); ++i)
                *args[i]->piVal = clock[i];
            // -1 is True as a 16-bit Visual Basic Boolean, so the call reports success.
            return kcom::Variant(std::int16_t(-1));
        });
        preview.Answer("SetDateTime", kcom::Variant(std::int16_t(-1)));
    }

    FakeGif89a& Live() { return cams.Fake(kCtrl); }

    void Load()
    {
        // The flag is on for the load alone; if LoadCameraSettings throws, it stays on.
        dialog.IsLoading = true;
        exchange.LoadCameraSettings();
        dialog.IsLoading = false;
    }

    // The SetConfigValue calls the live control got, "key=value" in order.
    std::vector<std::string> Written()
    {
        std::vector<std::string> out;
        for (const std::string& call : cams.Fake(kCtrl).CallsOf("SetConfigValue")) {
            // Cuts "SetConfigValue(SysName,Cam)" down to "SysName=Cam". Just the first comma is
            // replaced, so commas inside the value survive.
            std::string inner = call.substr(call.find('(') + 1);
            inner.pop_back();
            inner[inner.find(',')] = '=';
            out.push_back(inner);
        }
        return out;
    }

    std::string WrittenValue(const std::string& key)
    {
        // The marker tells a key that was never sent from one sent with an empty value. When a key
        // was sent more than once, the last value wins. Matching includes the "=", so "WlanWEPKey"
        // does not pick up "WlanWEPKeyHEX".
        std::string value = "(not written)";
        for (const std::string& w : Written())
            if (w.compare(0, key.size() + 1, key + "=") == 0)
                value = w.substr(key.size() + 1);
        return value;
    }

    // Declaration order matters from here on: dialog is built from preview, sleeping from sleeper
    // and exchange from dialog, so each must come after what it uses.
    kestrum::testing::FakeCameraControls cams;
    FakeGif89a preview;
    FakePropertyDialog dialog {preview.Cam()};
    FakeServerConfig server = FakeServerConfig::Typical();
    kestrum::testing::FakeMainWindow mainWindow;
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper sleeping {sleeper};
    kui::ScriptedMessageBoxes boxes;
    std::array<std::int16_t, 7> clock {5, 4, 10, 17, 12, 4, 2026};
    SettingsExchange exchange {dialog};
};

}  // namespace kestrum::camerasettings::testing
