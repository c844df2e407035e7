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
    lblIPAddress = new QLabel(this);
    lblIPAddress->setObjectName("lblIPAddress");
    txtIPAddress = new QLineEdit(this);
    txtIPAddress->setObjectName("txtIPAddress");
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        return b;
    };
    cmdAdd = button("cmdAdd");
    cmdCancel = button("cmdCancel");
    cmdBrowse = button("cmdBrowse");
    SetDefaultButton(cmdAdd);
    SetCancelButton(cmdCancel);
    camTemp = s.makeCam(this);
    camTemp.widget->setObjectName("camTemp");
    camTemp.widget->hide();
    logic_ = std::make_unique<AddCamLogic>(AddCamServices {
        *camTemp.control, *s.options, *s.sleeper, *s.lang, login_, *s.pace, *this, s.endProgram});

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
    logic_.reset();
    camTemp.owned.reset();
}

void frmAddCam::Form_Load()
{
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
    cmdAdd->setEnabled(false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
        Qt::WindowCloseButtonHint);
    adjustSize();
    resize(std::max(width(), 360), height());
    setFixedSize(size());
    CenterOnScreen();
}

void frmAddCam::txtIPAddress_Change()
{
    cmdAdd->setEnabled(!txtIPAddress->text().isEmpty());
}

void frmAddCam::cmdAdd_Click()
{
    if (!cmdAdd->isEnabled())
        return;
    if (logic_->Add())
        Hide();
}

void frmAddCam::cmdBrowse_Click()
{
    frmBrowseCam& browse = kui::Forms::Get<frmBrowseCam>();
    browse.Show(vbModal, this);
    if (browse.Members().Cancel)
        return;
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
