/*
 * Gives the tab pages their behaviour: the constructors wire the Designer controls to handlers,
 * which read and write the shared DialogState and reach the camera through Host(). A host must be
 * installed before the image page is built, because its constructor already asks for the preview.
 * Modal child dialogs follow one order: get the form, fill its fields, show it, read the result,
 * unload it. Changes on the recording page are noted in RecordingDirty, while the schedule and
 * motion dialogs report theirs to the main window.
 */
#include "app/propertydialog/PropertyPages.h"

#include "app/camerasettings/PathListTexts.h"
#include "app/propertydialog/CameraGuard.h"
#include "app/propertydialog/FocusLeave.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/UserAccounts.h"
#include "app/propertydialog/PropertyLog.h"
#include "app/propertydialog/PropertyTexts.h"
#include "app/propertydialog/frmAddUser.h"
#include "app/propertydialog/frmProgress.h"
#include "app/propertydialog/frmFilePath.h"
#include "app/propertydialog/frmProperty.h"
#include "app/propertydialog/frmTFTPProgress.h"
#include "platform/ui/CommonDialog.h"
#include "app/propertydialog/frmMotionSetting.h"
#include "app/propertydialog/frmSchedule.h"
#include "app/program/MainWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/camera/Gif89a.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Screen.h"

#include "app/foundation/modBitOps.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>

namespace kestrum::propertydialog {

// ---- IP Assignment

PageIPAssignment::PageIPAssignment(DialogState& state) : DesignedPage("IPAssignment", state)
{
    // Only the button going on acts, and not during loading, when the handler would overwrite the
    // address fields with the remembered ones.
    connect(ui.optManuallyAssign, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !state_.IsLoading)
            ManualAssignmentChosen();
    });
    connect(ui.optAutomaticAssign, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !state_.IsLoading)
            AutomaticAssignmentChosen();
    });
}

// Touches only the enabled states. The two handlers below also restore addresses or select DHCP,
// which would change settings that were just loaded.
void PageIPAssignment::EnableByAssignment()
{
    const bool manual = ui.optManuallyAssign->isChecked();
    for (QWidget* w : {ui.txtSysIPAddress, ui.txtSysSubnetMask, ui.txtSysDefaultGateway})
        w->setEnabled(manual);
    // The list type is spelled out because the pointers are of different control classes, from
    // which a bare braced list could not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*> {ui.optRARP, ui.optBOOTP, ui.optDHCP,
             ui.optPPPoE, ui.txtSysPPPoEServiceName, ui.txtSysPPPoEUserID, ui.txtSysPPPoEPassword})
        w->setEnabled(!manual);
}

void PageIPAssignment::ManualAssignmentChosen()
{
    for (QWidget* w : {ui.txtSysIPAddress, ui.txtSysSubnetMask, ui.txtSysDefaultGateway})
        w->setEnabled(true);
    // The addresses come back from the state, so whatever the three fields showed before is
    // replaced.
    ui.txtSysIPAddress->setText(QString::fromStdString(state_.LastIPAddress));
    ui.txtSysSubnetMask->setText(QString::fromStdString(state_.LastSubnetMask));
    ui.txtSysDefaultGateway->setText(QString::fromStdString(state_.LastDefaultGateway));
    for (QWidget* w : std::initializer_list<QWidget*> {ui.optRARP, ui.optBOOTP, ui.optDHCP,
             ui.optPPPoE, ui.txtSysPPPoEServiceName, ui.txtSysPPPoEUserID, ui.txtSysPPPoEPassword})
        w->setEnabled(false);
}

void PageIPAssignment::AutomaticAssignmentChosen()
{
    for (QWidget* w : {ui.txtSysIPAddress, ui.txtSysSubnetMask, ui.txtSysDefaultGateway})
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*> {ui.optRARP, ui.optBOOTP, ui.optDHCP,
             ui.optPPPoE, ui.txtSysPPPoEServiceName, ui.txtSysPPPoEUserID, ui.txtSysPPPoEPassword})
        w->setEnabled(true);
    // DHCP is selected on each change to automatic assignment, even if another method was marked
    // before.
    ui.optDHCP->setChecked(true);
}

// ---- Wireless

PageWireless::PageWireless(DialogState& state) : DesignedPage("Wireless", state)
{
    // Also while the dialog fills itself.
    connect(ui.optWEPKeyFormat_0, &QRadioButton::toggled, this, [this](bool on) {
        // A change of format toggles both buttons; only the one going on may set the length, or
        // the result would depend on the signal order.
        if (on)
            WepKeyFormatChosen(0);
    });
    connect(ui.optWEPKeyFormat_1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            WepKeyFormatChosen(1);
    });
    OnValidate(*ui.txtWlanChannel, [this] { ValidateWlanChannel(); });
}

void PageWireless::WepKeyFormatChosen(int index)
{
    // QLineEdit cuts a text that is longer than its new limit: going from format 1 to format 0
    // leaves the first 13 of 26 characters. For the same reason a 26-character key must be filled
    // in after its format is chosen.
    const int length = index == 0 ? 13 : 26;
    ui.txtWlanWEPKey->setMaxLength(length);
    ui.txtWlanWEPKeyConfirm->setMaxLength(length);
}

void PageWireless::ValidateWlanChannel()
{
    const std::string text = ui.txtWlanChannel->text().toStdString();
    // The qualified name is needed, since the member of the same name hides the free function that
    // holds the channel rule.
    const std::string valid = propertydialog::ValidateWlanChannel(text);
    if (valid != text)
        ui.txtWlanChannel->setText(QString::fromStdString(valid));
}

// ---- Image

PageImage::PageImage(DialogState& state, std::function<std::string(const std::string&)> lang)
    : DesignedPage("Image", state), lang_(std::move(lang))
{
    // Created before the signals are connected, because the date stamp handler below uses preview_
    // without a null test.
    PropertyHost::Preview preview = Host().CreatePreview(*ui.camPreview);
    preview_ = std::move(preview.port);
    previewCamera_ = std::move(preview.control);
    const struct {
        kui::Slider* slider;
        QLineEdit* field;
        ImageField which;
    } rows[] = {{ui.sliImageBrightness, ui.txtImageBrightness, ImageField::Brightness},
        {ui.sliImageContrast, ui.txtImageContrast, ImageField::Contrast},
        {ui.sliImageHue, ui.txtImageHue, ImageField::Hue}};
    for (const auto& r : rows) {
        // The handlers run long after this loop and its local table are gone, so they capture the
        // value and not the row.
        const ImageField which = r.which;
        connect(r.slider, &kui::Slider::MouseUp, this, [this, which] { SliderReleased(which); });
        // The keys and the mouse wheel move a slider with no release: its
        // field follows, so that the value moved to counts as a change and
        // goes with Apply or OK.
        connect(r.slider, &QAbstractSlider::actionTriggered, this,
            [slider = r.slider, field = r.field](int) {
                // Qt emits actionTriggered when sliderPosition has moved but value has not yet
                // followed, so value would give the previous number. A drag is left out here; its
                // field is filled on release.
                if (!slider->isSliderDown())
                    field->setText(QString::number(slider->sliderPosition()));
            });
        OnValidate(*r.field, [this, which] { ValidateImageField(which); });
    }
    // The date stamp belongs to the recording options.
    OnValidate(*ui.cboDisplayDate, [this] { state_.RecordingDirty = true; });
    connect(ui.cboDisplayDate, &QComboBox::currentIndexChanged, this, [this](int position) {
        // Qt reports -1 when the box has no current entry, for instance after it is cleared, and
        // that is no date stamp position.
        if (position != -1)
            preview_->SetDateStamp(position);
    });
}

// Defined here because the header only forward-declares Gif89a, and unique_ptr needs the complete
// type to delete it.
PageImage::~PageImage() = default;

// The host may supply a preview without a camera control, so callers must expect the error;
// Preview() works through the port and does not need the control.
kcam::Gif89a& PageImage::PreviewCamera()
{
    if (!previewCamera_)
        throw rt::RuntimeError(91, "camPreview");
    return *previewCamera_;
}

void PageImage::ShowVideoServerRows(bool videoServer)
{
    for (QWidget* w : std::initializer_list<QWidget*> {
             ui.lblVideoSource, ui.cboVideoSource, ui.lblVideoStandard, ui.cboVideoStandard})
        w->setVisible(videoServer);
    ui.lblLightFreq->setVisible(!videoServer);
    ui.cboImageLightFreq->setVisible(!videoServer);
}

LiveImage PageImage::Live()
{
    // Built anew for each use, so it follows LiveCtrlIndex when another camera is selected;
    // nothing should keep the result.
    return LiveImage(Host().LiveControl(state_.LiveCtrlIndex), *preview_);
}

namespace {

struct FieldControls {
    kui::Slider* slider;
    QLineEdit* field;
};

FieldControls ControlsOf(Ui::PageImage& ui, ImageField which)
{
    switch (which) {
    case ImageField::Brightness:
        return {ui.sliImageBrightness, ui.txtImageBrightness};
    case ImageField::Contrast:
        return {ui.sliImageContrast, ui.txtImageContrast};
    case ImageField::Hue:
        break;
    }
    // Hue is returned after the switch so that every path yields a pair. A new ImageField without
    // a case of its own would also end up with the hue controls.
    return {ui.sliImageHue, ui.txtImageHue};
}

// The text is written each time, but the slider moves only when the result carries a position, and
// the focus returns to the field only on request.
void Show(const FieldControls& c, const FieldShown& shown)
{
    if (shown.slider)
        c.slider->SetValue(*shown.slider);
    c.field->setText(QString::fromStdString(shown.text));
    if (shown.refocus)
        kui::FocusAndSelectText(*c.field);
}

}  // namespace

void PageImage::SliderReleased(ImageField field)
{
    const FieldControls c = ControlsOf(ui, field);
    // The field is filled first because its text, not the slider's number, is what goes to the
    // camera. If a result comes back, it replaces what both controls show.
    c.field->setText(QString::number(c.slider->Value()));
    if (const auto failed = Live().SliderReleased(field, c.field->text().toStdString()))
        Show(c, *failed);
}

void PageImage::ValidateImageField(ImageField field)
{
    const FieldControls c = ControlsOf(ui, field);
    // FieldLeft gives something to show in every case, so the field is rewritten after good input
    // too. The message text is looked up beforehand, whether or not it is needed.
    Show(c, Live().FieldLeft(field, c.field->text().toStdString(), lang_("str_frmProperty_Msg55")));
}

// ---- Users

PageUsers::PageUsers(DialogState& state, QWidget& dialog)
    : DesignedPage("Users", state), dialog_(dialog)
{
    connect(ui.cmdAddUser, &QPushButton::clicked, this, [this] { cmdAddUser_Click(); });
    connect(ui.cmdDeleteUser, &QPushButton::clicked, this, [this] { cmdDeleteUser_Click(); });
    kui::ListModel& list = ui.lstUser->Model();
    list.AddColumn(-1, "Name", 160);
    list.AddColumn(-1, "I/O", 80);
}

namespace {

// A plain function over the host's virtual method, so that the account and server tools can take
// it as their text source. It asks for the host at each call and keeps no reference.
std::string HostText(const std::string& section, const std::string& key)
{
    return Host().LanguageText(section, key);
}

}  // namespace

void PageUsers::RefreshUserList()
{
    // A table of its own without the entry still marks the accounts' rights.
    std::string yes = HostText(kSection, "str_lstUser_Yes");
    if (yes.empty())
        yes = "Yes";
    // Qualified because the member being defined hides the free function that fills the list.
    propertydialog::RefreshUserList(state_.UserTable, state_.NumOfUser, ui.lstUser->Model(), yes);
}

namespace {

void ShowRefusal(const std::optional<Refusal>& refusal)
{
    if (refusal)
        MsgBox(refusal->text, refusal->style, "Kestrum");
}

}  // namespace

void PageUsers::cmdAddUser_Click()
{
    frmAddUser& add = kui::Forms::Get<frmAddUser>();
    add.ListedAccounts = ui.lstUser->Model().ListCount();
    add.Show(vbModal, &dialog_);
    // The fields are copied while the form is still loaded. Cancel travels with them, so
    // AddAccount is called after a cancelled dialog too and has to look at it.
    const NewAccount account {add.UserName, add.Password, add.IsEnableOutputControl, add.Cancel};
    kui::Forms::Unload<frmAddUser>();
    // The count before and after the call decides on the redraw, independently of whether a
    // refusal was shown.
    const std::int16_t before = state_.NumOfUser;
    ShowRefusal(AddAccount(state_, Host().LiveControl(state_.LiveCtrlIndex), account, HostText));
    if (state_.NumOfUser != before)
        RefreshUserList();
}

void PageUsers::cmdDeleteUser_Click()
{
    // The count test as for adding: the list is redrawn only if the number of accounts changed.
    const std::int16_t before = state_.NumOfUser;
    ShowRefusal(DeleteAccount(state_, Host().LiveControl(state_.LiveCtrlIndex),
        ui.lstUser->Model().SelectedIndex(), HostText));
    if (state_.NumOfUser != before)
        RefreshUserList();
}

// ---- Tools

PageTools::PageTools(DialogState& state, frmProperty& dialog)
    : DesignedPage("Tools", state), dialog_(dialog)
{
    connect(ui.cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(ui.cmdFactoryReset, &QPushButton::clicked, this, [this] { cmdFactoryReset_Click(); });
    connect(ui.cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(
        ui.cmdUpdateFirmware, &QPushButton::clicked, this, [this] { cmdUpdateFirmware_Click(); });
}

// Made for each click, so that it works on the camera selected then. The page passes itself as the
// ToolsWindow, and the private overrides below are how the tools wait, show results, upload and
// close the dialog.
ServerTools PageTools::Tools()
{
    return ServerTools(state_, *this, HostText, Host().LiveControl(state_.LiveCtrlIndex));
}

void PageTools::cmdReset_Click()
{
    if (MsgBox(HostText(kSection, "str_frmProperty_Msg52"), vbQuestion | vbYesNo, "Kestrum") !=
        vbYes)
        return;
    LiveCamera& camera = Host().LiveControl(state_.LiveCtrlIndex);
    // -1 means success here. Starting from 0 lets a Reboot that throws run on to the failure
    // message at the end.
    std::int16_t accepted = 0;
    try {
        accepted = camera.Reboot();
    } catch (const AnotherDeviceAtAddress&) {
        // Leaves without the closing message, which would be a second one for the same failure.
        return;  // the operator has been told
    } catch (const std::exception& e) {
        qCWarning(lcPropertyDialog) << "restart not sent:" << e.what();
    }
    if (accepted == -1) {
        // The server gets 50000 ms to come up before the connection is tried once.
        ShowProgress(dialog_, HostText(kSection, "str_frmProperty_reboot"), 50000);
        try {
            // From here the variable holds the connection's answer and no longer the restart's, so
            // one test below covers both failures.
            accepted = camera.CheckConnection();
        } catch (const std::exception& e) {
            qCWarning(lcPropertyDialog) << "no answer after the restart:" << e.what();
            // Needed because the variable still holds -1 from the accepted restart; without the
            // reset a server that stays away would count as back.
            accepted = 0;
        }
    }
    // Refused, or not back after the wait.
    if (accepted != -1)
        MsgBox(HostText(kSection, "str_frmProperty_Msg78"), vbExclamation, "Kestrum");
}

void PageTools::cmdFactoryReset_Click()
{
    Tools().FactoryReset();
}

void PageTools::cmdBrowse_Click()
{
    kui::CommonDialog cdlg;
    // With this set, cancelling arrives as a run-time error, which the catch below turns into a
    // return that keeps the file name already in the field.
    cdlg.CancelError = true;
    cdlg.Flags = kui::cdlOFNFileMustExist + kui::cdlOFNHideReadOnly;
    cdlg.DialogTitle = "Open Profile";
    cdlg.Filter = state_.sBINFile;
    cdlg.FilterIndex = 0;
    try {
        cdlg.ShowOpen();
    } catch (const rt::RuntimeError&) {
        return;  // cancelled
    }
    ui.txtFirmwareFileName->setText(QString::fromStdString(cdlg.FileName));
}

void PageTools::cmdUpdateFirmware_Click()
{
    Tools().UpdateFirmware(ui.txtFirmwareFileName->text().toStdString(),
        dialog_.tab->TabVisibleByKey("Wireless"), Host().LanguageConfig());
}

void PageTools::WaitForRestart(std::int32_t opTimeMs)
{
    // The same bar and text as after a plain restart, but the length is the caller's.
    ShowProgress(dialog_, HostText(kSection, "str_frmProperty_reboot"), opTimeMs);
}

void PageTools::ShowDeviceInfo(const DeviceInfo& info)
{
    const std::pair<const char*, const std::string*> labels[] = {
        {"lblDevServerModel", &info.serverModel}, {"lblDevFWVersion", &info.fwVersion},
        {"lblDevIPAddress", &info.ipAddress}, {"lblDevMACAddress", &info.macAddress}};
    // The labels are found by object name through the dialog, not in this page's form. Renaming
    // one in the Designer breaks this without a compile error.
    for (const auto& [name, text] : labels)
        dialog_.Control<QLabel>(name)->setText(QString::fromStdString(*text));
}

void PageTools::Upload(const std::string& server, const std::string& firmwareFile)
{
    frmTFTPProgress& upload = kui::Forms::Get<frmTFTPProgress>();
    // Both fields must be set before Show, which returns only when the modal form closes. No
    // result is read back from the form.
    upload.TFTPServer = server;
    upload.FirmwareFile = firmwareFile;
    upload.Show(vbModal, &dialog_);
    kui::Forms::Unload<frmTFTPProgress>();
}

void PageTools::SetHourglass(bool on)
{
    kui::SetMousePointer(on ? vbHourglass : vbDefault);
}

void PageTools::ReloadSettings()
{
    dialog_.ReloadServerSettings();
}

void PageTools::EndDialog()
{
    // Ends the dialog by the route of its Cancel button, not that of OK.
    dialog_.cmdCancel_Click();
}

// ---- Recording

PageRecording1::PageRecording1(DialogState& state, QWidget& dialog)
    : DesignedPage("Recording1", state), dialog_(dialog)
{
    // IsLoading is not tested here, so filling the page can set the flag as well. For the flag to
    // mean a change by the user, it has to be cleared after the fill.
    const auto dirty = [this](bool on) {
        if (on)
            state_.RecordingDirty = true;
    };
    for (QRadioButton* o : {ui.optByFileSize, ui.optByTime, ui.optFullTime, ui.optDynamic})
        connect(o, &QRadioButton::toggled, this, dirty);
    // Each start mode with the setting buttons it enables: the schedule and motion modes open
    // their own button and close the other's, and optNone closes both.
    const struct {
        QRadioButton* option;
        bool schedule;
        bool motion;
    } startModes[] = {
        {ui.optNone, false, false}, {ui.optSchedule, true, false}, {ui.optMotion, false, true}};
    for (const auto& m : startModes)
        connect(m.option, &QRadioButton::toggled, this, [this, m](bool on) {
            if (!on)
                return;
            state_.RecordingDirty = true;
            ui.cmdScheduleSetting->setEnabled(m.schedule);
            ui.cmdMotionActiveSetting->setEnabled(m.motion);
        });
    // Both start disabled, since toggled is not emitted for an option that was already selected
    // when the signal was connected.
    ui.cmdScheduleSetting->setEnabled(false);
    ui.cmdMotionActiveSetting->setEnabled(false);
    connect(
        ui.cmdScheduleSetting, &QPushButton::clicked, this, [this] { cmdScheduleSetting_Click(); });
    connect(ui.cmdMotionActiveSetting, &QPushButton::clicked, this,
        [this] { cmdMotionActiveSetting_Click(); });
    connect(ui.cboKBytesPerSecond, &QComboBox::currentIndexChanged, this,
        [this] { state_.RecordingDirty = true; });
    connect(ui.txtLimitFileSize, &QLineEdit::textChanged, this,
        [this] { LimitTyped(*ui.txtLimitFileSize); });
    connect(
        ui.txtLimitTime, &QLineEdit::textChanged, this, [this] { LimitTyped(*ui.txtLimitTime); });

    ui.udLimitTime->SetMin(10);
    ui.udLimitTime->SetMax(30);
    ui.udLimitTime->SetValue(20);
    ui.udLimitFileSize->SetMin(10);
    ui.udLimitFileSize->SetMax(50);
    ui.udLimitFileSize->SetValue(30);
    // A click only tells the direction; Stepped works out the number from the field's text.
    connect(ui.udLimitTime, &kui::UpDown::UpClick, this, [this] { Stepped(LimitBox::Time, true); });
    connect(
        ui.udLimitTime, &kui::UpDown::DownClick, this, [this] { Stepped(LimitBox::Time, false); });
    connect(ui.udLimitFileSize, &kui::UpDown::UpClick, this,
        [this] { Stepped(LimitBox::FileSize, true); });
    connect(ui.udLimitFileSize, &kui::UpDown::DownClick, this,
        [this] { Stepped(LimitBox::FileSize, false); });

    kui::ListModel& paths = ui.ListViewPath->Model();
    paths.SetCheckBoxes(true);
    paths.AddColumn(-1, camerasettings::PathColumnHeader(0), 60);
    paths.AddColumn(-1, camerasettings::PathColumnHeader(1), 60);
    paths.AddColumn(-1, camerasettings::PathColumnHeader(2), 300);
    connect(&paths, &kui::ListModel::CheckChanged, this, [this](int row) { PathChecked(row); });
    connect(&paths, &kui::ListModel::DblClick, this, [this] { EditSelectedPath(); });
}

void PageRecording1::AddPathRows()
{
    kui::ListModel& paths = ui.ListViewPath->Model();
    // Rows count from 0 and folders from 1: folder 1 is in row 0, folder 4 in row 3. PathNumberOf
    // later turns a row back into the folder number.
    for (int n = 1; n <= 4; ++n)
        paths.AddItem(n - 1, camerasettings::PathRowName(n), 0, camerasettings::PathRowKey(n));
    // The four folders in view without scrolling, in the language's font.
    ui.ListViewPath->FitRows(4);
    // Only the text of the first entry is replaced. The index stays, so currentIndexChanged does
    // not fire and RecordingDirty is not set by this.
    ui.cboKBytesPerSecond->setItemText(
        0, QString::fromStdString(camerasettings::UnlimitedRateEntry()));
}

void PageRecording1::EnablePathList(bool on)
{
    // Greyed in the button-face colour while old recordings are recycled.
    ui.ListViewPath->setEnabled(on);
    QWidget& view = ui.ListViewPath->View();
    QPalette p = view.palette();
    // The colours come from the application's palette and not from the view's own, which may still
    // hold the grey of an earlier call; otherwise enabling could not bring the normal background
    // back.
    const QPalette system = QGuiApplication::palette();
    p.setColor(QPalette::Base, system.color(on ? QPalette::Base : QPalette::Button));
    view.setPalette(p);
}

void PageRecording1::LimitTyped(QLineEdit& box)
{
    if (state_.IsLoading)
        return;
    state_.RecordingDirty = true;
    // setText emits textChanged and so runs this method again with the shortened text. The rule
    // must therefore settle on its own result, or the calls would not end.
    if (const auto kept = TwoCharacterRule(box.text().toStdString()))
        box.setText(QString::fromStdString(*kept));
}

void PageRecording1::Stepped(LimitBox box, bool up)
{
    const bool time = box == LimitBox::Time;
    QLineEdit& field = time ? *ui.txtLimitTime : *ui.txtLimitFileSize;
    kui::UpDown& ud = time ? *ui.udLimitTime : *ui.udLimitFileSize;
    // Counted from what is in the field, so a click continues from a number typed by hand; the
    // stepper is then set to the same value.
    const int v = StepValue(box, up, field.text().toStdString());
    ud.SetValue(v);
    // Marks the recording options as changed through textChanged and LimitTyped, which is why no
    // flag is set here.
    field.setText(QString::number(v));
}

void PageRecording1::PathChecked(int row)
{
    state_.RecordingDirty = true;
    CheckRule(ui.ListViewPath->Model(), row, {state_.iPathSele, state_.iWorkingPath});
}

void PageRecording1::EditSelectedPath()
{
    state_.RecordingDirty = true;
    kui::ListModel& paths = ui.ListViewPath->Model();
    const int row = paths.SelectedIndex();
    const int n = PathNumberOf(paths, row);
    // 0 means that the row belongs to no folder, for example when nothing is selected.
    if (n == 0)
        return;
    frmFilePath& dlg = kui::Forms::Get<frmFilePath>();
    dlg.m_bDirtyConfig = false;
    dlg.m_sPath = paths.CellText(row, 2);
    // iPathSele keeps one bit per folder, counted from 0, while iWorkingPath keeps the folder
    // number itself. Folder 3 is checked when bit 2 (value 4) is set and is the working folder
    // when iWorkingPath is 3.
    dlg.m_bChecked = modBitOps::BitTestInteger(state_.iPathSele, static_cast<std::uint8_t>(n - 1));
    dlg.m_bWorkIng = state_.iWorkingPath == n;
    dlg.m_lPathIndex = static_cast<std::int16_t>(n);
    dlg.Show(vbModal, &dialog_);
    // The form's flag is the sign of an accepted edit. It was cleared before Show, and the fields
    // are read here while the form is still loaded.
    if (dlg.m_bDirtyConfig)
        ApplyFolderEdit(paths, row, {dlg.m_sPath, dlg.m_bChecked, dlg.m_bWorkIng},
            {state_.iPathSele, state_.iWorkingPath});
    kui::Forms::Unload<frmFilePath>();
}

namespace {

// The changes are in the camera record as soon as the dialog closes with OK,
// whatever the property dialog does afterwards: the profile has changed.
template <class Dialog>
void ShowRecordDialog(QWidget& owner)
{
    Dialog& dlg = kui::Forms::Get<Dialog>();
    dlg.m_bDirtyConfig = false;
    dlg.Show(vbModal, &owner);
    // Read before Unload, while the form still exists. RecordingDirty is not touched, because
    // these changes do not wait for the property dialog's own OK.
    if (dlg.m_bDirtyConfig)
        MainWindow().SetConfigDirty(true);
    kui::Forms::Unload<Dialog>();
}

}  // namespace

void PageRecording1::cmdScheduleSetting_Click()
{
    // Nothing is passed in or read back: the dialog takes its settings from the camera record and
    // writes them there.
    ShowRecordDialog<frmSchedule>(dialog_);
}

void PageRecording1::cmdMotionActiveSetting_Click()
{
    ShowRecordDialog<frmMotionSetting>(dialog_);
}

}  // namespace kestrum::propertydialog
