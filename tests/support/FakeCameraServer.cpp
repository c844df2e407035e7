/*
 * Gives tests a camera server made of plain data. ActAsServer installs handlers on a FakeGif89a
 * that answer from a FakeServer's fields, and some write back to it, such as the probe count and
 * play state. AddCamera fills a row of the global camera table, and KeyTexts swaps the global
 * LanguageTable for one that answers with the keys themselves.
 */
#include "tests/support/FakeCameraServer.h"

#include <algorithm>

#include "platform/camera/DispValue.h"

namespace kestrum::testing {

namespace {

// Writes only through a by-reference 16-bit argument; a null or differently typed one is left
// untouched without an error.
void SetShort(VARIANT* arg, int value)
{
    if (arg && arg->vt == (VT_I2 | VT_BYREF) && arg->piVal)
        *arg->piVal = static_cast<std::int16_t>(value);
}

// A lookup returns its own key, so section "Menu" and name "Open" give "Menu:Open" and a test can
// see which text was asked for. The caller's default is ignored, and writes do nothing.
class KeyTextsFile final : public ISettingsFile {
public:
    void SetFilename(const std::string&) override { }
    std::string Filename() override { return {}; }
    void Load() override { }
    void Save() override { }
    void SaveAs(const std::string&) override { }
    CamValue EntryGet(
        const std::string& section, const std::string& name, const std::string& = {}) override
    {
        return CamValue(section + ":" + name);
    }
    void EntryCreateOrReplace(
        const std::string&, const std::string&, const CamValue&, const std::string& = {}) override
    {
    }
    bool EntryDelete(const std::string&, const std::string&) override { return false; }
};

}  // namespace

// The handlers hold references, so fake and server must both outlive the calls. Fields are read at
// call time, which lets a test change the server's behaviour between two calls.
void ActAsServer(FakeGif89a& fake, FakeServer& server)
{
    using Args = std::vector<VARIANT*>;
    fake.On("ControlVersion", [&server](Args&) { return kcom::Variant(server.version); });
    fake.On("ProbeServer", [&server](Args&) {
        // The last answer repeats once the list runs out: with {false, true} the calls give 0, -1,
        // -1 and so on. probeAnswers must hold at least one entry.
        const std::size_t at = std::min<std::size_t>(
            static_cast<std::size_t>(server.probes), server.probeAnswers.size() - 1);
        ++server.probes;
        return kcom::Variant(static_cast<std::int16_t>(server.probeAnswers[at] ? -1 : 0));
    });
    fake.On("CheckConnection", [&server](Args&) { return kcom::Variant(server.checkConnection); });
    fake.On("ConnectStatus", [&server, &fake](Args&) {
        // A status set by the test wins; otherwise the control reads back the value last put, or 0
        // if there is none.
        if (server.reportsStatus)
            return kcom::Variant(*server.reportsStatus);
        const std::string put = fake.Value("ConnectStatus");
        return kcom::Variant(static_cast<std::int32_t>(put.empty() ? 0 : std::stol(put)));
    });
    fake.On("UseProxy", [&server, &fake](Args&) {
        const std::string put = fake.Value("UseProxy");
        // Without proxyAccepted the property reads 0 even after it was put to 1, as if the server
        // had turned the proxy down.
        const int on = server.proxyAccepted && !put.empty() ? std::stoi(put) : 0;
        return kcom::Variant(static_cast<std::int16_t>(on));
    });
    fake.On("GetConfig", [](Args&) { return kcom::Variant(std::int16_t {-1}); });
    fake.On("GetConfigString", [&server](Args& args) {
        std::string key;
        if (!args.empty())
            kcam::ToText(args[0], &key);
        // An unknown key gives an empty string, not an error.
        const auto it = server.config.find(key);
        return kcom::Variant(it == server.config.end() ? std::string() : it->second);
    });
    fake.On("GetDateTime", [&server](Args& args) {
        // All seven arguments are required; otherwise 0 comes back and none of them is written.
        if (!server.clockReadable || args.size() != 7)
            return kcom::Variant(std::int16_t {0});
        // The order must match the argument positions, seconds first and year last. The sixth
        // value is fixed at 2 whatever the date.
        const int parts[7] = {
            server.second, server.minute, server.hour, server.day, server.month, 2, server.year};
        for (std::size_t i = 0; i < 7; ++i)
            SetShort(args[i], parts[i]);
        return kcom::Variant(std::int16_t {-1});
    });
    fake.On("InfoFWVersion", [&server](Args&) { return kcom::Variant(server.fw); });
    fake.On("InfoHWVersion", [&server](Args&) { return kcom::Variant(server.hw); });
    fake.On("InfoROMVersion", [&server](Args&) { return kcom::Variant(server.rom); });
    fake.On("InfoServerName", [&server](Args&) { return kcom::Variant(server.name); });
    fake.On("InfoServerModel", [&server](Args&) { return kcom::Variant(server.model); });
    fake.On("InfoMACAddress", [&server](Args&) { return kcom::Variant(server.mac); });
    fake.On("Play", [&server](Args&) {
        server.playState = 1;
        return kcom::Variant();
    });
    fake.On("Stop", [&server](Args&) {
        server.playState = 0;
        return kcom::Variant();
    });
    fake.On("PlayState",
        [&server](Args&) { return kcom::Variant(static_cast<std::int16_t>(server.playState)); });
    // Tied to the state set by Play and Stop, so the rate falls to 0 as soon as play stops.
    fake.On("DataRate",
        [&server](Args&) { return kcom::Variant(server.playState == 1 ? server.dataRate : 0.0); });
}

void AddCamera(int ctrlIndex, const std::string& address, int ctrlEnable)
{
    // The old count is the index of the new row. The count goes up last, after the row is filled;
    // ctrlIndex is stored separately and need not equal the row.
    const int row = NumOfCamera;
    SetCamInt16(row, CtrlIndex, static_cast<std::int16_t>(ctrlIndex));
    SetCamText(row, SysIPAddress, address);
    SetCamText(row, SysMACAddress, "0.0.0.0.0.0");
    SetCamInt16(row, CtrlEnable, static_cast<std::int16_t>(ctrlEnable));
    SetCamText(row, LoginUser, "operator");
    SetCamText(row, LoginPassword, "stored-digest");
    CamProp(row, RotateAngle) = CamValue(std::int32_t {180});
    SetCamText(row, SysName, "old name");
    SetCamText(row, SysRealTimeData, "never read");
    ++NumOfCamera;
}

// The old table is saved in the initializer list, before the body replaces it.
KeyTexts::KeyTexts() : previous_(LanguageTable)
{
    LanguageTable = std::make_shared<KeyTextsFile>();
}

KeyTexts::~KeyTexts()
{
    // Nested KeyTexts objects must end in reverse order, or an outer table would be put back too
    // early.
    LanguageTable = previous_;
}

}  // namespace kestrum::testing
