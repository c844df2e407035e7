#pragma once
// The rows and columns of the program's list controls, without widgets: the
// list pane of the camera list (PVExplorer), the checkable list box
// (PVListBox) and the report list with check boxes (the recording folders).
// Logic fills and reads the model; the widgets show it and report the
// operator's actions back through the User* calls.
//
// Events: SelectionChanged whenever the selected row changes (also when the
// program selects, as the list box does); CheckChanged only when the operator
// ticks or clears a box (the program's own SetChecked raises nothing);
// DblClick and RightClick with the row under the mouse (-1 for none);
// ColumnResized only when the operator resizes a column.

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <vector>

namespace kui {

// The role under which the model gives a row's icon index (column 0).
inline constexpr int kIconIndexRole = Qt::UserRole + 1;

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(QObject* parent = nullptr);

    // Column headers. position < 0 appends; a position beyond the end
    // appends too. Returns the new column's index.
    void ClearColumns();
    int AddColumn(int position, const std::string& text, int width = 100, int alignment = 0);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    std::string ColumnText(int column) const;
    void SetColumnText(int column, const std::string& text);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    bool ColumnHidden(int column) const;
    void SetColumnHidden(int column, bool hidden);
    int ColumnAlignment(int column) const;

    // Rows. position < 0 or beyond the end appends. Returns the row index.
    void Clear();
    int AddItem(int position, const std::string& text, int icon = 0, const std::string& key = {});
    void RemoveItem(int row);
    int ListCount() const { return static_cast<int>(m_rows.size()); }
    std::string ItemKey(int row) const;
    int FindKey(const std::string& key) const;  // -1 when absent
    // Cell 0 is the row's text.
    std::string CellText(int row, int column) const;
    void SetCellText(int row, int column, const std::string& text);
    int ItemIcon(int row) const;
    void SetItemIcon(int row, int icon);

    bool CheckBoxes() const { return m_checkBoxes; }
    void SetCheckBoxes(bool on);
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);

    // -1 when no row is selected; setting -1 clears the selection.
    int SelectedIndex() const { return m_selected; }
    void SetSelectedIndex(int row);
    bool Selected(int row) const { return row >= 0 && row == m_selected; }
    int SelectedCount() const { return m_selected >= 0 ? 1 : 0; }

    // True while rows are being put in, taken out or reset: a view's own
    // moves of its current row then are no choice of the operator's.
    bool InStructureChange() const { return m_structureChange > 0; }

    // The operator's actions, as the widgets report them.
    void UserSelect(int row);
    void UserSetChecked(int row, bool checked);
    void UserDblClick(int row);
    void UserRightClick(int row);
    // The operator dragged a column's edge: the column keeps that width.
    void UserSetColumnWidth(int column, int width);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void SelectionChanged(int row);
    void CheckChanged(int row);
    void DblClick(int row);
    void RightClick(int row);
    // A column's width or hidden flag changed, or the columns were rebuilt.
    void ColumnsChanged();
    // Only the operator's resizing of a column (UserSetColumnWidth).
    void ColumnResized(int column, int width);

private:
    struct Column {
        std::string text;
        int width = 100;
        int alignment = 0;
        bool hidden = false;
    };
    struct Row {
        std::string key;
        std::vector<std::string> cells;
        int icon = 0;
        bool checked = false;
    };
    void ResetColumns(const std::function<void()>& change);
    void CheckRow(int row) const;
    void CheckColumn(int column) const;

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    bool m_checkBoxes = false;
    int m_selected = -1;
    int m_structureChange = 0;
};

}  // namespace kui
