/*
 * Checks the list models and the views that show them, in both directions: what the program sets
 * must appear in the view, and what the operator does in the view must reach the model. The
 * explorer tests share a fixture and fill the camera list through one helper, while the list box
 * tests build their own models. Signal spies tell the two sources apart, since widths and ticks
 * set by the program must raise no event, while a change of the selection is reported whoever
 * makes it.
 */
#include "platform/ui/ControlError.h"
#include "platform/ui/ListControls.h"
#include "tests/platform/ui/UiTestApp.h"

#include <QHeaderView>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One column as the tests want it; the same list is used to build the columns and to check the
// view against.
struct Column {
    const char* caption;
    int width;
    bool hidden;
};

// Fills the camera list the way the main window builds it.
void Build(kui::ExplorerModel& model, const std::vector<Column>& columns,
    const std::vector<std::pair<std::string, int>>& rows)
{
    for (const Column& c : columns) {
        // Made with a width of 100 and then set to its own. The returned index is used for the
        // later calls, so they hit the column just added.
        const int j = model.AddColumn(-2, c.caption, 100, 0);
        model.SetColumnHidden(j, c.hidden);
        model.SetColumnWidth(j, c.width);
    }
    model.AddRootFolder("Camera Explorer", 0, 0);
    for (const auto& [name, icon] : rows) {
        // The returned row is where the item ended up, and the icon and cells are set through it.
        const int i = model.AddItem(-1, name, 0);
        model.SetItemIcon(i, icon);
        // Starts at 1 because column 0 holds the item's name. Row "Front" gets "Front/1" in column
        // 1, which makes a cell in the wrong place easy to see.
        for (int j = 1; j < model.ColumnCount(); ++j)
            model.SetCellText(i, j, name + "/" + std::to_string(j));
    }
    model.Refresh();
}

class ExplorerTest : public ::testing::Test {
protected:
    // Members are initialised in this order: the application must exist before the explorer
    // widget, and the explorer before the reference to its model.
    QApplication& app = UiTestApp();
    kui::PVExplorer explorer;
    kui::ExplorerModel& model = explorer.Model();
};

TEST_F(ExplorerTest, HiddenColumnsStayHiddenAcrossRebuilds)
{
    const std::vector<Column> columns = {
        {"Name", 120, false}, {"IP", 90, true}, {"MAC", 110, false}, {"Status", 70, true}};
    Build(model, columns, {{"Front", 1}});
    // The first round checks the first build, the second one the rebuild, where hidden flags left
    // over from the old columns would show.
    for (int round = 0; round < 2; ++round) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(
                explorer.List().isColumnHidden(j), columns[static_cast<std::size_t>(j)].hidden)
                << j;
            // Qt reports a width of 0 for a hidden column, so the width is compared for visible
            // ones alone.
            if (!columns[static_cast<std::size_t>(j)].hidden) {
                EXPECT_EQ(
                    explorer.List().columnWidth(j), columns[static_cast<std::size_t>(j)].width)
                    << j;
            }
        }
        // The column chooser's OK: clear rows and headers, build again.
        model.Clear();
        // Clearing the rows does not remove the headers; without this the build would add its
        // columns after the old ones.
        model.ClearColumns();
        Build(model, columns, {{"Front", 1}});
    }
    EXPECT_EQ(model.ColumnText(3), "Status");
}

// Only the operator's resizing of a column reaches the model as a new width;
// the widths the program sets, a rebuild and a hidden column do not.
TEST_F(ExplorerTest, TheOperatorsColumnWidthReachesTheModel)
{
    Build(model, {{"Name", 120, false}, {"IP", 90, true}, {"Time", 100, false}}, {{"Front", 1}});
    // Starts watching after the build, so the count begins with the operator's change.
    QSignalSpy resized(&model, &kui::ListModel::ColumnResized);
    QHeaderView& header = *explorer.List().header();

    header.resizeSection(2, 185);  // as a drag of the column's edge does
    // Stops the test if the signal is missing, because its arguments are read next.
    ASSERT_EQ(resized.size(), 1);
    EXPECT_EQ(resized[0][0].toInt(), 2);
    EXPECT_EQ(resized[0][1].toInt(), 185);
    EXPECT_EQ(model.ColumnWidth(2), 185);

    // These steps change the header just as a drag would: a set width, a column hidden and shown
    // again, a full rebuild. The count must stay at 1 through them all.
    model.SetColumnWidth(0, 140);
    model.SetColumnHidden(2, true);
    model.SetColumnHidden(2, false);
    model.Clear();
    model.ClearColumns();
    Build(model, {{"Name", 120, false}, {"IP", 90, true}, {"Time", 100, false}}, {{"Front", 1}});
    EXPECT_EQ(resized.size(), 1) << "the program's own widths are no resize of the operator's";
    // The rebuild gives the width it was asked for, not the 185 the operator had dragged the old
    // column to.
    EXPECT_EQ(explorer.List().columnWidth(2), 100);
}

TEST_F(ExplorerTest, EachRowShowsThePictureOfItsState)
{
    // The icon numbers equal the row numbers, so a row can be checked against the state picture of
    // the same index.
    Build(model, {{"Name", 120, false}, {"IP", 90, false}},
        {{"disabled", 0}, {"enabled", 1}, {"broken", 2}, {"recording", 3}});
    const std::vector<QIcon> states = kui::CameraStateIcons();
    auto* view = &explorer.List();
    for (int row = 0; row < 4; ++row) {
        const QIcon shown = view->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        // Two empty pictures would compare as equal, so a missing icon has to fail here first.
        ASSERT_FALSE(shown.isNull()) << row;
        // Icons have no comparison of their own, so both are drawn at the same size and their
        // pixels compared.
        EXPECT_EQ(shown.pixmap(16, 16).toImage(),
            states[static_cast<std::size_t>(row)].pixmap(16, 16).toImage())
            << "row " << row;
        EXPECT_EQ(
            view->model()->index(row, 1).data().toString().toStdString(), model.CellText(row, 1));
    }
    model.SetItemIcon(1, 3);  // the camera starts recording
    EXPECT_EQ(
        view->model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage(),
        states[3].pixmap(16, 16).toImage());
    EXPECT_EQ(model.ItemIcon(1), 3);
}

TEST_F(ExplorerTest, SelectionIsARowIndexOrMinusOne)
{
    Build(model, {{"Name", 120, false}}, {{"a", 0}, {"b", 0}, {"c", 0}});
    QSignalSpy selected(&model, &kui::ListModel::SelectionChanged);
    EXPECT_EQ(model.SelectedIndex(), -1);

    explorer.List().setCurrentIndex(
        explorer.List().model()->index(2, 0));  // the operator clicks row 2
    EXPECT_EQ(model.SelectedIndex(), 2);
    model.SetSelectedIndex(0);  // the program selects row 0
    EXPECT_EQ(explorer.List().currentIndex().row(), 0);
    // A Qt view moves its current row to a neighbour when that row is removed; here the selection
    // must become empty instead.
    model.RemoveItem(0);
    EXPECT_EQ(model.SelectedIndex(), -1) << "the selected row went away";
    // Two rows are left after the removal, so index 1 is now the row "c".
    model.SetSelectedIndex(1);
    model.SetColumnText(0, "Camera");  // header changes keep the selection
    model.AddColumn(-2, "IP");
    EXPECT_EQ(model.SelectedIndex(), 1);
    EXPECT_EQ(explorer.List().currentIndex().row(), 1);
    model.Clear();
    EXPECT_EQ(model.SelectedIndex(), -1);
    // Row 2 chosen, row 0 set, its removal, row 1 set and the clearing make five. The header
    // changes in between report nothing.
    EXPECT_EQ(selected.count(), 5);
    EXPECT_EQ(selected.last().at(0).toInt(), -1);

    // Holds each step as a function, so that it runs, and throws, inside the check below and not
    // while the table is built.
    struct Bad {
        // The list has just been cleared and has two columns, so row 0, column 7 and row -1 are
        // all out of range.
        std::function<void()> step;
    } bad[] = {{[&] { model.SetSelectedIndex(0); }}, {[&] { model.SetCellText(0, 1, "x"); }},
        {[&] { model.SetColumnHidden(7, true); }}, {[&] { model.ItemIcon(-1); }}};
    for (const Bad& b : bad)
        EXPECT_THROW(b.step(), kui::ControlError);
}

TEST_F(ExplorerTest, ClicksReportTheRowUnderTheMouse)
{
    Build(model, {{"Name", 120, false}}, {{"a", 0}, {"b", 0}});
    QSignalSpy dbl(&model, &kui::ListModel::DblClick);
    QSignalSpy right(&model, &kui::ListModel::RightClick);
    model.UserDblClick(1);
    // The list has two rows, so 5 lies past the end and is reported as -1; the event is still
    // raised.
    model.UserRightClick(5);
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 1);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.at(0).at(0).toInt(), -1) << "no row under the mouse";
    // The build added a root folder, and that one is current without being selected by the test.
    EXPECT_TRUE(model.HasCurrentFolder());
    model.ClearFolders();
    EXPECT_FALSE(model.HasCurrentFolder());
}

TEST(PVListBox, OnlyTheOperatorsTicksRaiseCheckChanged)
{
    // Fetched for its effect: the application must exist before the list widget below is created.
    QApplication& app = UiTestApp();
    (void)app;
    kui::PVListBox list;
    kui::ListModel& model = list.Model();
    model.SetCheckBoxes(true);
    model.AddColumn(-1, "Column");
    for (const char* caption : {"Name", "IP", "MAC"})
        model.AddItem(-1, caption);
    QSignalSpy checks(&model, &kui::ListModel::CheckChanged);

    model.SetChecked(1, true);  // the program fills the list
    // The tick is stored, as the next check shows, but the program already knows of it and gets no
    // event.
    EXPECT_EQ(checks.count(), 0);
    EXPECT_TRUE(model.Checked(1));

    // The operator clears row 1's box through the view.
    list.View().model()->setData(
        list.View().model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(model.Checked(1));
    // The row is already clear after the operator's change, so even an operator's call with the
    // same value is silent.
    model.UserSetChecked(1, false);  // no change, no event
    EXPECT_EQ(checks.count(), 1);
    EXPECT_EQ(list.View().model()->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST(PVListBox, RowsFoundByKeyAndCellsByColumn)
{
    // Used without a view, which shows that keys and cells work in the model alone.
    kui::ListModel model;
    model.SetCheckBoxes(true);
    for (const char* key : {"Path1", "Path2", "Path3", "Path4"})
        model.AddItem(-1, key, 0, key);
    // Path3 is row 2. No column was added to this model, yet cells 1 and 2 can be set: the row has
    // to exist, the header does not.
    model.SetCellText(model.FindKey("Path3"), 2, "/rec/disk3");
    model.SetCellText(model.FindKey("Path1"), 1, "Working");
    EXPECT_EQ(model.CellText(2, 2), "/rec/disk3");
    EXPECT_EQ(model.CellText(2, 1), "") << "unset cells read empty";
    EXPECT_EQ(model.CellText(0, 0), "Path1");
    // An unknown key gives -1, which is no valid row, so a caller has to test for it before using
    // the result.
    EXPECT_EQ(model.FindKey("Path9"), -1);
    model.AddItem(0, "first");
    // Path3 was row 2 and is now row 3. A row number kept from before an insert is out of date,
    // while the key still finds the row.
    EXPECT_EQ(model.FindKey("Path3"), 3) << "rows put in front move the others down";
    EXPECT_EQ(model.SelectedCount(), 0);
}

}  // namespace
