#pragma once
// The camera list of the main window and the tool states of its selected
// camera.

#include "app/mainwindow/MainWindowPorts.h"
#include "app/program/MainWindow.h"

#include <array>
#include <string>

namespace kestrum {

// The tool keys whose states follow the selected camera.
inline constexpr std::array<const char*, 10> kCameraToolKeys = {"ID_CameraEnable",
    "ID_CameraDelete", "ID_CameraProperty", "ID_CameraCaptureFrameSingleFrame",
    "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoStop", "ID_CameraCaptureVideoPause",
    "ID_EnableMotion", "ID_Trigger1OFF", "ID_Trigger2OFF"};

// The stored MAC text shown in its hex form; a text that does not convert is
// shown as stored.
std::string MacCellText(const std::string& stored);

class CameraList {
public:
    struct Ports {
        IExplorer& explorer;
        IToolStates& tools;
    };

    explicit CameraList(Ports ports) : p_(ports) { }

    // bNewTable: true right after a profile was loaded, before any connection.
    void BuildCameraList(bool bNewTable);
    // Clears items, columns and the root folder, then builds.
    void Rebuild(bool bNewTable);
    void explorer_SelectionChanged();
    // The operator resized list column `column`: the next build keeps the width.
    void explorer_ColumnResized(int column, std::int32_t width);
    void UpdateToolbarState();
    // The status cells of an enabled camera's row: whether data arrives.
    void ShowEnabledStatus(int row);

    bool Initialising = false;

private:
    Ports p_;
};

}  // namespace kestrum
