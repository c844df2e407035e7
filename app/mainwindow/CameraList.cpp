/*
 * Fills the explorer list from the shared CamTable and ColumnTable and keeps icons and toolbar
 * tools in step with a camera's CtrlEnable state: 0 disabled, 1 enabled, 2 broken. A row number
 * means the same in CamTable and in the list, while the running camera is reached through the
 * control number stored in the row's CtrlIndex. BuildCameraList fills the whole list; selection
 * changes and UpdateToolbarState then touch only the selected row, and ShowEnabledStatus only
 * status cells. For an enabled camera the live control decides between idle, playing and
 * recording.
 */
#include "app/mainwindow/CameraList.h"

#include "app/program/Cameras.h"
#include "platform/ui/MsgBox.h"
#include "app/program/CamRecord.h"
#include "app/program/RunError.h"
#include "app/program/modGlobals.h"
#include "app/foundation/modHelpFunc.h"

namespace kestrum {

namespace {

// Callers check the row first. The -1 sends a switch on CtrlEnable to its default branch and makes
// comparisons with 0, 1 or 2 fail.
std::int32_t Long(int row, int prop)
{
    try {
        return CamTable[static_cast<std::size_t>(row)]
            .Prop[static_cast<std::size_t>(prop)]
            .Value.toLong();
    } catch (const rt::RuntimeError&) {
        return -1;  // a value that is no number matches none of the states
    }
}

// Row and control number may differ, so cam() takes this result and not the row itself.
int CtrlOf(int row)
{
    return Long(row, CtrlIndex);
}

// The status of an enabled camera: whether its control receives data.
std::string LiveStatusText(int row)
{
    return LangText("General",
        cam(CtrlOf(row)).DataRate() != 0 ? "str_CamStatus_Enable" : "str_CamStatus_NoData");
}

}  // namespace

std::string MacCellText(const std::string& stored)
{
    try {
        return modHelpFunc::MACDecToHex(QString::fromStdString(stored)).toStdString();
    } catch (const std::exception&) {
        return stored;
    }
}

void CameraList::Rebuild(bool bNewTable)
{
    // BuildCameraList only adds, so old items and columns must go first. Clearing the folders as
    // well lets it create the root folder again with its caption looked up afresh.
    p_.explorer.ClearItems();
    p_.explorer.ClearColumns();
    p_.explorer.ClearFolders();
    BuildCameraList(bNewTable);
}

void CameraList::BuildCameraList(bool bNewTable)
{
    // Hidden columns are added too. That keeps list column j equal to ColumnTable index j, which
    // SetCell and explorer_ColumnResized rely on.
    for (int j = 0; j < NumOfColumn; ++j) {
        const auto& column = ColumnTable[static_cast<std::size_t>(j)];
        p_.explorer.AddColumn(column.Caption, column.Hidden, column.Width);
    }
    // One root folder, however often the list is built.
    if (!p_.explorer.HasCurrentFolder())
        p_.explorer.AddRootFolder(
            LangTextOr("frmMain", "str_explorer_RootFolder", "Camera Explorer"));
    if (p_.explorer.HasCurrentFolder()) {
        for (int i = 0; i < NumOfCamera; ++i) {
            const auto& record = CamTable[static_cast<std::size_t>(i)];
            p_.explorer.AddItem(record.Prop[SysName].Value.toText(), IconDisabled);
            for (int j = 0; j < NumOfColumn; ++j) {
                const std::string& key = ColumnTable[static_cast<std::size_t>(j)].Key;
                // Cells are found by property name, not position, because the columns can be
                // reordered. A key that no property carries leaves its cell unset.
                for (const auto& prop : record.Prop) {
                    if (prop.Name != key)
                        continue;
                    const std::string text = prop.Value.toText();
                    // For SysStatus this raw value is only provisional; the code below replaces it
                    // with a status text if the state is known.
                    p_.explorer.SetCell(i, j, key == "SysMACAddress" ? MacCellText(text) : text);
                    if (key != "SysStatus")
                        continue;
                    const int ctrl = CtrlOf(i);
                    // Right after a profile load the stored CtrlEnable is not consulted: each row
                    // starts with the disabled icon, and its text depends on the data rate alone.
                    if (bNewTable) {
                        p_.explorer.SetIcon(i, IconDisabled);
                        p_.explorer.SetCell(i, j, LiveStatusText(i));
                        continue;
                    }
                    const std::int32_t playState = cam(ctrl).PlayState();
                    switch (Long(i, CtrlEnable)) {
                    case 1:
                        p_.explorer.SetIcon(i, IconEnabled);
                        p_.explorer.SetCell(i, j, LiveStatusText(i));
                        break;
                    case 0:
                        p_.explorer.SetIcon(i, IconDisabled);
                        p_.explorer.SetCell(i, j, LangText("General", "str_CamStatus_Disable"));
                        break;
                    case 2:
                        p_.explorer.SetIcon(i, IconBroken);
                        p_.explorer.SetCell(i, j, LangText("General", "str_CamStatus_Broken"));
                        break;
                    // An unknown state keeps the stored text and the disabled icon from AddItem,
                    // and skips the recording test below.
                    default:
                        continue;
                    }
                    // Recording overrides the icon just chosen but not the text. With CtrlEnable 1
                    // and play state 2, the row gets IconEnabled, then IconRecording, and still
                    // shows whether data arrives.
                    if (playState == 2)
                        p_.explorer.SetIcon(i, IconRecording);
                }
            }
        }
    }
    p_.explorer.Refresh();
}

void CameraList::explorer_ColumnResized(int column, std::int32_t width)
{
    if (column >= 0 && column < NumOfColumn)
        ColumnTable[static_cast<std::size_t>(column)].Width = width;
}

void CameraList::explorer_SelectionChanged()
{
    // Recording and refresh commands hold CommandBusy while they run, and recording commands set
    // the tools themselves, so a selection change must not overwrite those states.
    if (CommandBusy)
        return;
    int row = -1;
    try {
        row = p_.explorer.SelectedRow();
    } catch (const std::exception&) {
        return;
    }
    if (row < 0 || row >= kMaxCameras)
        return;
    auto& t = p_.tools;
    // SetIcon is called only when the icon differs, so a row that is already right is left alone.
    auto icon = [&](int value) {
        if (p_.explorer.Icon(row) != value)
            p_.explorer.SetIcon(row, value);
    };
    // The motion tool is usable only in action mode 2, the same mode in which EnableMotion sends
    // motion actions to the camera.
    const bool motionMode = Long(row, RecordingActionMode) == 2;
    // There is a branch for each of the three states; anything else, including the -1 from Long,
    // leaves icon and tools as they were.
    switch (Long(row, CtrlEnable)) {
    case 2:
        icon(IconBroken);
        for (const char* key : {"ID_CameraEnable", "ID_CameraCaptureFrameSingleFrame",
                 "ID_EnableMotion", "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoStop",
                 "ID_CameraCaptureVideoPause", "ID_CameraProperty"})
            t.SetEnabled(key, false);
        t.SetEnabled("ID_CameraDelete", true);
        break;
    // Start and Stop are opposites here. While recording, Stop is on and Start, Delete and
    // Property are off, so the camera cannot be removed or edited under a running recording.
    case 1: {
        const bool recording = cam(CtrlOf(row)).IsRecording();
        icon(recording ? IconRecording : IconEnabled);
        t.SetEnabled("ID_CameraEnable", true);
        t.SetEnabled("ID_CameraCaptureFrameSingleFrame", true);
        t.SetEnabled("ID_EnableMotion", motionMode);
        t.SetEnabled("ID_CameraCaptureVideoStart", !recording);
        t.SetEnabled("ID_CameraCaptureVideoStop", recording);
        t.SetEnabled("ID_CameraDelete", !recording);
        t.SetEnabled("ID_CameraProperty", !recording);
        break;
    }
    case 0:
        icon(IconDisabled);
        t.SetEnabled("ID_CameraEnable", true);
        for (const char* key : {"ID_CameraCaptureFrameSingleFrame", "ID_EnableMotion",
                 "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoPause"})
            t.SetEnabled(key, false);
        t.SetEnabled("ID_CameraDelete", true);
        t.SetEnabled("ID_CameraProperty", true);
        break;
    default:
        break;
    }
}

void CameraList::ShowEnabledStatus(int row)
{
    // The row must be checked before LiveStatusText indexes CamTable with it. CtrlEnable is not
    // looked at, so the caller has to pass the row of an enabled camera.
    if (row < 0 || row >= NumOfCamera)
        return;
    const std::string text = LiveStatusText(row);
    for (int j = 0; j < NumOfColumn; ++j)
        if (ColumnTable[static_cast<std::size_t>(j)].Key == "SysStatus")
            p_.explorer.SetCell(row, j, text);
}

void CameraList::UpdateToolbarState()
{
    try {
        auto& t = p_.tools;
        const int row = p_.explorer.SelectedRow();
        // Without a selection the eight camera tools go off and Enable loses its check; the two
        // trigger tools keep their last state.
        if (row < 0) {
            t.SetEnabled("ID_CameraEnable", false);
            t.SetChecked("ID_CameraEnable", 0);
            for (const char* key : {"ID_CameraDelete", "ID_CameraProperty",
                     "ID_CameraCaptureFrameSingleFrame", "ID_CameraCaptureVideoPause",
                     "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoStop", "ID_EnableMotion"})
                t.SetEnabled(key, false);
            return;
        }
        if (row >= kMaxCameras)
            return;
        // While Initialising is set the icons stay untouched, but the tool states are still
        // updated.
        auto icon = [&](int value) {
            if (!Initialising && p_.explorer.Icon(row) != value)
                p_.explorer.SetIcon(row, value);
        };
        if (Long(row, CtrlEnable) == 1) {
            const bool motionMode = Long(row, RecordingActionMode) == 2;
            const bool motionOn = Long(row, UseMotionDetect) == 1;
            const int ctrl = CtrlOf(row);
            const bool out1 = cam(ctrl).Trigger1Output() != 0;
            const bool out2 = cam(ctrl).Trigger2Output() != 0;
            const bool recording = cam(ctrl).IsRecording();
            // Recording takes precedence, and PlayState is then not even read. An enabled camera
            // that neither records nor plays counts as idle.
            const bool live = !recording && cam(ctrl).PlayState() != 0;
            // Shared by the three enabled states.
            t.SetEnabled("ID_CameraCaptureFrameSingleFrame", true);
            t.SetChecked("ID_EnableMotion", motionOn ? 1 : 0);
            t.SetEnabled("ID_Trigger1OFF", out1);
            t.SetEnabled("ID_Trigger2OFF", out2);
            // One row of the enabled states: icon, Enable (-1 leaves it), its
            // checked state, then Pause, Start, Stop, Delete, Property.
            struct EnabledRow {
                int icon, enable, enableChecked;
                bool pause, start, stop, remove, property;
            };
            // Read in field order: recording icon, Enable greyed but checked, Pause on, Start off,
            // Stop on, Delete and Property off.
            static constexpr EnabledRow kRecording {
                IconRecording, 0, 1, true, false, true, false, false};
            static constexpr EnabledRow kLive {IconEnabled, 1, 1, true, true, false, true, true};
            // Idle shows the disabled icon and an unchecked Enable although CtrlEnable is 1; the
            // -1 keeps the Enable tool usable or greyed as it was.
            static constexpr EnabledRow kIdle {
                IconDisabled, -1, 0, false, false, false, true, true};
            const EnabledRow& r = recording ? kRecording : live ? kLive : kIdle;
            icon(r.icon);
            if (r.enable >= 0)
                t.SetEnabled("ID_CameraEnable", r.enable != 0);
            t.SetChecked("ID_CameraEnable", r.enableChecked);
            t.SetEnabled("ID_CameraCaptureVideoPause", r.pause);
            t.SetEnabled("ID_CameraCaptureVideoStart", r.start);
            t.SetEnabled("ID_CameraCaptureVideoStop", r.stop);
            t.SetEnabled("ID_CameraDelete", r.remove);
            t.SetEnabled("ID_CameraProperty", r.property);
            // This needs action mode 2 as well as a recording or playing camera, so an idle one
            // never offers the motion tool.
            t.SetEnabled("ID_EnableMotion", (recording || live) && motionMode);
            return;
        }
        // Any state other than 1 or 2 is handled as disabled here, even the -1 for an unreadable
        // value, whereas explorer_SelectionChanged ignores it.
        const bool broken = Long(row, CtrlEnable) == 2;
        icon(broken ? IconBroken : IconDisabled);
        t.SetEnabled("ID_CameraProperty", !broken);
        t.SetChecked("ID_CameraEnable", 0);
        for (const char* key : {"ID_CameraCaptureFrameSingleFrame", "ID_CameraCaptureVideoPause",
                 "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoStop", "ID_EnableMotion"})
            t.SetEnabled(key, false);
        t.SetEnabled("ID_CameraDelete", true);
    } catch (const std::exception&) {
        // The next tick starts again.
    }
}

}  // namespace kestrum
