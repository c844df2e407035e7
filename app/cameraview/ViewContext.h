#pragma once
// What the camera view's logic reaches beyond itself: the window's controls
// (the scene), the program state and main-window services it touches, the
// live camera controls and the services of the program.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QLoggingCategory>

#include "app/cameraview/CamControl.h"
#include "app/cameraview/CameraLayout.h"
#include "app/cameraview/ViewServices.h"
#include "app/cameraview/ViewToolStates.h"

Q_DECLARE_LOGGING_CATEGORY(lcCameraView)

namespace kestrum::cameraview {

// What the window does for the logic.
class CameraViewScene {
public:
    virtual ~CameraViewScene() = default;
    virtual ClientArea Area() const = 0;
    virtual void Apply(const Arrangement& arrangement) = 0;
    virtual void ColourButtonGreen(int k) = 0;
    virtual void FocusButton(int k) = 0;
    virtual void HideView() = 0;
    // The view's tools by key; a key the loaded layout lacks is passed over
    // (and reads unchecked).
    virtual void SetToolChecked(const std::string& key, int state) = 0;
    virtual void SetToolEnabled(const std::string& key, bool enabled) = 0;
    virtual int ToolChecked(const std::string& key) const = 0;
    virtual void PopupMenu(const std::string& key) = 0;
};

// The program state and main-window services the view touches.
class ViewGlobals {
public:
    virtual ~ViewGlobals() = default;
    virtual int ActiveCamera() const = 0;
    virtual void SetActiveCamera(int row) = 0;
    virtual bool CommandBusy() const = 0;
    virtual void ClearStatusNotice() = 0;
    // Shows the main window again with its tool "ID_ViewList" checked.
    virtual void ShowMainWindowList() = 0;

    // The main window's camera list: the selected row, a row's icon
    // (0 disabled, 1 enabled, 2 broken, 3 recording) and its status cells
    // (every column that shows SysStatus).
    virtual void SelectListRow(int row) = 0;
    virtual void SetListIcon(int row, int icon) = 0;
    virtual void SetStatusCells(int row, const std::string& text) = 0;
    // Panel 1 of the main window's status bar.
    virtual void SetStatusNotice(const std::string& text) = 0;
    virtual void SetCommandBusy(bool busy) = 0;
    virtual void SetHourglass(bool on) = 0;
    // m_bIsConfigDirty of the main window := true.
    virtual void SetConfigDirty() = 0;
    // Trigger1Armed / Trigger2Armed of a camera row (output 1 or 2).
    virtual void SetTriggerArmed(int row, int output, std::int16_t armed) = 0;
    virtual void SetUseOverWrite(std::int32_t value) = 0;
};

// Prepares the recording file of a camera row for a recording of the given
// start mode and gives its path to the camera's live control; false (with
// the failure code) when no recording may start.
using PrepareRecordingFileFn =
    std::function<bool(std::int16_t row, std::int32_t& failCode, std::int32_t startMode)>;

struct ViewContext {
    CameraRecords& table;
    ProxyOptions& options;
    ViewGlobals& globals;
    CameraViewScene& scene;
    LanguageTexts& lang;
    Sleeper& sleeper;
    Clock& clock;
    std::function<CamControl&(int ctrlIndex)> cam;
    // The view's own scratch control camTemp.
    std::function<CamControl&()> camTemp;
    std::function<std::string()> programFolder;
    std::function<std::string()> languageConfig;
    PrepareRecordingFileFn prepareRecordingFile;

    // The live control of camera row `row`.
    CamControl& Live(int row) const { return cam(table.CtrlIndex(row)); }
    std::int32_t Long(int row, const std::string& property) const
    {
        return static_cast<std::int32_t>(table.Number(row, property));
    }
    void ApplyTools(const std::vector<ToolChange>& changes) const;
};

// Runs while a view command holds the busy flag and the wait pointer, and
// gives both back however it ends.
class BusyWithHourglass {
public:
    explicit BusyWithHourglass(ViewGlobals& globals);
    ~BusyWithHourglass();
    BusyWithHourglass(const BusyWithHourglass&) = delete;
    BusyWithHourglass& operator=(const BusyWithHourglass&) = delete;
    // Gives both back now (before a message box, say).
    void Release();

private:
    ViewGlobals& globals_;
    bool held_ = true;
};

}  // namespace kestrum::cameraview
