/*
 * Builds a three-page dialog, fills it from the program's options when it is shown, and on OK
 * checks and stores what was entered. The constructor creates and wires the widgets, Form_Load
 * gives them fonts and texts in the current language, and Form_Activate fills them once per
 * showing. OK passes the entries from Fields through ValidateOptions to StoreOptions and hides the
 * dialog only when the store succeeded. The rules about the values sit in those called functions;
 * the code here moves texts and check marks between them and the widgets.
 */
#include "app/mainwindow/frmOptions.h"

#include "app/foundation/ModFont.h"
#include "app/program/modGlobals.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WidgetFont.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace kestrum;

namespace {
QString Lang(const char* key)
{
    return QString::fromStdString(LangText("frmOptions", key));
}

// Names a widget and hands it back, so that creating, naming and storing it fit one expression.
// The names are used at run time: Form_Load picks fonts and label texts by them, and cmdOK_Click
// finds the field to correct by its name.
template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}
}  // namespace

frmOptions::frmOptions()
{
    setObjectName("frmOptions");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
        Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    tab = Named(new QTabWidget(this), "tab");

    auto* account = new QWidget;
    auto* accountForm = new QFormLayout(account);
    txtUserName = Named(new QLineEdit, "txtUserName");
    txtPassword = Named(new QLineEdit, "txtPassword");
    kui::SetPasswordChar(*txtPassword, '*');
    txtConfirm = Named(new QLineEdit, "txtConfirm");
    kui::SetPasswordChar(*txtConfirm, '*');
    accountForm->addRow(Named(new QLabel, "lblUserName"), txtUserName);
    accountForm->addRow(Named(new QLabel, "lblPassword"), txtPassword);
    accountForm->addRow(Named(new QLabel, "lblConfirm"), txtConfirm);
    // The order in which the three pages are added is fixed: Form_Load retitles them by index 0, 1
    // and 2, and cmdOK_Click selects one by number. The English titles given here last only until
    // Form_Load replaces them.
    tab->addTab(account, "Account");

    auto* system = new QWidget;
    auto* systemLayout = new QVBoxLayout(system);
    chkLoadConfiguration = Named(new QCheckBox, "chkLoadConfiguration");
    systemLayout->addWidget(chkLoadConfiguration);
    auto* space = new QHBoxLayout;
    txtAVIDiskReservedSpace = Named(new QLineEdit, "txtAVIDiskReservedSpace");
    space->addWidget(Named(new QLabel, "Label3"));
    space->addWidget(txtAVIDiskReservedSpace);
    space->addWidget(Named(new QLabel, "Label2"));
    systemLayout->addLayout(space);
    chkUseRecycle = Named(new QCheckBox, "chkUseRecycle");
    systemLayout->addWidget(chkUseRecycle);
    optRecycleBySpace = Named(new QRadioButton, "optRecycleBySpace");
    optRecycleByTime = Named(new QRadioButton, "optRecycleByTime");
    txtRecycleTime = Named(new QLineEdit, "txtRecycleTime");
    Label1 = Named(new QLabel, "Label1");
    systemLayout->addWidget(optRecycleBySpace);
    auto* time = new QHBoxLayout;
    time->addWidget(optRecycleByTime);
    time->addWidget(txtRecycleTime);
    time->addWidget(Label1);
    systemLayout->addLayout(time);
    chkAlwaysKeep = Named(new QCheckBox, "chkAlwaysKeep");
    systemLayout->addWidget(chkAlwaysKeep);
    tab->addTab(system, "SystemConfiguration");

    auto* networking = new QWidget;
    auto* netLayout = new QVBoxLayout(networking);
    fraProxy = Named(new QGroupBox, "fraProxy");
    auto* proxyForm = new QFormLayout(fraProxy);
    chkProxyflag = Named(new QCheckBox, "chkProxyflag");
    txtProxyHost = Named(new QLineEdit, "txtProxyHost");
    txtProxyPort = Named(new QLineEdit("80"), "txtProxyPort");
    proxyForm->addRow(chkProxyflag);
    proxyForm->addRow(Named(new QLabel, "labProxyHost"), txtProxyHost);
    proxyForm->addRow(Named(new QLabel, "labProxyPort"), txtProxyPort);
    netLayout->addWidget(fraProxy);
    tab->addTab(networking, "Networking");

    cmdOK = Named(new QPushButton("OK"), "cmdOK");
    cmdOK->setAutoDefault(false);
    cmdCancel = Named(new QPushButton("Cancel"), "cmdCancel");
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tab);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetCancelButton(cmdCancel);
    // Host and port can be edited only while the proxy box is ticked. toggled fires on a change
    // alone, so Form_Activate sets the same state itself for the case where the box already has
    // the value it is given.
    connect(chkProxyflag, &QCheckBox::toggled, this, [this](bool on) {
        txtProxyHost->setEnabled(on);
        txtProxyPort->setEnabled(on);
    });
    // Muted while Form_Activate fills the page; that method calls RecycleFieldsEnabled itself once
    // the fields are set.
    connect(chkUseRecycle, &QCheckBox::toggled, this, [this](bool on) {
        if (!isLoadingOptions_)
            RecycleFieldsEnabled(on);
    });
    // Passes every new text through ReservedSpaceTyped and writes back what it keeps. setText
    // raises textChanged again, so this handler runs nested until the function returns its input
    // unchanged; a function that kept altering its own result would never end. The comparison also
    // spares an accepted text the setText call, which would move the cursor to the end.
    connect(txtAVIDiskReservedSpace, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString kept = QString::fromStdString(ReservedSpaceTyped(t.toStdString()));
        if (kept != t)
            txtAVIDiskReservedSpace->setText(kept);
    });
    // Works as the handler above, and RecycleTimeTyped must settle on its own result in the same
    // way.
    connect(txtRecycleTime, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString kept = QString::fromStdString(RecycleTimeTyped(t.toStdString()));
        if (kept != t)
            txtRecycleTime->setText(kept);
    });
}

void frmOptions::Form_Load()
{
    // The account fields get the larger size, 11.25 instead of 9. The loop below has to skip them
    // by name, or it would set 9 over it.
    for (QLineEdit* box : {txtUserName, txtPassword, txtConfirm}) {
        kui::WidgetFontTarget target(*box);
        ModFont::SetFont(target, 11.25, 400, 8.25, LanguageConfig);
    }
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Widgets without an object name, such as the three pages, are passed over, and the named
        // exceptions get no font of their own here. A widget added later is included as soon as it
        // has a name.
        if (name.isEmpty() || name == "Label3" || name == "txtRecycleTime" ||
            name == "chkAlwaysKeep" || name == "txtUserName" || name == "txtPassword" ||
            name == "txtConfirm")
            continue;
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, LanguageConfig);
    }
    setWindowTitle(Lang("str_frmOptions_Title"));
    tab->setTabText(0, Lang("str_tab_Account"));
    tab->setTabText(1, Lang("str_tab_System"));
    tab->setTabText(2, Lang("str_tab_Networking"));
    // The text key is "str_" plus the object name, so lblUserName reads "str_lblUserName". A name
    // that matches no label is skipped silently.
    for (const char* name : {"lblUserName", "lblPassword", "lblConfirm", "Label1", "Label2",
             "Label3", "labProxyHost", "labProxyPort"})
        if (auto* l = findChild<QLabel*>(name))
            l->setText(Lang((std::string("str_") + name).c_str()));
    // These keys do not all follow the object names (chkLoadConfiguration reads
    // "str_chkLoadConfig"), so each is written out instead of joining the loop above.
    chkLoadConfiguration->setText(Lang("str_chkLoadConfig"));
    chkUseRecycle->setText(Lang("str_chkUseRecycle"));
    optRecycleBySpace->setText(Lang("str_optRecycleBySpace"));
    optRecycleByTime->setText(Lang("str_optRecycleByTime"));
    chkAlwaysKeep->setText(Lang("str_chkAlwaysKeep"));
    fraProxy->setTitle(Lang("str_fraProxy"));
    chkProxyflag->setText(Lang("str_chkProxyFlag"));
    cmdOK->setText(Lang("str_cmdOK"));
    cmdCancel->setText(Lang("str_cmdCancel"));
    // Holds the window at the size its layout asks for, so longer texts of another language widen
    // the dialog instead of being cut off, and the operator cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    CenterOnScreen();
}

// Covers just the controls that depend on the recycle switch; the reserved space and chkAlwaysKeep
// stay usable either way.
void frmOptions::RecycleFieldsEnabled(bool on)
{
    for (QWidget* w :
        {static_cast<QWidget*>(optRecycleByTime), static_cast<QWidget*>(optRecycleBySpace),
            static_cast<QWidget*>(txtRecycleTime), static_cast<QWidget*>(Label1)})
        w->setEnabled(on);
}

// The flag is set before the base class runs, so an activation that comes out of that call already
// finds it and fills the fields.
void frmOptions::showEvent(QShowEvent* event)
{
    refillPending_ = true;
    kui::Form::showEvent(event);
}

// OK, Cancel and the title bar's close button all end in Hide, so releasing the timer scope here
// covers each of them.
void frmOptions::hideEvent(QHideEvent* event)
{
    timer1Off_.reset();
    kui::Form::hideEvent(event);
}

void frmOptions::Form_Activate()
{
    // Filled when the dialog is shown, not again when a message box over it
    // closes: the operator's entries stay for correction.
    if (!refillPending_)
        return;
    refillPending_ = false;
    const OptionsFields f = OptionsFromProgram();
    txtUserName->setText(QString::fromStdString(f.UserName));
    txtPassword->setText(QString::fromStdString(f.Password));
    txtConfirm->setText(QString::fromStdString(f.Confirm));
    chkProxyflag->setChecked(f.ProxyOn);
    txtProxyHost->setEnabled(f.ProxyOn);
    txtProxyPort->setEnabled(f.ProxyOn);
    txtProxyHost->setText(QString::fromStdString(f.ProxyHost));
    txtProxyPort->setText(QString::fromStdString(f.ProxyPort));
    // Stays in force after this method returns, until hideEvent resets it. The early return above
    // keeps a later activation during the same showing from replacing the scope.
    timer1Off_.emplace();
    chkLoadConfiguration->setChecked(f.LoadConfiguration);
    // Mutes the chkUseRecycle handler only. The two setText calls below still pass through their
    // textChanged handlers, so stored values are filtered like typed ones.
    isLoadingOptions_ = true;
    txtRecycleTime->setText(QString::fromStdString(f.RecycleTime));
    txtAVIDiskReservedSpace->setText(QString::fromStdString(f.ReservedSpace));
    chkAlwaysKeep->setChecked(f.AlwaysKeep);
    (f.RecycleByTime ? optRecycleByTime : optRecycleBySpace)->setChecked(true);
    chkUseRecycle->setChecked(f.UseRecycle);
    // Needed as a direct call: the handler is muted here, and toggled would not fire at all if the
    // box already had this value.
    RecycleFieldsEnabled(f.UseRecycle);
    isLoadingOptions_ = false;
}

// Takes the entries as they stand, numbers still as text, so that ValidateOptions sees exactly
// what was typed.
OptionsFields frmOptions::Fields() const
{
    OptionsFields f;
    f.UserName = txtUserName->text().toStdString();
    f.Password = txtPassword->text().toStdString();
    f.Confirm = txtConfirm->text().toStdString();
    f.LoadConfiguration = chkLoadConfiguration->isChecked();
    f.ReservedSpace = txtAVIDiskReservedSpace->text().toStdString();
    f.UseRecycle = chkUseRecycle->isChecked();
    f.RecycleByTime = optRecycleByTime->isChecked();
    f.RecycleTime = txtRecycleTime->text().toStdString();
    f.AlwaysKeep = chkAlwaysKeep->isChecked();
    f.ProxyOn = chkProxyflag->isChecked();
    f.ProxyHost = txtProxyHost->text().toStdString();
    f.ProxyPort = txtProxyPort->text().toStdString();
    return f;
}

// Validates, asks about recycling, stores and hides, in that order. Each failure returns with the
// dialog open and the other entries kept, and Cancel turns false only after the store succeeded.
void frmOptions::cmdOK_Click()
{
    if (const auto failure = ValidateOptions(Fields())) {
        MsgBox(failure->message, vbCritical | vbOKOnly, "Kestrum");
        // failure->tab counts from 1 while Qt counts from 0: tab 2 gives index 1, the system page.
        // The page must be in front before its field can take the focus.
        tab->setCurrentIndex(failure->tab - 1);
        if (failure->clearConfirm)
            txtConfirm->clear();
        // Ticking the box enables the recycle fields through its toggled handler. This has to come
        // before setFocus, because a disabled field accepts no focus.
        if (failure->checkRecycle)
            chkUseRecycle->setChecked(true);
        if (auto* field = findChild<QLineEdit*>(QString::fromStdString(failure->focus))) {
            field->setFocus();
            field->selectAll();
        }
        return;
    }
    // Asked only when recycling is ticked. Declining does not stop the OK: the box is cleared and
    // the remaining options are still saved.
    if (chkUseRecycle->isChecked() &&
        MsgBox(
            "Please Backup the important AVI file in the directory ,\r\nto avoid data lost\r\n\r\n"
            "To record by recycling or not",
            vbExclamation | vbOKCancel, "Kestrum") != vbOK)
        chkUseRecycle->setChecked(false);
    if (!MainIni) {
        MsgBox("main.ini is not loaded.", vbCritical | vbOKOnly, "Kestrum");
        return;
    }
    // Fields is read again rather than reused from the validation, because the answer above may
    // have cleared chkUseRecycle.
    if (const auto error = StoreOptions(Fields(), *MainIni)) {
        MsgBox("The options could not be saved: " + *error, vbCritical | vbOKOnly, "Kestrum");
        return;
    }
    Cancel = false;
    Hide();
}

// Leaves the edited texts in the widgets; the next showing sets refillPending_ and overwrites them
// with the program's values.
void frmOptions::cmdCancel_Click()
{
    Cancel = true;
    Hide();
}

// Closing by the title bar counts as Cancel. The cancel argument is left as it came, so the unload
// is not refused here.
void frmOptions::Form_QueryUnload(int& cancel, int unloadMode)
{
    (void)cancel;
    if (unloadMode == vbFormControlMenu)
        cmdCancel_Click();
}
