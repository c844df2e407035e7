/*
 * Shows three address boxes and lets ChangeIPLogic read them by field through the ChangeIPBoxes
 * methods. The caller's starting values travel in Members(): activation copies the address and
 * mask into the boxes, and the outcome comes back in the same struct. OK hides the window only
 * when the logic reports that the change was sent, while a refusal leaves it open on the box at
 * fault.
 */
#include "app/cameralist/frmChangeIPAddress.h"

#include "app/cameralist/CameraListWindows.h"
#include "app/program/ProgramServices.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/Screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kestrum::cameralist;

frmChangeIPAddress::frmChangeIPAddress()
{
    setObjectName("frmChangeIPAddress");
    auto box = [this](const char* name) {
        QLineEdit* edit = windows::TextBox(this, name);
        // The longest dotted IPv4 address has four groups of three digits and three dots, 4 * 3 +
        // 3 = 15 characters, so 16 leaves one to spare.
        edit->setMaxLength(16);
        return edit;
    };
    lblIPAddress = windows::Label(this, "lblIPAddress");
    lblSubnetMask = windows::Label(this, "lblSubnetMask");
    lblDefaultGateway = windows::Label(this, "lblDefaultGateway");
    txtIPAddress = box("txtIPAddress");
    txtSubnetMask = box("txtSubnetMask");
    txtDefaultGateway = box("txtDefaultGateway");
    cmdOK = windows::Button(this, "cmdOK");
    cmdCancel = windows::Button(this, "cmdCancel");
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdCancel);
    // The probe and the change each get a control of their own, so asking about the new address
    // does not disturb the camera object that sends the change.
    camProbe = kcam::Gif89a(windows::ScratchControl(this, "camProbe").control);
    camTemp = kcam::Gif89a(windows::ScratchControl(this, "camTemp").control);
    // The logic keeps references to both cameras and to this form, so all three must outlive it.
    logic_ = std::make_unique<ChangeIPLogic>(ChangeIPServices {camProbe, camTemp, *this});

    auto* fields = new QGridLayout;
    fields->addWidget(lblIPAddress, 0, 0);
    fields->addWidget(txtIPAddress, 0, 1);
    fields->addWidget(lblSubnetMask, 1, 0);
    fields->addWidget(txtSubnetMask, 1, 1);
    fields->addWidget(lblDefaultGateway, 2, 0);
    fields->addWidget(txtDefaultGateway, 2, 1);
    QHBoxLayout* buttons = windows::ButtonRow({cmdOK, cmdCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmChangeIPAddress::~frmChangeIPAddress()
{
    // The logic drives the controls: it goes first, then the controls'
    // interfaces, before the widgets.
    logic_.reset();
}

void frmChangeIPAddress::Form_Load()
{
    for (QWidget* w : {static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(cmdOK),
             static_cast<QWidget*>(lblIPAddress), static_cast<QWidget*>(lblDefaultGateway),
             static_cast<QWidget*>(lblSubnetMask), static_cast<QWidget*>(txtDefaultGateway),
             static_cast<QWidget*>(txtIPAddress), static_cast<QWidget*>(txtSubnetMask)})
        windows::SetFontSize(w, 9, 8.25);
    auto text = [](const char* key) {
        return QString::fromStdString(windows::Text("frmChangeIPAddress", key));
    };
    setWindowTitle(text("str_frmChangeIPAddress_Title"));
    lblIPAddress->setText(text("str_lblIPAddress"));
    lblSubnetMask->setText(text("str_lblSubnetMask"));
    lblDefaultGateway->setText(text("str_lblDefaultGateway"));
    cmdOK->setText(text("str_cmdOK"));
    cmdCancel->setText(text("str_cmdCancel"));
    windows::FixDialog(*this);
}

void frmChangeIPAddress::Form_Activate()
{
    ChangeIPMembers& m = logic_->members;
    txtIPAddress->setText(QString::fromStdString(m.IPAddress));
    txtSubnetMask->setText(QString::fromStdString(m.SubnetMask));
    // The gateway box starts empty, whatever DefaultGateway holds in the members.
    txtDefaultGateway->clear();
    // A success left from an earlier use must not be taken for the result of this one.
    m.Success = false;
    kui::SetMousePointer(vbDefault);
}

QLineEdit* frmChangeIPAddress::Box(ChangeIPField field) const
{
    switch (field) {
    case ChangeIPField::IPAddress:
        return txtIPAddress;
    case ChangeIPField::SubnetMask:
        return txtSubnetMask;
    case ChangeIPField::DefaultGateway:
        // Leaves the switch for the return below, so even a value outside the enum yields a box
        // and callers need no null test.
        break;
    }
    return txtDefaultGateway;
}

std::string frmChangeIPAddress::Text(ChangeIPField field)
{
    return Box(field)->text().toStdString();
}

void frmChangeIPAddress::SelectAll(ChangeIPField field)
{
    // With the focus and the whole text selected, the next keystroke replaces the refused entry.
    Box(field)->setFocus();
    Box(field)->selectAll();
}

void frmChangeIPAddress::cmdOK_Click()
{
    // On false the logic has already shown its message and selected the box, so nothing is left to
    // do here.
    if (!logic_->OK())
        return;
    Hide();
    // Lets the pending events run, so that the hidden dialog can vanish from the screen before the
    // sleep blocks this thread.
    kestrum::DoEvents();
    rt::Sleep(500);
}

void frmChangeIPAddress::cmdCancel_Click()
{
    logic_->Cancel();
    Hide();
}

void frmChangeIPAddress::Form_QueryUnload(int&, int unloadMode)
{
    // The close box counts as Cancel. The cancel argument is left alone, so the unload goes ahead,
    // unlike in the add and search windows.
    if (unloadMode == vbFormControlMenu)
        logic_->Cancel();
}
