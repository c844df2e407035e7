/*
 * Shows a drive box, a folder list and the chosen path, while a FolderSelection object holds the
 * selection itself. A user action changes sel_ first, and then its folder and label are copied
 * back to the widgets, which only mirror it. OK and Cancel hide the window without destroying it,
 * so Cancel, Path and DirPath can still be read from sel_ afterwards.
 */
#include "app/mainwindow/frmSelectDir.h"

#include "app/foundation/ModFont.h"
#include "app/mainwindow/frmNewFolder.h"
#include "app/program/modGlobals.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WidgetFont.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>

using namespace kestrum;

frmSelectDir::frmSelectDir()
    : sel_(std::make_unique<FolderSelection>(QDir::currentPath().toStdString()))
{
    setObjectName("frmSelectDir");
    SetFixedDialog(6030, 3615);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    // Positions and sizes are divided by 15 to get pixels: 3975 / 15 is 265 and 315 / 15 is 21.
    Drive1->setGeometry(8, 8, 3975 / 15, 315 / 15);
    // Must stay above the connect for Drive1. The first item added becomes the current one and
    // raises currentTextChanged; with the handler in place, that would call DriveChange and could
    // move the selection away from the current directory it starts in.
    for (const std::string& drive : FolderDrives())
        Drive1->addItem(QString::fromStdString(drive));
    model_ = new QFileSystemModel(this);
    // NoDot drops "." but keeps "..", which is the list's way up to the parent folder.
    model_->setFilter(QDir::AllDirs | QDir::NoDot);
    model_->setRootPath("/");
    Dir1 = new QListView(this);
    Dir1->setObjectName("Dir1");
    Dir1->setModel(model_);
    Dir1->setGeometry(8, 480 / 15, 3975 / 15, 2565 / 15);
    lblPath = new QLabel(this);
    lblPath->setObjectName("lblPath");
    lblPath->setFrameShape(QFrame::Box);
    lblPath->setAutoFillBackground(true);
    lblPath->setGeometry(8, 3120 / 15, 5775 / 15, 375 / 15);
    auto button = [this](const char* name, int y) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setGeometry(4440 / 15, y / 15, 1455 / 15, 375 / 15);
        b->setAutoDefault(false);
        return b;
    };
    cmdOK = button("cmdOK", 120);
    cmdCancel = button("cmdCancel", 600);
    cmdNewFolder = button("cmdNewFolder", 1080);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdNewFolder, &QPushButton::clicked, this, [this] { cmdNewFolder_Click(); });
    connect(Drive1, &QComboBox::currentTextChanged, this, [this](const QString& drive) {
        sel_->DriveChange(drive.toStdString());
        ShowState();
    });
    // Activating ".." yields a path such as /home/user/.., which cleanPath reduces to /home before
    // it reaches the selection.
    connect(Dir1, &QListView::activated, this, [this](const QModelIndex& index) {
        SetDirPath(QDir::cleanPath(model_->filePath(index)).toStdString());
    });
}

frmSelectDir::~frmSelectDir() = default;

bool frmSelectDir::Cancel() const
{
    return sel_->Cancel;
}
std::string frmSelectDir::Path() const
{
    return sel_->Path;
}
std::string frmSelectDir::DirPath() const
{
    return sel_->DirPath();
}

void frmSelectDir::Form_Load()
{
    for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1),
             static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(cmdOK),
             static_cast<QWidget*>(cmdNewFolder), static_cast<QWidget*>(lblPath)}) {
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, LanguageConfig);
    }
    setWindowTitle(QString::fromStdString(LangText("frmSelectDir", "str_frmSelectDir_Title")));
    cmdNewFolder->setText(QString::fromStdString(LangText("frmSelectDir", "str_cmdNewFolder")));
    cmdOK->setText(QString::fromStdString(LangText("General", "str_cmdOK")));
    cmdCancel->setText(QString::fromStdString(LangText("General", "str_cmdCancel")));
    ShowState();
    CenterOnScreen();
}

// Brings the list and the label in line with sel_. A path the model cannot find gives an invalid
// index, and the list then shows the model's top level.
void frmSelectDir::ShowState()
{
    Dir1->setRootIndex(model_->index(QString::fromStdString(sel_->DirPath())));
    lblPath->setText(QString::fromStdString(sel_->Label()));
}

void frmSelectDir::SetDirPath(const std::string& path)
{
    sel_->DirChange(path);
    ShowState();
}

// When the selection refuses, the message appears and the window stays open for another choice.
void frmSelectDir::cmdOK_Click()
{
    if (!sel_->OK()) {
        MsgBox(LangText("frmSelectDir", "str_frmSelectDir_Msg2"), vbCritical | vbOKOnly, "Kestrum");
        return;
    }
    Hide();
}

void frmSelectDir::cmdCancel_Click()
{
    sel_->CancelClick();
    Hide();
}

void frmSelectDir::cmdNewFolder_Click()
{
    // The modal call returns when the name window is done, and the name is then read from the
    // static NewFolderPath. After a Cancel it is "" and is passed on all the same.
    kui::Forms::Get<frmNewFolder>().Show(vbModal);
    const bool ok = sel_->NewFolder(frmNewFolder::NewFolderPath);
    // The view is brought up to date whether or not the folder was made, and before the message
    // box, so the operator sees the current state behind it.
    Dir1->setRootIndex(model_->index(QString::fromStdString(sel_->DirPath())));
    lblPath->setText(QString::fromStdString(sel_->Label()));
    if (!ok)
        MsgBox(LangText("frmSelectDir", "str_frmSelectDir_Msg1"), vbOKOnly, "Kestrum");
}

// Treats the title bar's close button as Cancel, so sel_ records the cancellation too.
void frmSelectDir::Form_QueryUnload(int& cancel, int unloadMode)
{
    (void)cancel;
    if (unloadMode == vbFormControlMenu)
        cmdCancel_Click();
}
