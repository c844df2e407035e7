/*
 * Shows the LAN search window and keeps its results in the list's model, with no second copy in
 * the form. The buttons forward to BrowseCamLogic, which fills and reads the rows through the
 * ResultList methods at the end. The selection handler decides whether Add and the address change
 * are enabled, and it is run again after each action that may alter the rows. Hiding instead of
 * unloading is what lets a later opening start with the earlier results.
 */
#include "app/cameralist/frmBrowseCam.h"

#include "platform/ui/ListControls.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kestrum::cameralist;

// The callables capture this window, which works because the prompts are its members and end with
// it.
frmBrowseCam::frmBrowseCam()
    : checkPassword_([this] { return this; }),
      login_([this] { return this; }),
      changeIP_([this] { return this; })
{
    setObjectName("frmBrowseCam");
    list = new kui::PVListBox(this);
    list->setObjectName("list");
    cmdAdd = windows::Button(this, "cmdAdd");
    cmdChangeIPAddress = windows::Button(this, "cmdChangeIPAddress");
    cmdSearch = windows::Button(this, "cmdSearch");
    cmdCancel = windows::Button(this, "cmdCancel");
    SetDefaultButton(cmdSearch);
    SetCancelButton(cmdCancel);
    camTemp = kcam::Gif89a(windows::ScratchControl(this, "camTemp").control);
    // Built last of the parts: the camera, the prompts and the list must be in place before the
    // logic is given them.
    logic_ = std::make_unique<BrowseCamLogic>(
        BrowseCamServices {camTemp, *this, checkPassword_, login_, changeIP_});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSearch);
    buttons->addWidget(cmdChangeIPAddress);
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(buttons);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(
        cmdChangeIPAddress, &QPushButton::clicked, this, [this] { cmdChangeIPAddress_Click(); });
    // Selection and double-click are signals of the list's model, not of the list widget.
    connect(&list->Model(), &kui::ListModel::SelectionChanged, this,
        [this] { list_SelectionChanged(); });
    // A double-click takes the same path as the Add button, so the window stays open if the logic
    // declines.
    connect(&list->Model(), &kui::ListModel::DblClick, this, [this] { cmdAdd_Click(); });
}

frmBrowseCam::~frmBrowseCam()
{
    // Ends the logic before the list it fills; the list itself is deleted by Qt as a child of this
    // window.
    logic_.reset();
}

void frmBrowseCam::Form_Load()
{
    for (QWidget* w : {static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdCancel),
             static_cast<QWidget*>(cmdChangeIPAddress), static_cast<QWidget*>(cmdSearch)})
        windows::SetFontSize(w, 9, 8.25);
    windows::SetListFont(list, 9, 8.25);
    auto text = [](const char* key) { return windows::Text("frmBrowseCam", key); };
    setWindowTitle(QString::fromStdString(text("str_frmBrowseCam_Title")));
    kui::ListModel& model = list->Model();
    // Clearing first keeps the columns from being added twice if the form is loaded again.
    model.ClearColumns();
    // The logic addresses cells by these numbers through SetCell and Cell, so they must keep their
    // meaning. The widths add up to 160 + 140 + 120 = 420, below the 480 given to the window.
    model.AddColumn(0, text("str_list_Column_Name"), 160);
    model.AddColumn(1, text("str_list_Column_MACAddress"), 140);
    model.AddColumn(2, text("str_list_Column_IPAddress"), 120);
    cmdAdd->setText(QString::fromStdString(text("str_cmdAdd")));
    cmdChangeIPAddress->setText(QString::fromStdString(text("str_cmdChangeIPAddress")));
    cmdSearch->setText(QString::fromStdString(text("str_cmdSearch")));
    cmdCancel->setText(QString::fromStdString(text("str_cmdCancel")));
    SetDefaultButton(cmdSearch);
    resize(480, 320);
    windows::FixDialog(*this, 480);
}

void frmBrowseCam::Form_Activate()
{
    // Rows and selection survive hiding, so the buttons are matched to them again on activation.
    list_SelectionChanged();
    SetDefaultButton(cmdSearch);
}

void frmBrowseCam::list_SelectionChanged()
{
    // Row 0 is a real selection and enables both buttons; a negative index means that nothing is
    // selected.
    const bool selected = list->Model().SelectedIndex() >= 0;
    cmdAdd->setEnabled(selected);
    cmdChangeIPAddress->setEnabled(selected);
}

void frmBrowseCam::cmdSearch_Click()
{
    logic_->Search();
    // Refreshes the buttons even if the search changed the rows without a selection signal.
    list_SelectionChanged();
}

void frmBrowseCam::cmdAdd_Click()
{
    if (logic_->Add())
        Hide();
}

void frmBrowseCam::cmdCancel_Click()
{
    // The logic must hear of the cancel before Hide, because a modal caller reads Members() as
    // soon as Show returns.
    logic_->Cancel();
    Hide();
}

void frmBrowseCam::cmdChangeIPAddress_Click()
{
    logic_->ChangeIPAddress();
    list_SelectionChanged();
}

void frmBrowseCam::Form_QueryUnload(int& cancel, int unloadMode)
{
    // The close box only hides the window: its results stay for the next use.
    if (unloadMode == vbFormControlMenu) {
        logic_->Cancel();
        cancel = 1;
        Hide();
    }
}

void frmBrowseCam::Clear()
{
    list->Model().Clear();
}

void frmBrowseCam::AddRow(int row, const std::string& column0)
{
    // Only the first column is filled here; the other two come through SetCell.
    list->Model().AddItem(row, column0);
}

void frmBrowseCam::SetCell(int row, int column, const std::string& text)
{
    list->Model().SetCellText(row, column, text);
}

std::string frmBrowseCam::Cell(int row, int column)
{
    return list->Model().CellText(row, column);
}

int frmBrowseCam::SelectedRow()
{
    // Passes on the model's index unchanged, so a negative value reaches the logic when no row is
    // selected.
    return list->Model().SelectedIndex();
}

void frmBrowseCam::SelectRow(int row)
{
    list->Model().SetSelectedIndex(row);
}

int frmBrowseCam::Count()
{
    return list->Model().ListCount();
}
