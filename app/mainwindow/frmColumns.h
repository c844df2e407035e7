#pragma once
// The column chooser: which columns the camera list shows, in which order.

#include "app/mainwindow/ColumnChooser.h"
#include "platform/ui/Form.h"

class QTreeWidget;
class QPushButton;

class frmColumns : public kui::Form {
    Q_OBJECT
public:
    frmColumns();

    bool Cancel = false;

    QTreeWidget* lstColumn = nullptr;  // one column, a check box per row

    int SelectedRow() const;
    void SelectRow(int row);
    QPushButton* cmdMoveUp = nullptr;
    QPushButton* cmdMoveDown = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void showEvent(QShowEvent* event) override;

private:
    void Refill();
    kestrum::ColumnChooser chooser_;
    bool filling_ = false;
};
