/*
 * Builds the tabbed camera settings window and keeps track of what the operator changed in it.
 * Load sets fonts and captions, and the first activation fills the pages from the camera server.
 * From then on each edit of a tracked control marks its group in ChangedGroups and
 * ChangedSubGroups, which Cancel uses to put the live picture back. OK and Apply go straight to
 * the settings exchange, which reaches the controls by name. IsLoading must be set around every
 * fill, or the program's own writes would count as edits.
 */
#include "app/propertydialog/frmProperty.h"

#include "app/foundation/ModFont.h"
#include "app/foundation/modBitOps.h"
#include "app/program/ProgramServices.h"
#include "app/propertydialog/ChangeTracking.h"
#include "app/propertydialog/FocusLeave.h"
#include "app/propertydialog/NumberText.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/PropertyTexts.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WidgetFont.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace kestrum::propertydialog;

namespace {

// Bit numbers within DeviceType, not masks; ShowByServer tests them to decide which tab and rows
// appear.
constexpr int kWirelessBit = 29;
constexpr int kVideoServerBit = 28;
// Counted from one, while the tab control counts from zero: 4 - 1 gives index 3, the Wireless page
// in pages_. Moving that page means changing this value too.
constexpr int kWirelessTab = 4;  // position

std::string Lang(const std::string& key)
{
    return Host().LanguageText(kSection, key);
}

// A control's caption, whatever kind of control shows it.
void SetCaption(QWidget& w, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(&w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&w))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(&w))
        frame->setTitle(text);
}

// The controls of the dialog: named widgets that are not pages and not the
// inner parts of a control.
bool IsControl(const QWidget& w)
{
    // Qt names its own inner widgets with the prefix "qt_", and widgets without a name cannot be
    // matched to a rule or caption, so both are left out.
    const QString name = w.objectName();
    if (name.isEmpty() || name.startsWith("qt_") || qobject_cast<const PropertyPage*>(&w))
        return false;
    // Looks at all ancestors, not just the parent, because the inner parts of a list or spin
    // control can be nested several levels deep.
    for (QWidget* p = w.parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<kui::PVListBox*>(p) || qobject_cast<kui::UpDown*>(p) ||
            p->objectName() == "camPreview")
            return false;
    return true;
}

}  // namespace

frmProperty::frmProperty()
{
    setObjectName("frmProperty");
    tab = new kui::SSActiveTabs(this);
    tab->setObjectName("tab");
    address_ = new PageIPAssignment(Members());
    wireless_ = new PageWireless(Members());
    image_ = new PageImage(Members(), [](const std::string& key) { return Lang(key); });
    users_ = new PageUsers(Members(), *this);
    recording_ = new PageRecording1(Members(), *this);
    // The order must match Tabs(): the loop below pairs page and tab entry by index, and
    // SetCaptions uses the same index for the caption key. A page inserted here without its entry
    // there would shift the keys and captions of those after it.
    pages_ = {new PageGeneral("General", Members()), address_, new PageDNS("DNS", Members()),
        wireless_, new PageMisc("Misc", Members()), image_, users_,
        new PageDateTime("DateTime", Members()), new PageTrigger1("Trigger1", Members()),
        new PageTrigger2("Trigger2", Members()), new PageInformation("Information", Members()),
        new PageTools(Members(), *this), recording_};
    const auto& tabs = Tabs();
    for (std::size_t i = 0; i < pages_.size(); ++i)
        tab->AddTab(tabs[i].key, tabs[i].designCaption, pages_[i]);

    cmdOK = new QPushButton("OK");
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("Cancel");
    cmdCancel->setObjectName("cmdCancel");
    cmdApply = new QPushButton("Apply");
    cmdApply->setObjectName("cmdApply");
    // With auto-default on, a focused Cancel or Apply button would take the Enter key away from
    // the default button set below.
    for (QPushButton* b : {cmdOK, cmdCancel, cmdApply})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tab);
    layout->addLayout(buttons);
    SetFixedDialog(7350, 6975);
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdCancel);

    exchange_ = std::make_unique<kestrum::camerasettings::SettingsExchange>(controls_);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { exchange_->cmdOK_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { exchange_->cmdApply_Click(); });
    connect(tab, &kui::SSActiveTabs::TabChanged, this,
        [this](const QString& key) { TabSelected(key); });
    // Finds its widgets among the dialog's children, so it has to run after the pages were added
    // to the tab control.
    ConnectChangeTracking();
}

frmProperty::~frmProperty() = default;

void frmProperty::Form_Load()
{
    FirstActivation = true;
    SetFonts();
    SetCaptions();
    recording_->AddPathRows();
    // The design's height is for the Western font; in the Japanese one the
    // pages need more, or the folder list hides its fourth folder.
    if (Host().LanguageConfig() == "japanese") {
        // The fonts have just been set, so the layout is brought up to date before its minimum is
        // read. The height can only grow: at 465 pixels, a need of 480 raises it to 480, and a
        // need of 450 leaves it alone.
        layout()->activate();
        const int needed = layout()->minimumSize().height();
        if (needed > height())
            setFixedHeight(needed);
    }
    // In this language the administrator's ID cannot be edited and the PPPoE option disappears
    // together with its fields and their labels.
    if (Host().LanguageConfig() == "kovra") {
        Control<QLineEdit>("txtSysAdminID")->setEnabled(false);
        for (const char* name : {"optPPPoE", "lblServiceName", "lblUserID", "lblPassword",
                 "txtSysPPPoEServiceName", "txtSysPPPoEUserID", "txtSysPPPoEPassword"})
            Control(name)->hide();
    }
    CenterOnScreen();
}

// Chooses the font by control name: FontRuleOf gives the rule, SizesOf the sizes for it, and the
// rule selects which ModFont call applies them. A control whose rule is Keep retains the font it
// was built with.
void frmProperty::SetFonts()
{
    const std::string language = Host().LanguageConfig();
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!IsControl(*w))
            continue;
        const FontRule rule = FontRuleOf(w->objectName().toStdString());
        const FontSizes s = SizesOf(rule);
        kui::WidgetFontTarget target(*w);
        switch (rule) {
        case FontRule::Keep:
            break;
        case FontRule::TabFont:
            ModFont::SetStdFont(target, s.japaneseSize, s.weight, s.size, language);
            break;
        case FontRule::ListFontName:
            ModFont::SetFontAndFontName(target, s.japaneseSize, s.weight, s.size, language);
            break;
        case FontRule::Normal:
        case FontRule::Small:
            ModFont::SetFont(target, s.japaneseSize, s.weight, s.size, language);
            break;
        }
    }
}

void frmProperty::SetCaptions()
{
    setWindowTitle(QString::fromStdString(Lang(kTitleKey)));
    const auto& tabs = Tabs();
    for (int i = 0; i < tab->count(); ++i)
        tab->setTabText(
            i, QString::fromStdString(Lang(tabs[static_cast<std::size_t>(i)].captionKey)));
    kui::ListModel& users = Control<kui::PVListBox>("lstUser")->Model();
    for (int c = 0; c < 2; ++c)
        users.SetColumnText(c, Lang(kUserColumnKeys[static_cast<std::size_t>(c)]));
    // The caption table may name a control that the dialog does not have at this moment; such an
    // entry is passed over.
    for (const Caption& c : ControlCaptions())
        if (QWidget* w = Control(QString::fromStdString(c.control)))
            SetCaption(*w, QString::fromStdString(Lang(c.key)));
}

// Connects each tracked control to the signal its table entry asks for, all ending in Changed. The
// event must suit the widget type, since the cast result is used unchecked: Change needs a line
// edit, Click an option or check box. The handlers keep the pointer t, so the table entries must
// outlive the dialog.
void frmProperty::ConnectChangeTracking()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        const TrackedControl* t = FindTracked(w->objectName().toStdString());
        if (!t || !IsControl(*w))
            continue;
        switch (t->event) {
        case ChangeEvent::Change:
            connect(qobject_cast<QLineEdit*>(w), &QLineEdit::textChanged, this,
                [this, t] { Changed(*t); });
            break;
        case ChangeEvent::Click:
            if (auto* option = qobject_cast<QRadioButton*>(w))
                connect(option, &QRadioButton::toggled, this, [this, t](bool on) {
                    // Switching options toggles two buttons, one off and one on. Only the one
                    // switched on reports the change.
                    if (on)
                        Changed(*t);
                });
            else
                connect(qobject_cast<QCheckBox*>(w), &QCheckBox::toggled, this,
                    [this, t] { Changed(*t); });
            break;
        case ChangeEvent::Validate:
            OnValidate(*w, [this, t] { Changed(*t); });
            break;
        case ChangeEvent::ListEdit:
            // Only the operator's own edits in the list: its refills after
            // an account was added or deleted are no change.
            connect(&qobject_cast<kui::PVListBox*>(w)->Model(), &kui::ListModel::CheckChanged, this,
                [this, t] { Changed(*t); });
            break;
        }
    }
}

void frmProperty::Changed(const TrackedControl& control)
{
    if (IsLoading)
        return;
    FlagChange(ChangedGroups, ChangedSubGroups, control);
    // The address and location also concern the program's own recording side, so they mark
    // RecordingDirty in addition to their group.
    if (control.control == "txtSysIPAddress" || control.control == "txtSysLocation")
        RecordingDirty = true;
}

void frmProperty::ValidateWlanChannel()
{
    wireless_->ValidateWlanChannel();
}

void frmProperty::RefreshUserList()
{
    users_->RefreshUserList();
}

// Comes again whenever a sub-dialog closes. Only FirstActivation lets the filling run, otherwise
// the return would overwrite the operator's unsaved edits.
void frmProperty::Form_Activate()
{
    LastIPAddress = Control<QLineEdit>("txtSysIPAddress")->text().toStdString();
    if (!FirstActivation)
        return;
    Fill();
}

void frmProperty::Fill()
{
    PropertyHost& host = Host();
    // Cleared before the long load, so that an activation arriving meanwhile does not start a
    // second filling.
    FirstActivation = false;
    kestrum::HourglassScope hourglass;
    tab->setCurrentIndex(0);
    ChangedGroups = 0;
    ChangedSubGroups = 0;

    // Text that is not a number selects row 0.
    const std::int16_t row = TextToInteger(m_iActiveCamera).value_or(0);
    host.SetActiveCamera(row);
    LiveCtrlIndex = host.CtrlIndex(row);

    // Setting the controls emits the same signals as typing does; Changed ignores them while this
    // flag is up.
    IsLoading = true;
    host.LoadCameraSettings(*this);
    IsLoading = false;
    // The filling selected the recording options: no change of the operator.
    RecordingDirty = false;
    if (!timer1Off_)
        timer1Off_.emplace();
    ShowByServer();
    // The folder list can be used only when UseOverWrite() returns 0.
    recording_->EnablePathList(host.UseOverWrite() == 0);
}

void frmProperty::ShowByServer()
{
    // A hidden tab is disabled as well: the tab control's keys (Ctrl+Tab, the
    // arrows on the tab row) and the mouse wheel pass over disabled tabs only.
    const bool wireless = modBitOps::BitTestLong(DeviceType, kWirelessBit);
    tab->setTabVisible(kWirelessTab - 1, wireless);
    tab->setTabEnabled(kWirelessTab - 1, wireless);
    image_->ShowVideoServerRows(modBitOps::BitTestLong(DeviceType, kVideoServerBit));
    // Remembers the addresses as loaded, so this must follow the load; called earlier, it would
    // keep the texts of the previous filling.
    LastIPAddress = Control<QLineEdit>("txtSysIPAddress")->text().toStdString();
    LastSubnetMask = Control<QLineEdit>("txtSysSubnetMask")->text().toStdString();
    LastDefaultGateway = Control<QLineEdit>("txtSysDefaultGateway")->text().toStdString();
    address_->EnableByAssignment();
}

// Differs from Fill in that it keeps the current tab, the active camera and RecordingDirty, and
// loads through the exchange instead of the host.
void frmProperty::ReloadServerSettings()
{
    {
        kestrum::HourglassScope hourglass;
        IsLoading = true;
        exchange_->LoadServerSettings();
        IsLoading = false;
    }
    // Cleared after the load, since the fields now show the server's values and earlier marks no
    // longer describe an edit.
    ChangedGroups = 0;
    ChangedSubGroups = 0;
    ShowByServer();
}

void frmProperty::Form_Deactivate()
{
    image_->Preview().Stop();
    timer1Off_.reset();
}

void frmProperty::Form_Unload(int& cancel)
{
    (void)cancel;
    timer1Off_.reset();  // unloaded while shown: no deactivation came
}

// The preview runs only while the Image tab is in front. The test uses the tab's key, so it does
// not depend on the tab order.
void frmProperty::TabSelected(const QString& key)
{
    if (key == "Image")
        image_->Preview().Play();
    else
        image_->Preview().Stop();
}

void frmProperty::cmdCancel_Click()
{
    PropertyHost& host = Host();
    image_->Preview().Stop();
    {
        kestrum::HourglassScope hourglass;
        // Needs the change marks to know what to restore, so they are zeroed only afterwards.
        // LiveCtrlIndex still names the live control chosen in Fill.
        LiveImage(host.LiveControl(LiveCtrlIndex), image_->Preview())
            .RestoreOnCancel(ChangedGroups, ChangedSubGroups, LoadedImage);
    }
    ChangedGroups = 0;
    ChangedSubGroups = 0;
    Cancel = true;
    // Hide leaves the form loaded with its edited texts; this makes the next showing fill it
    // afresh.
    FirstActivation = true;
    Hide();
}

void frmProperty::Form_QueryUnload(int& cancel, int unloadMode)
{
    // The close box acts as Cancel; the opener reads Cancel and unloads.
    if (unloadMode == vbFormControlMenu) {
        cmdCancel_Click();
        cancel = 1;
    }
}
