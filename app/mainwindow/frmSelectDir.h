#pragma once
// Picks a folder from the mount points ("drives") and the folders of this
// machine, and creates a new one inside the folder shown.

#include "app/mainwindow/FolderSelection.h"
#include "platform/ui/Form.h"

#include <memory>
#include <string>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QPushButton;

class frmSelectDir : public kui::Form {
    Q_OBJECT
public:
    frmSelectDir();
    ~frmSelectDir() override;

    bool Cancel() const;
    std::string Path() const;
    std::string DirPath() const;

    QComboBox* Drive1 = nullptr;
    QListView* Dir1 = nullptr;
    QLabel* lblPath = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdNewFolder = nullptr;

    void SetDirPath(const std::string& path);  // the directory list's path
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdNewFolder_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void ShowState();
    std::unique_ptr<kestrum::FolderSelection> sel_;
    QFileSystemModel* model_ = nullptr;
};
