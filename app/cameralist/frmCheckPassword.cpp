/*
 * Asks for the administrator password and passes the typed text to CheckPasswordLogic, which runs
 * the caller's check. Approval hides the prompt, while a refusal keeps it open with the text
 * selected for another try. Cancel and the close box withdraw any approval, so the flags in
 * Logic() tell the caller how the prompt ended.
 */
#include "app/cameralist/frmCheckPassword.h"

#include "app/cameralist/CameraListWindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kestrum::cameralist;

// This logic gets the text as an argument and needs no controls, so it can exist before them.
frmCheckPassword::frmCheckPassword() : logic_(std::make_unique<CheckPasswordLogic>())
{
    setObjectName("frmCheckPassword");
    lblPassword = windows::Label(this, "lblPassword");
    txtPassword = windows::PasswordBox(this, "txtPassword");
    cmdOK = windows::Button(this, "cmdOK");
    cmdCancel = windows::Button(this, "cmdCancel");
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdCancel);

    auto* field = new QHBoxLayout;
    field->addWidget(lblPassword);
    field->addWidget(txtPassword);
    QHBoxLayout* buttons = windows::ButtonRow({cmdOK, cmdCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// No explicit reset is needed, as the logic holds nothing that belongs to the form.
frmCheckPassword::~frmCheckPassword() = default;

void frmCheckPassword::Form_Load()
{
    // Clears only the two results; the Password check stays as the caller set it.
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
    windows::FixDialog(*this);
}

void frmCheckPassword::cmdOK_Click()
{
    if (logic_->OK(txtPassword->text().toStdString())) {
        Hide();
        return;
    }
    // Reached only after a refusal, when the logic has already shown its message.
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
