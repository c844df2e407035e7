/*
 * Shows the rows of a ColumnChooser as a list with check boxes and passes the user's changes back
 * to it. The chooser holds the state: a move changes the chooser first, and Refill then rebuilds
 * the list from it. Each showing calls Open on the chooser to start an edit; OK keeps the edit,
 * while Cancel or the close box takes it back. The filling_ flag separates check changes made by
 * the code from those made by the user.
 */
#include "app/mainwindow/frmColumns.h"

#include "app/foundation/ModFont.h"
#include "app/program/MainWindow.h"
#include "app/program/modGlobals.h"
#include "platform/ui/WidgetFont.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QPushButton>

using namespace kestrum;

frmColumns::frmColumns()
{
    setObjectName("frmColumns");
    setWindowTitle("Column Settings");
    SetFixedDialog(6615, 4215);
    lstColumn = new QTreeWidget(this);
    lstColumn->setObjectName("lstColumn");
    lstColumn->setColumnCount(1);
    lstColumn->setRootIsDecorated(false);
    lstColumn->setHeaderLabel("Column");
    // Positions are written in fifteenths of a pixel and divided here: 4695 / 15 = 313 pixels wide
    // and 3255 / 15 = 217 high.
    lstColumn->setGeometry(8, 8, 4695 / 15, 3255 / 15);
    auto button = [this](const char* name, const char* text, int x, int y, int w) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(x / 15, y / 15, w / 15, 375 / 15);
        return b;
    };
    cmdMoveUp = button("cmdMoveUp", "Move &Up", 5040, 120, 1455);
    cmdMoveDown = button("cmdMoveDown", "Move &Down", 5040, 600, 1455);
    cmdOK = button("cmdOK", "&OK", 3720, 3720, 1335);
    cmdCancel = button("cmdCancel", "&Cancel", 5160, 3720, 1335);
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdCancel);
    connect(cmdMoveUp, &QPushButton::clicked, this, [this] { cmdMoveUp_Click(); });
    connect(cmdMoveDown, &QPushButton::clicked, this, [this] { cmdMoveDown_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Clearing the list leaves no current item; the row is then -1 and both move buttons go off.
    // The handler does not look at filling_, so the buttons follow the selection during a refill
    // too.
    connect(lstColumn, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int row = item ? lstColumn->indexOfTopLevelItem(item) : -1;
        const bool movable = row >= 0 && ColumnChooser::MoveButtonsEnabled(row);
        cmdMoveUp->setEnabled(movable);
        cmdMoveDown->setEnabled(movable);
    });
    connect(lstColumn, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // itemChanged is also sent for check marks set by code, and those must not reach the
        // chooser as user edits.
        if (filling_)
            return;
        const int row = lstColumn->indexOfTopLevelItem(item);
        // A false answer means the chooser refused the change, so the box is checked again.
        // Setting it sends itemChanged once more, and filling_ stops that inner call from asking
        // the chooser a second time.
        if (!chooser_.CheckChanged(row, item->checkState(0) == Qt::Checked)) {
            filling_ = true;
            item->setCheckState(0, Qt::Checked);
            filling_ = false;
        }
    });
}

void frmColumns::Form_Load()
{
    for (QWidget* w : {static_cast<QWidget*>(cmdMoveUp), static_cast<QWidget*>(cmdMoveDown),
             static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel)}) {
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, LanguageConfig);
    }
    kui::WidgetFontTarget list(*lstColumn);
    ModFont::SetFontAndFontName(list, 9, 400, 8.25, LanguageConfig);
    setWindowTitle(QString::fromStdString(LangText("frmColumns", "str_frmColumns_Title")));
    lstColumn->setHeaderLabel(
        QString::fromStdString(LangText("frmColumns", "str_lstColumn_Column_Name")));
    cmdMoveUp->setText(QString::fromStdString(LangText("frmColumns", "str_cmdMoveUp")));
    cmdMoveDown->setText(QString::fromStdString(LangText("frmColumns", "str_cmdMoveDown")));
    cmdOK->setText(QString::fromStdString(LangText("frmColumns", "str_cmdOK")));
    cmdCancel->setText(QString::fromStdString(LangText("frmColumns", "str_cmdCancel")));
    // No row is selected yet; the selection handler turns the buttons on once a movable row
    // becomes current.
    cmdMoveUp->setEnabled(false);
    cmdMoveDown->setEnabled(false);
    CenterOnScreen();
}

void frmColumns::showEvent(QShowEvent* event)
{
    // Each opening starts a new edit that Cancel can take back.
    chooser_.Open();
    Refill();
    kui::Form::showEvent(event);
}

// The list is filled when the dialog is shown; a message box closing over it
// must not undo the selection.
void frmColumns::Form_Activate()
{
}

void frmColumns::Refill()
{
    // Stays set until the last row is in: the items already belong to the list when their check
    // state is set, so each one sends itemChanged.
    filling_ = true;
    lstColumn->clear();
    for (int i = 0; i < chooser_.Rows(); ++i) {
        auto* item = new QTreeWidgetItem(
            lstColumn, QStringList {QString::fromStdString(chooser_.Caption(i))});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, chooser_.Checked(i) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    // Rebuilding lost the selection, so the moved row is selected again and a further click moves
    // the same column. A row outside the list gives a null item, which means no selection.
    SelectRow(chooser_.LastMovedRow);
    MainWindow().SetTimerEnabled(MainTimer::timer1, false);
}

int frmColumns::SelectedRow() const
{
    QTreeWidgetItem* item = lstColumn->currentItem();
    return item ? lstColumn->indexOfTopLevelItem(item) : -1;
}

void frmColumns::SelectRow(int row)
{
    lstColumn->setCurrentItem(lstColumn->topLevelItem(row));
}

void frmColumns::cmdMoveUp_Click()
{
    // Without a selection the row is -1, and it is left to the chooser to refuse it. The list is
    // rebuilt only if something moved.
    if (chooser_.MoveUp(SelectedRow()))
        Refill();
}

void frmColumns::cmdMoveDown_Click()
{
    if (chooser_.MoveDown(SelectedRow()))
        Refill();
}

void frmColumns::cmdOK_Click()
{
    // frmMain::ShowColumns reads this flag after the modal Show returns, so it is set before Hide,
    // and the form is hidden rather than unloaded.
    Cancel = false;
    chooser_.Open();  // nothing left to take back
    Hide();
}

void frmColumns::cmdCancel_Click()
{
    Cancel = true;
    // Takes the chooser back to its state at the last Open, which was called when the dialog was
    // shown.
    chooser_.Cancel();
    Hide();
}

void frmColumns::Form_QueryUnload(int& cancel, int unloadMode)
{
    (void)cancel;
    // The title bar's close box counts as Cancel. `cancel` is left alone, so the unload goes on,
    // and ShowColumns treats a form that is no longer loaded as cancelled.
    if (unloadMode == vbFormControlMenu)
        cmdCancel_Click();
}
