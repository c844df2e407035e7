// The column chooser as the operator uses it: check boxes, moves, OK,
// Cancel and the close box.

#include "tests/app/mainwindow/WidgetTestApp.h"
#include "app/mainwindow/frmColumns.h"

#include <QTreeWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

// Works on the global column table, filled with three shown columns. Run opens the real dialog
// modally and lets a step act as the operator; the tests then look at what is left in the table.
class frmColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WidgetTestApp();
        NumOfColumn = 3;
        // The table is global and keeps what the last case did to it, so it is emptied before the
        // three entries are set.
        ColumnTable = {};
        ColumnTable[0] = {"SysName", "Name", false, 120};
        ColumnTable[1] = {"SysIPAddress", "IP Address", false, 100};
        ColumnTable[2] = {"SysStatus", "Status", false, 80};
    }
    void TearDown() override { kui::Forms::Unload<frmColumns>(); }

    // Returns whether the dialog was cancelled. The step must be queued before Show, which does
    // not return until the modal dialog has ended. A form that was unloaded counts as cancelled,
    // and IsLoaded is asked first because the reference is no longer valid by then.
    bool Run(std::function<void(frmColumns&)> step)
    {
        modals.OnNextModal([step](kui::Form& f) { step(static_cast<frmColumns&>(f)); });
        frmColumns& dialog = kui::Forms::Get<frmColumns>();
        dialog.Show(vbModal);
        return kui::Forms::IsLoaded<frmColumns>() ? dialog.Cancel : true;
    }
    static std::string Keys()
    {
        return ColumnTable[0].Key + "," + ColumnTable[1].Key + "," + ColumnTable[2].Key;
    }

    kui::ScriptedModals modals;
};

TEST_F(frmColumnsTest, EndingsOfTheDialog)
{
    struct Case {
        const char* name;
        void (*end)(frmColumns&);  // nullptr: the close box
        bool cancel;
        const char* keys;
        bool statusHidden;
    };
    const Case cases[] = {
        {"OK keeps the edit", [](frmColumns& d) { d.cmdOK_Click(); }, false,
            "SysName,SysStatus,SysIPAddress", true},
        {"Cancel takes it back", [](frmColumns& d) { d.cmdCancel_Click(); }, true,
            "SysName,SysIPAddress,SysStatus", false},
        {"close box takes it back", nullptr, true, "SysName,SysIPAddress,SysStatus", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs the untouched table and a new dialog, so SetUp and TearDown are called
        // by hand around each one, besides the calls the test framework makes.
        SetUp();
        const bool cancelled = Run([&](frmColumns& d) {
            d.lstColumn->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
            d.lstColumn->topLevelItem(0)->setCheckState(
                0, Qt::Unchecked);  // the first column stays shown
            EXPECT_EQ(d.lstColumn->topLevelItem(0)->checkState(0), Qt::Checked);
            // Status goes from row 2 to row 1, and the selection moves with it. Row 1 is then as
            // high as it gets, since the first column keeps its place and cannot be moved down
            // either.
            d.SelectRow(2);
            EXPECT_TRUE(d.cmdMoveUp->isEnabled());
            d.cmdMoveUp_Click();
            EXPECT_EQ(d.SelectedRow(), 1);
            EXPECT_EQ(d.lstColumn->topLevelItem(1)->text(0), "Status");
            d.SelectRow(0);
            EXPECT_FALSE(d.cmdMoveDown->isEnabled());
            if (c.end)
                c.end(d);
        });
        EXPECT_EQ(cancelled, c.cancel);
        EXPECT_EQ(Keys(), c.keys);
        // Finds the Status entry from the expected order. In "SysName,SysStatus,..." the key
        // starts at 8, which gives index 1; behind "SysName,SysIPAddress," it starts at 21, which
        // gives index 2.
        const auto& status = ColumnTable[std::string(c.keys).find("SysStatus") < 10 ? 1 : 2];
        EXPECT_EQ(status.Hidden, c.statusHidden);
        EXPECT_FALSE(ColumnTable[0].Hidden);
        TearDown();
    }
}

}  // namespace
}  // namespace kestrum::test
