#pragma once
// Bringing configured cameras back into a known state: UpdateCamInfo for one
// camera and RefreshAllCameras for all, as the main window runs them. The
// camera name a server reports is stored in the record as given and goes
// into the list only as text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/cameraview/CamControl.h"
#include "app/cameraview/ViewServices.h"

namespace kestrum::cameralist {

using cameraview::CamControl;

// The main window's camera list: list row = camera-table row.
class CameraListView {
public:
    virtual ~CameraListView() = default;
    virtual void SetRowIcon(int row, int icon) = 0;
    virtual void SetCellText(int row, int column, const std::string& text) = 0;
    virtual void SelectRow(int row) = 0;
};

// What the refresh touches of the main window besides its list.
class MainWindowState {
public:
    virtual ~MainWindowState() = default;
    virtual bool Initialising() const = 0;
    virtual std::vector<std::string> ColumnKeys() const = 0;  // ColumnTable order
    virtual void SetTimer1Enabled(bool on) = 0;
    virtual void SetHourglass(bool on) = 0;
    virtual void SetCommandBusy(bool busy) = 0;
    virtual void SetLastPlayState(std::int32_t state) = 0;
    virtual void SetToolState(const std::string& key, int state) = 0;
    // Lets pending window messages run once.
    virtual void DoEvents() = 0;
};

// CamListIcon values.
enum CamListIcon : int { IconDisabled = 0, IconEnabled = 1, IconBroken = 2, IconRecording = 3 };

struct CameraRefreshServices {
    cameraview::CameraRecords& table;
    cameraview::ProxyOptions& options;
    std::function<CamControl&(int ctrlIndex)> cam;  // the live control cam(k)
    CameraListView& list;
    MainWindowState& main;
    cameraview::Sleeper& sleeper;
    cameraview::LanguageTexts& lang;
};

// The server clock as the record keeps it: "2003-6-17  9:5:3".
std::string ClockText(int year, int month, int day, int hour, int minute, int second);

class CameraRefresh {
public:
    explicit CameraRefresh(CameraRefreshServices services);

    void UpdateCamInfo(std::int16_t i);
    void RefreshAllCameras();

private:
    void ShowBroken(int row);

    CameraRefreshServices s_;
};

}  // namespace kestrum::cameralist
