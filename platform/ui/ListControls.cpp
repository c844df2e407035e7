/*
 * Ties Qt tree views to a ListModel so that the two stay in step in both directions. Changes in
 * the model arrive as signals, and SyncColumns and SyncSelection copy them into the view; clicks
 * and drags in the view go back through the model's User calls. m_syncing and the model's
 * InStructureChange mark moves that the program itself causes, so that they are not reported as
 * the operator's. PVExplorer and PVListBox each hold their model by value and put a ListPane on
 * it.
 */
#include "platform/ui/ListControls.h"

#include "platform/ui/Icons.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QSplitter>

#include <algorithm>

namespace kui {
namespace {

// Turns the model's icon indexes into the pictures of the image list.
class IconProxy final : public QIdentityProxyModel {
public:
    // The proxy borrows the vector and reads it at each request, so the vector must stay at the
    // same address for as long as the proxy is asked for data.
    IconProxy(const std::vector<QIcon>* icons, QObject* parent)
        : QIdentityProxyModel(parent), m_icons(icons)
    {
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The model itself answers no DecorationRole; the picture is looked up here from the row's
        // number. With four pictures, 3 gives the last one, while 4 or -1 gives none. The sign is
        // tested before the cast, which would turn -1 into a huge index.
        if (role == Qt::DecorationRole && index.column() == 0) {
            const QVariant icon = QIdentityProxyModel::data(index, kIconIndexRole);
            const int i = icon.isValid() ? icon.toInt() : -1;
            if (i >= 0 && static_cast<std::size_t>(i) < m_icons->size())
                return (*m_icons)[static_cast<std::size_t>(i)];
            return {};
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    const std::vector<QIcon>* m_icons;
};

}  // namespace

std::vector<QIcon> CameraStateIcons()
{
    EnsureIcons();
    std::vector<QIcon> icons;
    // The position in the vector equals the number in the file name, so a row whose icon is 2
    // shows 2.svg.
    for (int i = 0; i < 4; ++i)
        icons.emplace_back(QStringLiteral(":/kestrum/state/%1.svg").arg(i));
    return icons;
}

ExplorerModel::ExplorerModel(QObject* parent) : ListModel(parent)
{
}

void ExplorerModel::AddRootFolder(const std::string& text, int image, int selectedImage)
{
    (void)image;
    (void)selectedImage;
    // Text and flag are set before the signal because PVExplorer::SyncFolders reads both while it
    // runs. A second call replaces the root's text, as only one root is held.
    m_rootText = text;
    m_hasFolder = true;
    emit FoldersChanged();
}

void ExplorerModel::ClearFolders()
{
    // The flag falls before the rows go, so a listener to the SelectionChanged that Clear may
    // raise already finds no current folder. The columns stay.
    m_hasFolder = false;
    m_rootText.clear();
    Clear();
    emit FoldersChanged();
}

ListPane::ListPane(ListModel* model, QWidget* parent)
    : QTreeView(parent), m_model(model), m_proxy(new IconProxy(&m_icons, this))
{
    // This comes before the connections below. Qt calls slots in the order they were connected, so
    // the proxy and the view have handled a reset or a row change before the pane's own lambdas
    // set the selection again.
    m_proxy->setSourceModel(model);
    setModel(m_proxy);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);  // row i is always the model's row i
    header()->setStretchLastSection(false);

    connect(model, &ListModel::ColumnsChanged, this, &ListPane::SyncColumns);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        SyncColumns();
        SyncSelection(m_model->SelectedIndex());
    });
    connect(model, &ListModel::SelectionChanged, this, &ListPane::SyncSelection);
    // Widths the view takes from the model, or a column hidden, are no
    // choice of the operator's.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // The column test leaves out the one placeholder column that the model reports while it
        // has no headers.
        if (!m_syncing && !m_model->InStructureChange() && column < m_model->ColumnCount() &&
            !isColumnHidden(column))
            m_model->UserSetColumnWidth(column, width);
    });
    // After rows come or go the view shows the model's selection again.
    connect(model, &QAbstractItemModel::rowsInserted, this,
        [this] { SyncSelection(m_model->SelectedIndex()); });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
        [this] { SyncSelection(m_model->SelectedIndex()); });
    // setModel creates the selection model, so this must come after it; another setModel would
    // bring a new selection model without this connection.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            // A click on row 3 calls UserSelect(3), whose SelectionChanged runs SyncSelection(3);
            // m_syncing is then set, so the echo ends here.
            if (!m_syncing && !m_model->InStructureChange())
                m_model->UserSelect(current.isValid() ? current.row() : -1);
        });
    // The model may have had columns before the pane existed, and no signal announces those.
    SyncColumns();
}

void ListPane::SetImageList(std::vector<QIcon> icons)
{
    // Assigned in place, since the proxy holds this member's address. The model knows nothing of
    // the pictures, so the repaint is asked for by hand.
    m_icons = std::move(icons);
    viewport()->update();
}

void ListPane::SyncColumns()
{
    // The earlier value is put back at the end, so a call made while another sync is running does
    // not lift that one's guard.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    for (int c = 0; c < m_model->ColumnCount(); ++c) {
        setColumnHidden(c, m_model->ColumnHidden(c));
        if (!m_model->ColumnHidden(c))
            setColumnWidth(c, m_model->ColumnWidth(c));
    }
    setHeaderHidden(m_model->ColumnCount() == 0);
    m_syncing = wasSyncing;
}

void ListPane::SyncSelection(int row)
{
    m_syncing = true;
    if (row < 0) {
        // The current index is cleared along with the selection; otherwise a later click on the
        // same row would change no current row and never reach the model.
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    } else {
        selectionModel()->setCurrentIndex(m_proxy->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_syncing = false;
}

void ListPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    m_model->UserDblClick(at.isValid() ? at.row() : -1);
}

void ListPane::contextMenuEvent(QContextMenuEvent* event)
{
    // The row under the mouse is selected first, so a RightClick listener can already use
    // SelectedIndex. A click on empty space leaves the selection as it was.
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid())
        m_model->UserSelect(at.row());
    m_model->UserRightClick(at.isValid() ? at.row() : -1);
    event->accept();
}

PVExplorer::PVExplorer(QWidget* parent)
    : QWidget(parent), m_folders(new QTreeWidget(this)), m_list(new ListPane(&m_model, this))
{
    m_folders->setHeaderHidden(true);
    m_list->SetImageList(CameraStateIcons());
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_folders);
    splitter->addWidget(m_list);
    splitter->setStretchFactor(1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    // The model starts without a folder and nobody can reach it before the constructor ends, so no
    // first SyncFolders call is needed.
    connect(&m_model, &ExplorerModel::FoldersChanged, this, &PVExplorer::SyncFolders);
    connect(&m_model, &ExplorerModel::Refreshed, this, [this] { m_list->viewport()->update(); });
}

void PVExplorer::SyncFolders()
{
    m_folders->clear();
    if (!m_model.HasCurrentFolder())
        return;
    auto* root = new QTreeWidgetItem(m_folders, {QString::fromStdString(m_model.RootFolderText())});
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    m_folders->setCurrentItem(root);
}

PVListBox::PVListBox(QWidget* parent) : QWidget(parent), m_view(new ListPane(&m_model, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void PVListBox::FitRows(int rows)
{
    // A row is as high as the font, the check box and the icon make it.
    const int row =
        m_model.ListCount() > 0 ? m_view->sizeHintForRow(0) : m_view->fontMetrics().height() + 4;
    const int headers = m_view->isHeaderHidden() ? 0 : m_view->header()->sizeHint().height();
    // Room for the horizontal scroll bar, which wide columns bring.
    const int scrollBar = m_view->horizontalScrollBar()->sizeHint().height();
    // With 5 rows of 20, headers of 24, a frame of 1 and a scroll bar of 16, the least height is 2
    // + 24 + 100 + 16 = 142. A smaller result leaves the present minimum alone.
    setMinimumHeight(
        std::max(minimumHeight(), 2 * m_view->frameWidth() + headers + rows * row + scrollBar));
}

}  // namespace kui
