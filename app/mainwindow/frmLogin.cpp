/*
 * Asks for a user name and password and lets the caller read the outcome from LoginSucceeded and
 * Cancel. Form_Load sets fonts and texts, then sizes and centres the form. OK becomes available
 * once a user name is typed; cmdOK_Click then runs CheckLogin and either hides the form or shows a
 * message and stays open for another try. Cancel and the close box both record a refused login.
 */
#include "app/mainwindow/frmLogin.h"

#include "app/mainwindow/LoginCheck.h"
#include "app/program/modGlobals.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WidgetFont.h"
#include "app/foundation/ModFont.h"
#include "app/foundation/ui/SetTopMost.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kestrum;

namespace {

// Both sizes are passed on together with LanguageConfig, and SetFont picks between them, so the
// callers need no test of the language.
void SetFontSize(QWidget* w, double japanese, double other)
{
    kui::WidgetFontTarget target(*w);
    ModFont::SetFont(target, japanese, 400, other, LanguageConfig);
}

QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString Text(const char* key)
{
    return QString::fromStdString(LangText("frmLogin", key));
}

}  // namespace

frmLogin::frmLogin(QWidget* parent) : kui::Form(parent)
{
    setObjectName("frmLogin");
    // setWindowFlags replaces the flags the base class may have set, so each part the frame needs
    // is named here.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
        Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setText("<b style='font-size:16pt'>Kestrum</b>");
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumHeight(48);
    lblUserName = new QLabel(this);
    lblUserName->setObjectName("lblUserName");
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName("txtUserName");
    lblPassword = new QLabel(this);
    lblPassword->setObjectName("lblPassword");
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    kui::SetPasswordChar(*txtPassword, '*');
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
    // Giving the form as parent installs this as its layout; the inner layouts become owned by it
    // when they are added.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(EtchedLine(this));
    layout->addLayout(fields);
    layout->addWidget(EtchedLine(this));
    layout->addLayout(buttons);

    connect(txtUserName, &QLineEdit::textChanged, this, [this] { txtUserName_Change(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmLogin::Form_Load()
{
    for (QWidget* w : {static_cast<QWidget*>(lblUserName), static_cast<QWidget*>(lblPassword),
             static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(cmdOK)})
        SetFontSize(w, 9, 8.25);
    // The entry fields get a larger Japanese size than the labels, 11.25 against 9; for other
    // languages both use 8.25.
    SetFontSize(txtUserName, 11.25, 8.25);
    SetFontSize(txtPassword, 11.25, 8.25);
    setWindowTitle(Text("str_frmLogin_Title"));
    lblUserName->setText(Text("str_lblUserName"));
    lblPassword->setText(Text("str_lblPassword"));
    cmdOK->setText(Text("str_cmdOK"));
    cmdCancel->setText(Text("str_cmdCancel"));
    cmdOK->setEnabled(false);
    // Fonts and texts have to be final before this point. The layout is computed from them,
    // adjustSize takes the resulting size, and centring needs that size; centring earlier would
    // leave the form off the middle.
    ensurePolished();
    layout()->activate();
    adjustSize();
    CenterOnScreen();
}

void frmLogin::Form_Activate()
{
    // Stays above other windows while the main window is not shown yet.
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        modHelpFunc::SetTopMost(this, true);
}

void frmLogin::txtUserName_Change()
{
    // Only the user name decides; an empty password can be sent and is judged by CheckLogin.
    cmdOK->setEnabled(!txtUserName->text().isEmpty());
}

void frmLogin::cmdOK_Click()
{
    // The method is public and can be called without the button, so the rule that a user name is
    // needed is checked again here.
    if (!cmdOK->isEnabled())
        return;
    // Each refusal leaves the form open, puts the focus on the field to correct and selects its
    // text, so typing replaces it. The result flags stay as they were.
    switch (CheckLogin(txtUserName->text().toStdString(), txtPassword->text().toStdString())) {
    case LoginResult::WrongUserName:
        ::MsgBox(LangText("frmLogin", "str_frmLogin_Msg1"), vbCritical | vbOKOnly, "Kestrum");
        txtUserName->setFocus();
        txtUserName->selectAll();
        return;
    case LoginResult::WrongPassword:
        ::MsgBox(LangText("frmLogin", "str_frmLogin_Msg2"), vbCritical | vbOKOnly, "Kestrum");
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    case LoginResult::MainIniUnread:
        ::MsgBox(LangText("frmLogin", "str_frmLogin_Msg3"), vbCritical | vbOKOnly, "Kestrum");
        txtUserName->setFocus();
        txtUserName->selectAll();
        return;
    case LoginResult::Succeeded:
        // The flags are set before Hide, because hiding ends the modal Show and frmMain::ShowLogin
        // then reads LoginSucceeded.
        LoginSucceeded = true;
        Cancel = false;
        Hide();
        return;
    }
}

void frmLogin::cmdCancel_Click()
{
    LoginSucceeded = false;
    Cancel = true;
    Hide();
    // Lets the pending hide take effect on the screen before the caller goes on.
    QApplication::processEvents();
}

void frmLogin::Form_QueryUnload(int& cancel, int unloadMode)
{
    (void)cancel;
    // Only the flags are set for the close box; there is no Hide, as the unload itself takes the
    // form away.
    if (unloadMode == vbFormControlMenu) {
        LoginSucceeded = false;
        Cancel = true;
    }
}
