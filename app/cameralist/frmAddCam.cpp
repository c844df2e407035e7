/*
 * Builds the add-camera dialog and forwards its buttons to AddCamLogic, which reaches the address
 * box through the private AddressBox methods at the end. Add, Cancel and the close box hide the
 * window without unloading it, so StartAfresh has to empty it before the next use. The Add button
 * follows the text of the box, whether that was typed, set by the logic or brought back from the
 * search window.
 */
#include "app/cameralist/frmAddCam.h"

#include "app/cameralist/frmBrowseCam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kestrum::cameralist;

frmAddCam::frmAddCam() : login_([this] { return this; })
{
    setObjectName("frmAddCam");
    const CameraListWindowServices& s = WindowServices();
    lblIPAddress = windows::Label(this, "lblIPAddress");
    txtIPAddress = windows::TextBox(this, "txtIPAddress");
    cmdAdd = windows::Button(this, "cmdAdd");
    cmdCancel = windows::Button(this, "cmdCancel");
    cmdBrowse = windows::Button(this, "cmdBrowse");
    SetDefaultButton(cmdAdd);
    SetCancelButton(cmdCancel);
    camTemp = kcam::Gif89a(windows::ScratchControl(this, "camTemp").control);
    logic_ = std::make_unique<AddCamLogic>(AddCamServices {camTemp, login_, *this, s.endProgram});

    auto* field = new QHBoxLayout;
    field->addWidget(lblIPAddress);
    field->addWidget(txtIPAddress);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBrowse);
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);

    connect(txtIPAddress, &QLineEdit::textChanged, this, [this] { txtIPAddress_Change(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmAddCam::~frmAddCam()
{
    // The logic goes while the controls it works on still exist; Qt deletes the child widgets
    // later, in the base destructor.
    logic_.reset();
}

void frmAddCam::Form_Load()
{
    // The casts give the braced list a single element type; mixed pointer types would not compile
    // here.
    for (QWidget* w : {static_cast<QWidget*>(lblIPAddress), static_cast<QWidget*>(txtIPAddress),
             static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdBrowse),
             static_cast<QWidget*>(cmdCancel)})
        windows::SetFontSize(w, 9, 8.25);
    auto text = [](const char* key) {
        return QString::fromStdString(windows::Text("frmAddCam", key));
    };
    setWindowTitle(text("str_frmAddCam_Title"));
    lblIPAddress->setText(text("str_lblIPAddress"));
    cmdAdd->setText(text("str_cmdAdd"));
    cmdCancel->setText(text("str_cmdCancel"));
    cmdBrowse->setText(text("str_cmdBrowse"));
    // The box starts empty and has sent no textChanged yet, so the button must be disabled by
    // hand.
    cmdAdd->setEnabled(false);
    windows::FixDialog(*this, 360);
}

void frmAddCam::StartAfresh()
{
    // Resets the fields in place, so a reference taken from Members() stays valid.
    logic_->members = {};
    txtIPAddress->clear();
    // clear() sends no textChanged when the box was already empty, so the button is not left to
    // the signal.
    cmdAdd->setEnabled(false);
    // Given to the box when the window becomes active.
    txtIPAddress->setFocus();
}

void frmAddCam::txtIPAddress_Change()
{
    cmdAdd->setEnabled(!txtIPAddress->text().isEmpty());
}

void frmAddCam::cmdAdd_Click()
{
    // Qt sends no click from a disabled button, but this method is public and can be called
    // directly.
    if (!cmdAdd->isEnabled())
        return;
    if (logic_->Add())
        Hide();
}

void frmAddCam::cmdBrowse_Click()
{
    frmBrowseCam& browse = kui::Forms::Get<frmBrowseCam>();
    // The modal call returns once the search window has hidden, and only then do its members hold
    // the answer.
    browse.Show(vbModal, this);
    if (browse.Members().Cancel)
        return;
    // Changing the text fires textChanged, which enables Add; the user still has to press it.
    txtIPAddress->setText(QString::fromStdString(browse.Members().IPAddress));
    SelectAll();
}

void frmAddCam::cmdCancel_Click()
{
    logic_->Cancel();
    Hide();
}

void frmAddCam::Form_QueryUnload(int& cancel, int unloadMode)
{
    // The close box only hides the dialog: it keeps its address and members.
    if (unloadMode == vbFormControlMenu) {
        logic_->Cancel();
        // A nonzero cancel stops the unload. Other unload modes pass through, so the form can
        // still be discarded by the program.
        cancel = 1;
        Hide();
    }
}

std::string frmAddCam::Text()
{
    return txtIPAddress->text().toStdString();
}

void frmAddCam::SetText(const std::string& text)
{
    txtIPAddress->setText(QString::fromStdString(text));
}

void frmAddCam::SelectAll()
{
    txtIPAddress->setFocus();
    txtIPAddress->selectAll();
}
