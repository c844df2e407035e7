/*
 * Collects a user name and password and leaves them in the form's public fields, with no logic
 * class behind it. Only OK copies the boxes; Cancel and the close box just set the Cancel flag.
 * Nothing is validated here, so empty entries are handed on as they are.
 */
#include "app/cameralist/frmLoginCam.h"

#include "app/cameralist/CameraListWindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kestrum::cameralist;

frmLoginCam::frmLoginCam()
{
    setObjectName("frmLoginCam");
    lblUserName = windows::Label(this, "lblUserName");
    lblPassword = windows::Label(this, "lblPassword");
    txtUserName = windows::TextBox(this, "txtUserName");
    txtPassword = windows::PasswordBox(this, "txtPassword");
    cmdOK = windows::Button(this, "cmdOK");
    cmdCancel = windows::Button(this, "cmdCancel");
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdCancel);

    // The grid keeps both boxes lined up in column 1 whatever the width of the translated labels.
    auto* fields = new QGridLayout;
    fields->addWidget(lblUserName, 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(lblPassword, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    QHBoxLayout* buttons = windows::ButtonRow({cmdOK, cmdCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmLoginCam::Form_Load()
{
    for (QWidget* w : {static_cast<QWidget*>(lblUserName), static_cast<QWidget*>(lblPassword),
             static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(cmdOK)})
        windows::SetFontSize(w, 9, 8.25);
    windows::SetFontSize(txtUserName, 11.25, 8.25);
    windows::SetFontSize(txtPassword, 11.25, 8.25);
    setWindowTitle(QString::fromStdString(windows::Text("frmLoginCam", "str_frmLoginCam_Title")));
    lblUserName->setText(QString::fromStdString(windows::Text("frmLoginCam", "str_lblUserName")));
    lblPassword->setText(QString::fromStdString(windows::Text("frmLoginCam", "str_lblPassword")));
    cmdOK->setText(QString::fromStdString(windows::Text("frmLoginCam", "str_cmdOK")));
    cmdCancel->setText(QString::fromStdString(windows::Text("frmLoginCam", "str_cmdCancel")));
    windows::FixDialog(*this);
}

void frmLoginCam::cmdOK_Click()
{
    // The fields are filled before Hide, because a modal caller goes on reading them once the
    // window is hidden.
    UserName = txtUserName->text().toStdString();
    Password = txtPassword->text().toStdString();
    // Set explicitly, since an earlier use of the same form may have left it true.
    Cancel = false;
    Hide();
}

void frmLoginCam::cmdCancel_Click()
{
    // UserName and Password keep whatever they held before, so a caller must look at Cancel first.
    Cancel = true;
    Hide();
}

void frmLoginCam::Form_QueryUnload(int&, int unloadMode)
{
    // Only the user's close box counts as Cancel; an unload by the program leaves the last answer
    // unchanged.
    if (unloadMode == vbFormControlMenu)
        Cancel = true;
}
