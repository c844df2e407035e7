/*
 * Collects a new account and hands the result over in public members. Form_Load replaces the
 * constructor's captions with those of the chosen language; OK copies the fields to the members
 * only once CheckNewAccount finds no problem. OK, Cancel and the close box hide the window instead
 * of unloading it, so the opener can still read the members. It must look at Cancel first, because
 * the other members keep their earlier values then. ListedAccounts has to be set before OK is
 * clicked, as the account limit is checked against it.
 */
#include "app/propertydialog/frmAddUser.h"

#include "app/foundation/ModFont.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/UserAccounts.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WidgetFont.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrum::propertydialog {

namespace {

template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// Looks up a caption or message in this form's own section of the language texts.
std::string Text(const char* key)
{
    return Host().LanguageText("frmAddUser", key);
}

}  // namespace

frmAddUser::frmAddUser()
{
    setObjectName("frmAddUser");
    setWindowTitle("Add User");
    lblUserName = Named(new QLabel("&User Name:"), "lblUserName");
    txtUserName = Named(new QLineEdit, "txtUserName");
    lblPassword = Named(new QLabel("&Password:"), "lblPassword");
    txtPassword = Named(new QLineEdit, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    // Ties the label's Alt shortcut to the field, since the label does not take the input itself.
    lblUserName->setBuddy(txtUserName);
    lblPassword->setBuddy(txtPassword);
    chkOutputControl = Named(new QCheckBox("I/O &Output Control"), "chkOutputControl");
    auto* line = Named(new QFrame, "Line1_0");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    cmdOK = Named(new QPushButton("&OK"), "cmdOK");
    cmdCancel = Named(new QPushButton("&Cancel"), "cmdCancel");
    auto* fields = new QGridLayout;
    fields->addWidget(lblUserName, 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(lblPassword, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->addWidget(chkOutputControl, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // The window keeps the size its contents ask for, so it grows with longer captions and cannot
    // be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
        Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // OK follows the name alone; an empty password is allowed.
    connect(txtUserName, &QLineEdit::textChanged, this,
        [this](const QString& name) { cmdOK->setEnabled(!name.isEmpty()); });
}

void frmAddUser::SetFonts()
{
    const std::string language = Host().LanguageConfig();
    // The list type is spelled out because the widgets are of different classes, from which no
    // common element type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*> {chkOutputControl, cmdCancel, cmdOK,
             lblPassword, lblUserName, txtPassword, txtUserName}) {
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, language);
    }
}

void frmAddUser::Form_Load()
{
    SetFonts();
    setWindowTitle(QString::fromStdString(Text("str_frmAddUser_Title")));
    lblUserName->setText(QString::fromStdString(Text("str_lblUserName")));
    lblPassword->setText(QString::fromStdString(Text("str_lblPassword")));
    chkOutputControl->setText(QString::fromStdString(Text("str_chkOutputControl")));
    cmdOK->setText(QString::fromStdString(Text("str_cmdOK")));
    cmdCancel->setText(QString::fromStdString(Text("str_cmdCancel")));
    // The name field starts empty and has sent no textChanged yet, so OK is disabled by hand.
    cmdOK->setEnabled(false);
    CenterOnScreen();
}

void frmAddUser::cmdOK_Click()
{
    const std::string name = txtUserName->text().toStdString();
    const std::string password = txtPassword->text().toStdString();
    // Each problem leaves the form open with the members unchanged; for a name or password the
    // field at fault is selected for retyping.
    switch (CheckNewAccount(name, password, ListedAccounts)) {
    case AccountProblem::Name:
        MsgBox(Text("str_frmAddUser_Msg1") + "\r\n1. " + Text("str_frmAddUser_Msg2") + "\r\n2. " +
                Text("str_frmAddUser_Msg3"),
            vbExclamation, "Kestrum");
        kui::FocusAndSelectText(*txtUserName);
        return;
    case AccountProblem::Password:
        MsgBox(Text("str_frmAddUser_Msg4") + "\r\n" + Text("str_frmAddUser_Msg2"), vbExclamation,
            "Kestrum");
        kui::FocusAndSelectText(*txtPassword);
        return;
    case AccountProblem::TooMany:
        MsgBox(Text("str_frmAddUser_Msg5"), vbCritical);
        return;
    case AccountProblem::None:
        break;
    }
    UserName = name;
    Password = password;
    IsEnableOutputControl = chkOutputControl->isChecked();
    // Clears the mark that an earlier Cancel may have left on this form.
    Cancel = false;
    Hide();
}

void frmAddUser::cmdCancel_Click()
{
    Cancel = true;
    Hide();
}

void frmAddUser::Form_QueryUnload(int& cancel, int unloadMode)
{
    // The close box acts as Cancel; the opener reads the result and unloads.
    if (unloadMode == vbFormControlMenu) {
        cmdCancel_Click();
        // Keeps the form loaded; other unload reasons pass through.
        cancel = 1;
    }
}

}  // namespace kestrum::propertydialog
