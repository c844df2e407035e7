#pragma once
// The list controls: the camera list (PVExplorer: a folder pane with one root
// folder and a list pane), the checkable list box (PVListBox) and the report
// list with check boxes (ListView). Their rows and columns live in a
// ListModel (ExplorerModel for the camera list), which logic reads and
// writes; these widgets only show the model and report the operator's
// clicks to it.

#include "platform/ui/ListModel.h"

#include <QIcon>
#include <QTreeView>
#include <QWidget>

#include <vector>

class QIdentityProxyModel;
class QTreeWidget;

namespace kui {

// The camera list's data: the list pane's rows and columns, and the folder
// pane's root folder. The list pane belongs to the current folder; until a
// root folder is added there is none (callers test HasCurrentFolder before
// they fill rows).
class ExplorerModel : public ListModel {
    Q_OBJECT
public:
    explicit ExplorerModel(QObject* parent = nullptr);
    void AddRootFolder(const std::string& text, int image = 0, int selectedImage = 0);
    void ClearFolders();
    bool HasCurrentFolder() const { return m_hasFolder; }
    const std::string& RootFolderText() const { return m_rootText; }
    // Redraws the whole control.
    void Refresh() { emit Refreshed(); }

signals:
    void FoldersChanged();
    void Refreshed();

private:
    bool m_hasFolder = false;
    std::string m_rootText;
};

// The camera state pictures, by CamListIcon: 0 disabled, 1 enabled,
// 2 broken, 3 recording.
std::vector<QIcon> CameraStateIcons();

// A report view of a ListModel: headers, hidden columns and widths, icons by
// index, check boxes, single selection, double and right click.
class ListPane : public QTreeView {
    Q_OBJECT
public:
    explicit ListPane(ListModel* model, QWidget* parent = nullptr);
    void SetImageList(std::vector<QIcon> icons);
    ListModel& Model() { return *m_model; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SyncColumns();
    void SyncSelection(int row);

    ListModel* m_model;
    QIdentityProxyModel* m_proxy;
    std::vector<QIcon> m_icons;
    bool m_syncing = false;
};

class PVExplorer : public QWidget {
    Q_OBJECT
public:
    explicit PVExplorer(QWidget* parent = nullptr);
    ExplorerModel& Model() { return m_model; }
    ListPane& List() { return *m_list; }
    QTreeWidget& FolderPane() { return *m_folders; }

private:
    void SyncFolders();

    ExplorerModel m_model;
    QTreeWidget* m_folders;
    ListPane* m_list;
};

class PVListBox : public QWidget {
    Q_OBJECT
public:
    explicit PVListBox(QWidget* parent = nullptr);
    ListModel& Model() { return m_model; }
    ListPane& View() { return *m_view; }
    // Raises the list's least height, where needed, so that it shows `rows`
    // rows below its headers in its present font.
    void FitRows(int rows);

private:
    ListModel m_model;
    ListPane* m_view;
};

// The report list with check boxes (the recording folders) is the same
// control with check boxes on.
using ListView = PVListBox;

}  // namespace kui
