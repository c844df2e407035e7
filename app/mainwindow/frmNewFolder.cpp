#include "frmNewFolder.h"

#include "app/foundation/ModFont.h"
#include "modGlobals.h"
#include "platform/ui/WidgetFont.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

using namespace kestrum;

std::string frmNewFolder::NewFolderPath;

frmNewFolder::frmNewFolder()
{
    setObjectName("frmNewFolder");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(4680 / 15, 1080 / 15);
    txtNewFolder = new QLineEdit(this);
    txtNewFolder->setObjectName("txtNewFolder");
    txtNewFolder->setGeometry(8, 8, 4455 / 15, 375 / 15);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(1800 / 15, 600 / 15, 1335 / 15, 375 / 15);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(3240 / 15, 600 / 15, 1335 / 15, 375 / 15);
    connect(txtNewFolder, &QLineEdit::textChanged, this, [this](const QString& t) { cmdOK->setEnabled(!t.isEmpty()); });
    connect(txtNewFolder, &QLineEdit::returnPressed, this, [this] {
        if (cmdOK->isEnabled())
            cmdOK_Click();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, [this] { cmdCancel_Click(); });
}

void frmNewFolder::Form_Load()
{
    for (QWidget* w : {static_cast<QWidget*>(txtNewFolder), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(cmdOK)}) {
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, LanguageConfig);
    }
    setWindowTitle(QString::fromStdString(LangText("frmNewFolder", "str_frmNewFolder_Title")));
    cmdOK->setText(QString::fromStdString(LangText("General", "str_cmdOK")));
    cmdCancel->setText(QString::fromStdString(LangText("General", "str_cmdCancel")));
    NewFolderPath.clear();
    cmdOK->setEnabled(false);
}

void frmNewFolder::cmdOK_Click()
{
    NewFolderPath = txtNewFolder->text().toStdString();
    Unload();
}

void frmNewFolder::cmdCancel_Click()
{
    NewFolderPath.clear();
    Unload();
}
