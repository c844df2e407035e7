#include "app/program/CamRecord.h"
#include "app/mainwindow/CameraList.h"
#include "tests/app/mainwindow/MainWindowFakes.h"

namespace kestrum::test {
namespace {

// Behaves like a grid with a folder tree, kept in plain vectors. Items, columns and folders are
// cleared separately, which lets a test see what the list adds again by itself.
struct FakeExplorer : IExplorer {
    struct Row {
        std::string text;
        int icon = 0;
        // Keyed by column. A missing key means that the cell was never written, which an empty
        // text could not show.
        std::map<int, std::string> cells;
    };
    std::vector<std::string> columns, folders;
    std::vector<Row> rows;
    // A selection of -1 stands for no selected row.
    int selected = -1, refreshes = 0, iconWrites = 0;
    void ClearItems() override { rows.clear(); }
    void ClearColumns() override { columns.clear(); }
    void ClearFolders() override { folders.clear(); }
    void AddColumn(const std::string& c, bool, std::int32_t) override { columns.push_back(c); }
    void AddRootFolder(const std::string& t) override { folders.push_back(t); }
    bool HasCurrentFolder() override { return !folders.empty(); }
    void AddItem(const std::string& t, int icon) override { rows.push_back({t, icon, {}}); }
    void SetCell(int r, int c, const std::string& t) override
    {
        // at() throws when the row does not exist, so writing a cell before adding its item fails
        // the test.
        rows.at(static_cast<std::size_t>(r)).cells[c] = t;
    }
    int Icon(int r) override { return rows.at(static_cast<std::size_t>(r)).icon; }
    void SetIcon(int r, int i) override
    {
        // Counting the writes shows that no icon was set, even where the new icon would equal the
        // old.
        ++iconWrites;
        rows.at(static_cast<std::size_t>(r)).icon = i;
    }
    int SelectedRow() override { return selected; }
    void Refresh() override { ++refreshes; }
};

// Tool states; a tool never written reads "-".
struct FakeTools : IToolStates {
    // States are kept as text, so that on, off and not written fit into one table of expectations.
    std::map<std::string, std::string> enabled, checked;
    void SetEnabled(const std::string& k, bool e) override { enabled[k] = e ? "on" : "off"; }
    void SetChecked(const std::string& k, int c) override { checked[k] = std::to_string(c); }
    std::string E(const std::string& k) const { return enabled.count(k) ? enabled.at(k) : "-"; }
    std::string C(const std::string& k) const { return checked.count(k) ? checked.at(k) : "-"; }
};

class CameraListTest : public ProgramFolderTest {
protected:
    // The base fixture must be set up first. A failed LoadConfig is fatal here, and the test body
    // is then skipped.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        std::int16_t failed = 0;
        config.LoadConfig(failed, 0);
        ASSERT_EQ(failed, 0);
        NumOfCamera = 3;
        for (std::int16_t r = 0; r < 3; ++r) {
            for (std::int16_t j = 0; j < kNumProperties; ++j)
                PutNewSetting(r, j, CamValue());
            // The defaults leave CtrlIndex empty, so each row gets its own number here.
            CamTable[static_cast<std::size_t>(r)].Prop[CtrlIndex].Value = CamValue(r);
        }
        // Three kinds of address: six decimal parts, six parts of which one is no number, and too
        // few parts.
        CamTable[0].Prop[SysMACAddress].Value = "0.26.43.60.77.94";
        CamTable[1].Prop[SysMACAddress].Value = "0.26.x.60.77.94";
        CamTable[2].Prop[SysMACAddress].Value = "1.2.3";
    }
    // Writes the cell directly instead of through PutNewSetting, so the value lands exactly as
    // given.
    void Set(int row, int prop, std::int32_t v)
    {
        CamTable[static_cast<std::size_t>(row)].Prop[static_cast<std::size_t>(prop)].Value =
            CamValue(v);
    }

    FakeExplorer explorer;
    FakeTools tools;
    // Must stay below explorer and tools: members are built in the order of their declaration, and
    // the list is built from those two.
    CameraList list {{explorer, tools}};
};

TEST_F(CameraListTest, BuildShowsColumnsMacHexAndOneRootFolder)
{
    // Builds everything once, so that the second build below meets an existing root folder.
    list.Rebuild(true);
    // Callers other than the start-up clear items and headers, not folders.
    explorer.ClearItems();
    explorer.ClearColumns();
    list.BuildCameraList(true);
    // Still one folder after two builds, so the list must not add the root again while the
    // explorer has a folder. Columns and items were cleared and appear once as well.
    EXPECT_EQ(explorer.folders, std::vector<std::string> {"Camera Explorer"});
    ASSERT_EQ(explorer.columns.size(), 6u);
    EXPECT_EQ(explorer.columns[0], "Name");
    ASSERT_EQ(explorer.rows.size(), 3u);
    EXPECT_EQ(explorer.rows[0].text, placeholder::kName);
    // Each decimal part becomes two hex digits: 0 gives 00, 26 gives 1A, 43 gives 2B and 94 gives
    // 5E.
    EXPECT_EQ(explorer.rows[0].cells[2], "00 1A 2B 3C 4D 5E");
    EXPECT_EQ(explorer.rows[1].cells[2], "0.26.x.60.77.94");  // malformed: shown as stored
    EXPECT_EQ(explorer.rows[2].cells[2], "1.2.3");
    EXPECT_EQ(explorer.rows[0].cells[3], " ");
}

// State of one camera before a rebuild, and the icon and status text expected in its row.
struct BuildCase {
    const char* what;
    bool newTable;
    std::int32_t ctrlEnable, dataRate, playState;
    int icon;
    const char* status;
};

TEST_F(CameraListTest, StatusTextsAndIcons)
{
    // With a new table the icon is 0 and the data rate alone picks the text, whatever the other
    // two values are. Otherwise CtrlEnable decides: 1 picks the text by data rate, 0 gives
    // Disabled and 2 gives Not reachable. For 0 and 2, a playState of 2 raises the icon to 3. A
    // value outside these, such as 7, shows the stored status, here the default 0.
    const BuildCase cases[] = {
        {"new table, data", true, 0, 5, 2, 0, "Connected"},
        {"new table, no data", true, 1, 0, 0, 0, "No data"},
        {"enabled", false, 1, 5, 1, 1, "Connected"},
        {"enabled, no data", false, 1, 0, 1, 1, "No data"},
        {"disabled", false, 0, 5, 0, 0, "Disabled"},
        {"broken", false, 2, 0, 0, 2, "Not reachable"},
        {"broken but recording", false, 2, 0, 2, 3, "Not reachable"},
        {"disabled but recording", false, 0, 0, 2, 3, "Disabled"},
        {"unknown state keeps SysStatus", false, 7, 0, 2, 0, "0"},
    };
    for (const auto& c : cases) {
        Set(0, CtrlEnable, c.ctrlEnable);
        cams.cam[0].dataRate = c.dataRate;
        cams.cam[0].playState = c.playState;
        list.Rebuild(c.newTable);
        EXPECT_EQ(explorer.rows[0].icon, c.icon) << c.what;
        // Cell 5 is the status column of the configuration loaded in SetUp.
        EXPECT_EQ(explorer.rows[0].cells[5], c.status) << c.what;
    }
}

TEST_F(CameraListTest, ColumnsByKeyIncludingUnknownAndRepeatedKeys)
{
    // Replaces the loaded column setup for this test. The columns are matched to properties by
    // key, so one key is unknown and one appears twice.
    NumOfColumn = 3;
    ColumnTable[0] = {"SysIPAddress", "A", false, 100};
    ColumnTable[1] = {"NoSuchProperty", "B", false, 100};
    ColumnTable[2] = {"SysIPAddress", "C", true, 100};
    list.Rebuild(false);
    EXPECT_EQ(explorer.rows[0].cells[0], "192.168.0.20");
    // The unknown key leaves its cell unwritten, and the column after it is still filled in its
    // own place.
    EXPECT_EQ(explorer.rows[0].cells.count(1), 0u);
    EXPECT_EQ(explorer.rows[0].cells[2], "192.168.0.20");
    EXPECT_EQ(explorer.rows[0].icon, 0);  // no status column: icons stay 0
}

// Camera state before the update and the toolbar expected after it. The order of states must match
// the keys array in the test below.
struct ToolCase {
    const char* what;
    std::int32_t ctrlEnable;
    bool recording;
    std::int32_t playState;
    std::int32_t actionMode, useMotion, out1, out2;
    int icon;
    // Enable, Enable chk, SingleFrame, Pause, Start, Stop, Delete, Property, Motion, Motion chk,
    // T1, T2
    std::array<const char*, 12> states;
};

TEST_F(CameraListTest, UpdateToolbarStateTable)
{
    // A "-" marks a tool that the update must not touch. In the first two rows the trigger tools
    // follow out1 and out2: with 1 and 0 the first is on and the second off. The motion tool needs
    // an action mode of 2 and a running camera, so the idle row has it off in spite of mode 2. Its
    // check mark follows UseMotionDetect, except for broken or disabled cameras, where it is left
    // alone.
    const ToolCase cases[] = {
        {"recording", 1, true, 2, 2, 1, 1, 0, 3,
            {"off", "1", "on", "on", "off", "on", "off", "off", "on", "1", "on", "off"}},
        {"recording, not motion mode", 1, true, 2, 0, 0, 0, 1, 3,
            {"off", "1", "on", "on", "off", "on", "off", "off", "off", "0", "off", "on"}},
        {"live", 1, false, 1, 2, 0, 0, 0, 1,
            {"on", "1", "on", "on", "on", "off", "on", "on", "on", "0", "off", "off"}},
        {"enabled but idle", 1, false, 0, 2, 1, 0, 0, 0,
            {"-", "0", "on", "off", "off", "off", "on", "on", "off", "1", "off", "off"}},
        {"broken", 2, true, 2, 2, 1, 1, 1, 2,
            {"-", "0", "off", "off", "off", "off", "on", "off", "off", "-", "-", "-"}},
        {"disabled", 0, false, 0, 2, 1, 1, 1, 0,
            {"-", "0", "off", "off", "off", "off", "on", "on", "off", "-", "-", "-"}},
        {"other value counts as disabled", 5, false, 0, 0, 0, 0, 0, 0,
            {"-", "0", "off", "off", "off", "off", "on", "on", "off", "-", "-", "-"}},
    };
    // Two keys appear twice because both their enabled state and their check mark are compared;
    // isChecked, in the same order, picks which one is meant.
    const char* keys[] = {"ID_CameraEnable", "ID_CameraEnable", "ID_CameraCaptureFrameSingleFrame",
        "ID_CameraCaptureVideoPause", "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoStop",
        "ID_CameraDelete", "ID_CameraProperty", "ID_EnableMotion", "ID_EnableMotion",
        "ID_Trigger1OFF", "ID_Trigger2OFF"};
    const bool isChecked[] = {
        false, true, false, false, false, false, false, false, false, true, false, false};
    list.Rebuild(true);
    // The middle row is selected, so an update that used the first or last camera by mistake would
    // show.
    explorer.selected = 1;
    for (const auto& c : cases) {
        // Clears what the case before left behind; otherwise an untouched tool would show an old
        // state instead of "-".
        tools = {};
        Set(1, CtrlEnable, c.ctrlEnable);
        Set(1, RecordingActionMode, c.actionMode);
        Set(1, UseMotionDetect, c.useMotion);
        auto& cam = cams.cam[1];
        cam.recording = c.recording;
        cam.playState = c.playState;
        cam.out1 = c.out1;
        cam.out2 = c.out2;
        list.UpdateToolbarState();
        EXPECT_EQ(explorer.rows[1].icon, c.icon) << c.what;
        for (std::size_t k = 0; k < 12; ++k)
            EXPECT_EQ(isChecked[k] ? tools.C(keys[k]) : tools.E(keys[k]), c.states[k])
                << c.what << " " << keys[k];
    }
}

// Covers the two situations in which the selected camera's state must not be applied in the usual
// way.
TEST_F(CameraListTest, UpdateToolbarStateWithoutSelectionOrWhileInitialising)
{
    list.Rebuild(true);
    // Nothing is selected yet, so the camera tools go off and the check mark is cleared, while the
    // trigger tools are not written.
    list.UpdateToolbarState();
    for (const char* key : {"ID_CameraEnable", "ID_CameraDelete", "ID_CameraProperty",
             "ID_EnableMotion", "ID_CameraCaptureVideoStop"})
        EXPECT_EQ(tools.E(key), "off") << key;
    EXPECT_EQ(tools.C("ID_CameraEnable"), "0");
    EXPECT_EQ(tools.E("ID_Trigger1OFF"), "-");

    explorer.selected = 0;
    // A value of 2 would normally change this row's icon to 2. While Initialising is set the icon
    // must stay untouched, yet the tools are still updated.
    Set(0, CtrlEnable, 2);
    list.Initialising = true;
    // Counts from here on, so writes made by the earlier calls do not matter.
    explorer.iconWrites = 0;
    list.UpdateToolbarState();
    EXPECT_EQ(explorer.iconWrites, 0);
    EXPECT_EQ(tools.E("ID_CameraProperty"), "off");
}

// Expected tools after a change of selection, in a different order from ToolCase; it belongs to
// the keys array in the next test.
struct SelectionCase {
    const char* what;
    std::int32_t ctrlEnable;
    bool recording;
    std::int32_t actionMode;
    int icon;
    // Enable, SingleFrame, Motion, Start, Stop, Pause, Delete, Property
    std::array<const char*, 8> states;
};

TEST_F(CameraListTest, SelectionChangedTable)
{
    // The selection handler has its own rules, which differ from UpdateToolbarState: a recording
    // camera keeps its enable tool on here, and it is off there. An unknown value of CtrlEnable,
    // 9, leaves all eight tools untouched, where the toolbar update treats such a value as
    // disabled.
    const SelectionCase cases[] = {
        {"broken", 2, false, 2, 2, {"off", "off", "off", "off", "off", "off", "on", "off"}},
        {"recording", 1, true, 2, 3, {"on", "on", "on", "off", "on", "-", "off", "off"}},
        {"enabled", 1, false, 0, 1, {"on", "on", "off", "on", "off", "-", "on", "on"}},
        {"disabled", 0, true, 2, 0, {"on", "off", "off", "off", "-", "off", "on", "on"}},
        {"other value", 9, false, 2, 0, {"-", "-", "-", "-", "-", "-", "-", "-"}},
    };
    const char* keys[] = {"ID_CameraEnable", "ID_CameraCaptureFrameSingleFrame", "ID_EnableMotion",
        "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoStop", "ID_CameraCaptureVideoPause",
        "ID_CameraDelete", "ID_CameraProperty"};
    list.Rebuild(true);
    explorer.selected = 2;
    for (const auto& c : cases) {
        tools = {};
        // Puts the icon back to 0, so a 2 or 3 seen afterwards was set by this case and not by an
        // earlier one.
        explorer.rows[2].icon = 0;
        Set(2, CtrlEnable, c.ctrlEnable);
        Set(2, RecordingActionMode, c.actionMode);
        cams.cam[2].recording = c.recording;
        list.explorer_SelectionChanged();
        EXPECT_EQ(explorer.rows[2].icon, c.icon) << c.what;
        for (std::size_t k = 0; k < 8; ++k)
            EXPECT_EQ(tools.E(keys[k]), c.states[k]) << c.what << " " << keys[k];
        // Changing the selection sets no check marks and leaves the first trigger tool alone;
        // those belong to UpdateToolbarState.
        EXPECT_TRUE(tools.checked.empty()) << c.what;
        EXPECT_EQ(tools.E("ID_Trigger1OFF"), "-") << c.what;
    }
    tools = {};
    // While a command is running the handler must leave the tools as they are, even though a row
    // is selected.
    CommandBusy = 1;
    list.explorer_SelectionChanged();
    EXPECT_TRUE(tools.enabled.empty());
}

}  // namespace
}  // namespace kestrum::test
