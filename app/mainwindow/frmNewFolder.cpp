/*
 * A small dialog asks for one line of text and leaves it in a static string, where an empty value
 * means nothing was confirmed. Loading resets that result, and OK or Cancel sets it before
 * unloading the form.
 */
#include "app/mainwindow/frmNewFolder.h"

#include "app/foundation/ModFont.h"
#include "app/program/modGlobals.h"
#include "platform/ui/WidgetFont.h"

#include <QLineEdit>
#include <QPushButton>

using namespace kestrum;

// Static, so the result doesn't depend on the form instance; the next load wipes it.
std::string frmNewFolder::NewFolderPath;

frmNewFolder::frmNewFolder()
{
    setObjectName("frmNewFolder");
    SetFixedDialog(4680, 1080);
    txtNewFolder = new QLineEdit(this);
    txtNewFolder->setObjectName("txtNewFolder");
    // Qt takes pixels, so the layout units are divided by 15: 4455 by 375 becomes 297 by 25.
    txtNewFolder->setGeometry(8, 8, 4455 / 15, 375 / 15);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(1800 / 15, 600 / 15, 1335 / 15, 375 / 15);
    SetDefaultButton(cmdOK);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(3240 / 15, 600 / 15, 1335 / 15, 375 / 15);
    // Only emptiness is tested: a single space enables OK.
    connect(txtNewFolder, &QLineEdit::textChanged, this,
        [this](const QString& t) { cmdOK->setEnabled(!t.isEmpty()); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetCancelButton(cmdCancel);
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
    // An untouched empty box emits no textChanged, so OK must start disabled here.
    cmdOK->setEnabled(false);
    CenterOnScreen();
}

void frmNewFolder::cmdOK_Click()
{
    // Stored exactly as typed, without trimming or a folder being created here.
    NewFolderPath = txtNewFolder->text().toStdString();
    Unload();
}

void frmNewFolder::cmdCancel_Click()
{
    NewFolderPath.clear();
    Unload();
}
