#include "app/cameralist/frmCheckPassword.h"

#include "app/cameralist/CameraListWindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kestrum::cameralist;

frmCheckPassword::frmCheckPassword()
    : logic_(std::make_unique<CheckPasswordLogic>(*WindowServices().lang))
{
    setObjectName("frmCheckPassword");
    lblPassword = new QLabel(this);
    lblPassword->setObjectName("lblPassword");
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

    auto* field = new QHBoxLayout;
    field->addWidget(lblPassword);
    field->addWidget(txtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmCheckPassword::~frmCheckPassword() = default;

void frmCheckPassword::Form_Load()
{
    logic_->Cancel = false;
    logic_->Approbation = false;
    windows::SetFontSize(lblPassword, 9, 8.25);
    windows::SetFontSize(cmdOK, 9, 8.25);
    windows::SetFontSize(cmdCancel, 9, 8.25);
    windows::SetFontSize(txtPassword, 11.25, 8.25);
    setWindowTitle(
        QString::fromStdString(windows::Text("frmCheckPassword", "str_frmCheckPassword_Title")));
    lblPassword->setText(
        QString::fromStdString(windows::Text("frmCheckPassword", "str_lblPassword")));
    cmdOK->setText(QString::fromStdString(windows::Text("General", "str_cmdOK")));
    cmdCancel->setText(QString::fromStdString(windows::Text("General", "str_cmdCancel")));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
        Qt::WindowCloseButtonHint);
    adjustSize();
    setFixedSize(size());
    CenterOnScreen();
}

void frmCheckPassword::cmdOK_Click()
{
    if (logic_->OK(txtPassword->text().toStdString())) {
        Hide();
        return;
    }
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmCheckPassword::cmdCancel_Click()
{
    logic_->CancelPrompt();
    Hide();
}

void frmCheckPassword::Form_QueryUnload(int&, int unloadMode)
{
    if (unloadMode == vbFormControlMenu)
        logic_->CancelPrompt();
}
