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
    lblUserName = new QLabel(this);
    lblUserName->setObjectName("lblUserName");
    lblPassword = new QLabel(this);
    lblPassword->setObjectName("lblPassword");
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName("txtUserName");
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");  // '*'
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName("cmdCancel");
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdCancel);

    auto* fields = new QGridLayout;
    fields->addWidget(lblUserName, 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(lblPassword, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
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
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
        Qt::WindowCloseButtonHint);
    adjustSize();
    setFixedSize(size());
    CenterOnScreen();
}

void frmLoginCam::cmdOK_Click()
{
    UserName = txtUserName->text().toStdString();
    Password = txtPassword->text().toStdString();
    Cancel = false;
    Hide();
}

void frmLoginCam::cmdCancel_Click()
{
    Cancel = true;
    Hide();
}

void frmLoginCam::Form_QueryUnload(int&, int unloadMode)
{
    if (unloadMode == vbFormControlMenu)
        Cancel = true;
}
