/*
 * Holds the columns, rows, check marks and single selected row of a list and serves them to Qt
 * views as a table. The program's own row and column calls throw on a bad index, while the User
 * calls from the widgets ignore it or turn it into -1. Changes to the structure run between Qt's
 * begin and end calls with m_structureChange raised, and the selection is corrected before the end
 * call because views read it back at that moment. SelectionChanged follows only when the change is
 * complete.
 */
#include "platform/ui/ListModel.h"

#include "platform/ui/ControlError.h"

namespace kui {
namespace {

[[noreturn]] void OutOfRange(const char* what, int index)
{
    throw ControlError(kErrInvalidProcedureCall,
        std::string("Invalid ") + what + " index " + std::to_string(index), "List");
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void ListModel::CheckRow(int row) const
{
    // Callers cast the row to an unsigned type right after this check, and a negative one would
    // become a huge index.
    if (row < 0 || row >= ListCount())
        OutOfRange("row", row);
}

void ListModel::CheckColumn(int column) const
{
    if (column < 0 || column >= ColumnCount())
        OutOfRange("column", column);
}

// Column changes reset the model: the view shows one column even while
// there are no headers, so inserting the first one is no plain insert.
void ListModel::ResetColumns(const std::function<void()>& change)
{
    // A counter rather than a flag: if changes nest, InStructureChange stays true until the
    // outermost one is done.
    ++m_structureChange;
    beginResetModel();
    change();
    endResetModel();
    --m_structureChange;
    // Sent after the counter is back down, so listeners find the finished columns and no change in
    // progress.
    emit ColumnsChanged();
}

void ListModel::ClearColumns()
{
    // The rows and their cells stay; with no columns left, columnCount still reports one, so the
    // first cell of each row remains visible.
    ResetColumns([this] { m_columns.clear(); });
}

int ListModel::AddColumn(int position, const std::string& text, int width, int alignment)
{
    // With three columns, position 1 inserts before the second one, while -1 or 7 gives 3, the
    // end. Only headers move: the cells keep their numbers, so a column inserted at 0 stands over
    // the cells that the old column 0 showed.
    const int at = position < 0 || position > ColumnCount() ? ColumnCount() : position;
    ResetColumns([&] {
        m_columns.insert(m_columns.begin() + at, Column {text, width, alignment, false});
    });
    return at;
}

std::string ListModel::ColumnText(int column) const
{
    CheckColumn(column);
    return m_columns[static_cast<std::size_t>(column)].text;
}

void ListModel::SetColumnText(int column, const std::string& text)
{
    CheckColumn(column);
    m_columns[static_cast<std::size_t>(column)].text = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int ListModel::ColumnWidth(int column) const
{
    CheckColumn(column);
    return m_columns[static_cast<std::size_t>(column)].width;
}

void ListModel::SetColumnWidth(int column, int width)
{
    CheckColumn(column);
    // A negative width is stored as 0. The signal makes the pane apply the widths again under its
    // own guard, so this does not come back as an operator's resize.
    m_columns[static_cast<std::size_t>(column)].width = width < 0 ? 0 : width;
    emit ColumnsChanged();
}

void ListModel::UserSetColumnWidth(int column, int width)
{
    // A bad column or a width of 0 or less is dropped without an error, as the call comes from a
    // view. An unchanged width ends here too, so ColumnResized marks a real change.
    if (column < 0 || column >= ColumnCount() || width <= 0 ||
        m_columns[static_cast<std::size_t>(column)].width == width)
        return;
    // The view already shows it: no ColumnsChanged.
    m_columns[static_cast<std::size_t>(column)].width = width;
    emit ColumnResized(column, width);
}

bool ListModel::ColumnHidden(int column) const
{
    CheckColumn(column);
    return m_columns[static_cast<std::size_t>(column)].hidden;
}

void ListModel::SetColumnHidden(int column, bool hidden)
{
    CheckColumn(column);
    m_columns[static_cast<std::size_t>(column)].hidden = hidden;
    emit ColumnsChanged();
}

int ListModel::ColumnAlignment(int column) const
{
    CheckColumn(column);
    return m_columns[static_cast<std::size_t>(column)].alignment;
}

void ListModel::Clear()
{
    // Remembered now because the selection is gone by the time the signal may be sent. Clearing a
    // list with nothing selected raises no SelectionChanged.
    const bool hadSelection = m_selected >= 0;
    ++m_structureChange;
    beginResetModel();
    m_rows.clear();
    m_selected = -1;
    endResetModel();
    --m_structureChange;
    if (hadSelection)
        emit SelectionChanged(-1);
}

int ListModel::AddItem(int position, const std::string& text, int icon, const std::string& key)
{
    const int at = position < 0 || position > ListCount() ? ListCount() : position;
    ++m_structureChange;
    // With row 2 selected, inserting at 1 or 2 moves the selection to 3, and inserting at 3 leaves
    // it at 2. It is the same row under a new number, so no SelectionChanged is raised. This must
    // happen before endInsertRows, when the pane reads SelectedIndex.
    if (m_selected >= at)
        ++m_selected;
    beginInsertRows({}, at, at);
    // A new row has just its first cell; SetCellText adds the others as they are written.
    m_rows.insert(m_rows.begin() + at, Row {key, {text}, icon, false});
    endInsertRows();
    --m_structureChange;
    return at;
}

void ListModel::RemoveItem(int row)
{
    CheckRow(row);
    const bool lostSelection = m_selected == row;
    // While a row goes, Qt's selection model may move the current row to a neighbour by itself.
    // The raised counter keeps the pane from reporting that as a choice.
    ++m_structureChange;
    // With row 4 selected, removing row 2 makes it 3 without a signal; removing row 4 itself gives
    // -1, and SelectionChanged(-1) follows once the row is gone.
    if (lostSelection)
        m_selected = -1;
    else if (m_selected > row)
        --m_selected;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    --m_structureChange;
    if (lostSelection)
        emit SelectionChanged(-1);
}

std::string ListModel::ItemKey(int row) const
{
    CheckRow(row);
    return m_rows[static_cast<std::size_t>(row)].key;
}

int ListModel::FindKey(const std::string& key) const
{
    // AddItem accepts duplicate keys, and the lowest row that has the key is the one found.
    for (int i = 0; i < ListCount(); ++i)
        if (m_rows[static_cast<std::size_t>(i)].key == key)
            return i;
    return -1;
}

std::string ListModel::CellText(int row, int column) const
{
    CheckRow(row);
    if (column < 0)
        OutOfRange("column", column);
    // The column is compared with the cells written so far, not with the headers, so a cell nobody
    // wrote reads as empty text instead of throwing.
    const auto& cells = m_rows[static_cast<std::size_t>(row)].cells;
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                           : std::string();
}

void ListModel::SetCellText(int row, int column, const std::string& text)
{
    CheckRow(row);
    // Cells may be written before their column header exists, as the
    // controls allow; a negative column is the caller's fault.
    if (column < 0)
        OutOfRange("column", column);
    auto& cells = m_rows[static_cast<std::size_t>(row)].cells;
    // Writing column 3 of a row with one cell grows it to four, with cells 1 and 2 left empty.
    if (static_cast<std::size_t>(column) >= cells.size())
        cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = text;
    // Views are told only of columns they know. Without headers that is column 0 alone, since
    // index() gives no valid index for the others; their texts are kept until a header appears.
    if (column < ColumnCount() || (column == 0 && ColumnCount() == 0))
        emit dataChanged(index(row, column), index(row, column));
}

int ListModel::ItemIcon(int row) const
{
    CheckRow(row);
    return m_rows[static_cast<std::size_t>(row)].icon;
}

void ListModel::SetItemIcon(int row, int icon)
{
    CheckRow(row);
    m_rows[static_cast<std::size_t>(row)].icon = icon;
    // Both roles are named because the number stored here reaches the view as a picture, under
    // DecorationRole, through the pane's proxy.
    emit dataChanged(index(row, 0), index(row, 0), {kIconIndexRole, Qt::DecorationRole});
}

void ListModel::SetCheckBoxes(bool on)
{
    // The switch alters flags and check states of the whole first column, hence a reset. The rows
    // keep their marks, so switching off and on again shows them as before.
    ++m_structureChange;
    beginResetModel();
    m_checkBoxes = on;
    endResetModel();
    --m_structureChange;
}

bool ListModel::Checked(int row) const
{
    CheckRow(row);
    return m_rows[static_cast<std::size_t>(row)].checked;
}

void ListModel::SetChecked(int row, bool checked)
{
    CheckRow(row);
    m_rows[static_cast<std::size_t>(row)].checked = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void ListModel::SetSelectedIndex(int row)
{
    if (row < -1 || row >= ListCount())
        OutOfRange("row", row);
    // This stops the circle between model and view: a row reported back by the view that is
    // already selected raises no second signal.
    if (row == m_selected)
        return;
    m_selected = row;
    emit SelectionChanged(row);
}

void ListModel::UserSelect(int row)
{
    // Ignored rather than passed on, as SetSelectedIndex would throw and Qt does not support
    // exceptions leaving a slot.
    if (row < -1 || row >= ListCount())
        return;
    SetSelectedIndex(row);
}

void ListModel::UserSetChecked(int row, bool checked)
{
    if (!m_checkBoxes || row < 0 || row >= ListCount())
        return;
    // Only a real change goes on, and the mark is stored before CheckChanged, so a listener reads
    // the new state from Checked.
    if (m_rows[static_cast<std::size_t>(row)].checked == checked)
        return;
    SetChecked(row, checked);
    emit CheckChanged(row);
}

void ListModel::UserDblClick(int row)
{
    emit DblClick(row >= 0 && row < ListCount() ? row : -1);
}
void ListModel::UserRightClick(int row)
{
    emit RightClick(row >= 0 && row < ListCount() ? row : -1);
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : ListCount();
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    // A list without headers still shows its rows' texts.
    return parent.isValid() ? 0 : std::max(1, ColumnCount());
}

QVariant ListModel::data(const QModelIndex& idx, int role) const
{
    // The row is compared with the present count, so an index kept from before a removal cannot
    // read past the end.
    if (!idx.isValid() || idx.row() >= ListCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(idx.row())];
    const int column = idx.column();
    switch (role) {
    case Qt::DisplayRole:
        return static_cast<std::size_t>(column) < row.cells.size()
            ? Q(row.cells[static_cast<std::size_t>(column)])
            : QString();
    case Qt::CheckStateRole:
        if (m_checkBoxes && column == 0)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        // An invalid value, unlike Unchecked, makes the view draw no box at all.
        return {};
    case kIconIndexRole:
        return column == 0 ? QVariant(row.icon) : QVariant();
    case Qt::TextAlignmentRole:
        // The placeholder column of a list without headers has no Column entry to read, so it
        // falls through to the view's default.
        if (column < ColumnCount()) {
            const int a = m_columns[static_cast<std::size_t>(column)].alignment;
            // 0 left, 1 right, 2 centre, as the list controls number them.
            return QVariant::fromValue(Qt::Alignment((a == 1          ? Qt::AlignRight
                                                             : a == 2 ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft) |
                Qt::AlignVCenter));
        }
        return {};
    default:
        return {};
    }
}

bool ListModel::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !idx.isValid() || idx.column() != 0)
        return false;
    // The view's delegate delivers a click on a check box here. Anything but Qt::Checked, a
    // partial check included, counts as clearing the box.
    UserSetChecked(idx.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= ColumnCount())
        return {};
    return Q(m_columns[static_cast<std::size_t>(section)].text);
}

Qt::ItemFlags ListModel::flags(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the box would be drawn from CheckStateRole but clicks on it would do
    // nothing.
    if (m_checkBoxes && idx.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace kui
