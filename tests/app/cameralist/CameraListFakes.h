#pragma once
// Fakes of what camera-list maintenance asks of the program: the table with
// whole-row operations, the recording engine's row state, the main window,
// and the dialogs, each answering as a test scripts it.

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/cameralist/BrowseCamLogic.h"
#include "app/cameralist/CameraListPorts.h"
#include "app/cameralist/PropertyDialogPort.h"

namespace kestrum::testing {

// Sixteen rows of texts; NumOfCamera counts the configured ones.
class FakeRows : public cameralist::CameraRows {
public:
    std::array<std::map<std::string, std::string>, 16> rows;
    int count = 0;
    std::vector<int> defaultsApplied;

    int NumOfCamera() const override { return count; }
    int CtrlIndex(int row) const override { return std::stoi(Text(row, "CtrlIndex")); }
    std::string Text(int row, const std::string& p) const override
    {
        const auto& r = rows.at(static_cast<std::size_t>(row));
        const auto it = r.find(p);
        return it == r.end() ? std::string() : it->second;
    }
    double Number(int row, const std::string& p) const override
    {
        const std::string t = Text(row, p);
        return t.empty() ? 0.0 : std::stod(t);
    }
    void SetText(int row, const std::string& p, const std::string& v) override
    {
        rows.at(static_cast<std::size_t>(row))[p] = v;
    }
    void SetInt16(int row, const std::string& p, std::int16_t v) override
    {
        SetText(row, p, std::to_string(v));
    }
    void SetInt32(int row, const std::string& p, std::int32_t v) override
    {
        SetText(row, p, std::to_string(v));
    }
    void SetNumOfCamera(int n) override { count = n; }
    void ClearRow(int row) override { rows.at(static_cast<std::size_t>(row)).clear(); }
    void ApplyDefaults(int row) override
    {
        defaultsApplied.push_back(row);
        for (const char* p :
            {"RotateAngle", "AVIRecordingKBytes", "DisplayDateMode", "MotionSensitivity",
                "MotionDetectMode", "RecordingActionMode", "UseMotionDetect"}) {
            if (Text(row, p).empty())
                SetText(row, p, "0");
        }
    }
    void MoveRow(int from, int to) override
    {
        rows.at(static_cast<std::size_t>(to)) = rows.at(static_cast<std::size_t>(from));
        for (auto& [key, value] : rows.at(static_cast<std::size_t>(from)))
            value.clear();
    }
    // A configured camera on control k.
    void Add(int ctrlIndex, const std::string& mac, const std::string& name)
    {
        auto& r = rows.at(static_cast<std::size_t>(count++));
        r = {{"CtrlIndex", std::to_string(ctrlIndex)}, {"SysMACAddress", mac}, {"SysName", name},
            {"CtrlEnable", "1"}, {"SysIPAddress", "10.0.0." + std::to_string(ctrlIndex + 1)},
            {"LoginUser", "admin"}, {"LoginPassword", "ha1"}, {"NewLoginID", "Admin"}};
    }
};

class FakeRowState : public cameralist::RowState {
public:
    std::array<std::string, 16> state;
    void MoveRow(int from, int to) override
    {
        state.at(static_cast<std::size_t>(to)) = state.at(static_cast<std::size_t>(from));
    }
    void ClearRow(int row) override { state.at(static_cast<std::size_t>(row)).clear(); }
};

class FakeHost : public cameralist::MaintenanceHost {
public:
    int selected = 0, listCount = 1, rebuilds = 0, updated = -1;
    bool dirty = false, focused = false, busy = false, hourglass = false;
    std::vector<std::string> events;
    void RebuildList() override
    {
        ++rebuilds;
        events.push_back("rebuild");
    }
    void FocusList() override { focused = true; }
    int SelectedRow() override { return selected; }
    void SelectRow(int row) override { selected = row; }
    int ListCount() override { return listCount; }
    void SetConfigDirty() override { dirty = true; }
    std::int32_t WindowHandle() override { return 77; }
    void SetHourglass(bool on) override { hourglass = on; }
    void SetCommandBusy(bool b) override
    {
        busy = b;
        events.push_back(b ? "busy" : "not busy");
    }
    void UpdateCamInfo(int row) override
    {
        updated = row;
        events.push_back("UpdateCamInfo " + std::to_string(row));
    }
};

class FakeAddCam : public cameralist::IAddCamDialog {
public:
    cameralist::AddCamMembers members;
    int shown = 0;
    void ShowModal() override { ++shown; }
    const cameralist::AddCamMembers& Members() override { return members; }
};

// Types each entry in turn until one is approved; runs out as Cancel.
class FakePasswordPrompt : public cameralist::IPasswordPrompt {
public:
    std::deque<std::string> entries;
    std::vector<bool> verdicts;
    int shown = 0;
    bool AskCancelled(cameralist::PasswordCheck check) override
    {
        ++shown;
        while (!entries.empty()) {
            const std::string typed = entries.front();
            entries.pop_front();
            verdicts.push_back(check(typed));
            if (verdicts.back())
                return false;
        }
        return true;
    }
};

class FakeLoginPrompt : public cameralist::ILoginPrompt {
public:
    std::deque<cameralist::LoginAnswer> answers;  // runs out as Cancel
    int shown = 0;
    cameralist::LoginAnswer Ask() override
    {
        ++shown;
        if (answers.empty())
            return {};
        cameralist::LoginAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

class FakePropertyDialog : public cameralist::IPropertyDialog {
public:
    bool cancel = false;
    std::string activeCamera;
    std::vector<std::string> events;
    std::function<void()> whileShown;
    void Load() override { events.push_back("Load"); }
    void SetActiveCamera(const std::string& row) override { activeCamera = row; }
    void ShowModal() override
    {
        events.push_back("Show");
        if (whileShown)
            whileShown();
    }
    bool Cancel() const override { return cancel; }
    void Unload() override { events.push_back("Unload"); }
};

// Rows of three cells and a selection.
class FakeResultList : public cameralist::ResultList {
public:
    std::vector<std::array<std::string, 3>> rows;
    int selected = -1;
    void Clear() override
    {
        rows.clear();
        selected = -1;
    }
    void AddRow(int row, const std::string& c0) override
    {
        rows.insert(rows.begin() + row, {c0, "", ""});
    }
    void SetCell(int r, int c, const std::string& t) override
    {
        rows.at(static_cast<std::size_t>(r)).at(static_cast<std::size_t>(c)) = t;
    }
    std::string Cell(int r, int c) override
    {
        return rows.at(static_cast<std::size_t>(r)).at(static_cast<std::size_t>(c));
    }
    int SelectedRow() override { return selected; }
    void SelectRow(int r) override { selected = r; }
    int Count() override { return static_cast<int>(rows.size()); }
};

class FakePace : public cameralist::UiPace {
public:
    bool hourglass = false;
    int doEvents = 0;
    void SetHourglass(bool on) override { hourglass = on; }
    void DoEvents() override { ++doEvents; }
};

}  // namespace kestrum::testing
