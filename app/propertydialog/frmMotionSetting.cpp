/*
 * Edits the motion detection settings of the property dialog's camera: sensitivity, alarm, mail
 * and two trigger outputs. Form_Load fills the controls through LoadMotionSetting, NumberChanged
 * corrects number fields while they are typed in, and cmdOK_Click hands the controls to
 * StoreMotionSetting. The number rules and the mail check find their fields by object name, so the
 * names given in the constructor are part of the logic. Nothing is stored before OK, so Cancel and
 * the close box leave the camera's settings as they were.
 */
#include "app/propertydialog/frmMotionSetting.h"

#include "app/foundation/ModFont.h"
#include "app/program/ProgramClock.h"
#include "app/propertydialog/MotionSetting.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/PropertyTexts.h"
#include "app/propertydialog/RecordDialogWidgets.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WidgetFont.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrum::propertydialog {

namespace {

// Serves both as the form's object name and as its section in the language texts.
constexpr const char* kForm = "frmMotionSetting";

// The name is a QString because the trigger rows build theirs with a number.
template <class W>
W* Named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QLabel* Label(const char* caption, const QString& name)
{
    return Named(new QLabel(caption), name);
}

}  // namespace

frmMotionSetting::frmMotionSetting()
{
    setObjectName(kForm);
    setWindowTitle("Motion Setting");
    chkMotion = Named(new QCheckBox("Motion Detection"), "chkMotion");
    Frame1 = Named(new QGroupBox, "Frame1");
    labSensitivity = Label("Sensitivity Level:", "labSensitivity");
    Slider1 = Named(new kui::Slider, "Slider1");
    Slider1->setOrientation(Qt::Horizontal);
    Slider1->SetMin(1);
    Slider1->SetMax(30);
    labMin = Label("Min", "labMin");
    labMax = Label("Max", "labMax");
    labMax->setAlignment(Qt::AlignRight);
    chkAlarm = Named(new QCheckBox("Alarm Beep"), "chkAlarm");
    chkSendEMail = Named(new QCheckBox("Send E-Mail"), "chkSendEMail");
    labMailServer = Label("Mail Server:", "labMailServer");
    txtMailServer = Named(new QLineEdit, "txtMailServer");
    labFrom = Label("From:", "labFrom");
    txtFrom = Named(new QLineEdit, "txtFrom");
    labTo = Label("To:", "labTo");
    txtTo = Named(new QLineEdit, "txtTo");
    labSubject = Label("Subject:", "labSubject");
    txtSubject = Named(new QLineEdit, "txtSubject");
    labNextTime = Label("Send  Next  Image  After", "labNextTime");
    txtNextTime = Named(new QLineEdit, "txtNextTime");
    txtNextTime->setAlignment(Qt::AlignRight);
    labSec = Label("sec", "labSec");

    auto* frame = new QGridLayout(Frame1);
    // Counts the grid rows: it stays put while a row gets its cells and moves on with the row's
    // last one.
    int line = 0;
    frame->addWidget(labSensitivity, line++, 0, 1, 3);
    frame->addWidget(Slider1, line++, 0, 1, 3);
    frame->addWidget(labMin, line, 0);
    frame->addWidget(labMax, line++, 2);
    frame->addWidget(chkAlarm, line, 0);
    frame->addWidget(chkSendEMail, line++, 1, 1, 2);
    for (auto [label, box] : {std::pair {labMailServer, txtMailServer}, {labFrom, txtFrom},
             {labTo, txtTo}, {labSubject, txtSubject}}) {
        frame->addWidget(label, line, 0);
        frame->addWidget(box, line++, 1, 1, 2);
    }
    frame->addWidget(labNextTime, line, 0);
    frame->addWidget(txtNextTime, line, 1);
    frame->addWidget(labSec, line++, 2);

    for (int t = 0; t < 2; ++t) {
        TriggerRow& row = Trigger[t];
        // Row t is numbered t + 1 in captions and names: for t = 0 the fields are txtTrigger1sec
        // and txtTrigger1min, for t = 1 txtTrigger2sec and txtTrigger2min.
        const QString n = QString::number(t + 1);
        row.box = Named(new QCheckBox("Force Trigger" + n), "ChkTrigger" + n);
        row.onTimeLabel = Label("On Time  : ", "LabTrigger" + n + "OnTime");
        row.onTime = Named(new QLineEdit, "txtTrigger" + n + "sec");
        row.onTimeUnit = Label("sec", "LabTrigger" + n + "sec");
        row.intervalLabel = Named(
            new QLabel("Trigger" + n + " output time interval  : "), "LabTrigger" + n + "Interval");
        row.interval = Named(new QLineEdit, "txtTrigger" + n + "min");
        row.intervalUnit = Label("min", "LabTrigger" + n + "min");
        frame->addWidget(row.box, line++, 0, 1, 3);
        frame->addWidget(row.onTimeLabel, line, 0);
        frame->addWidget(row.onTime, line, 1);
        frame->addWidget(row.onTimeUnit, line++, 2);
        frame->addWidget(row.intervalLabel, line, 0);
        frame->addWidget(row.interval, line, 1);
        frame->addWidget(row.intervalUnit, line++, 2);
        // t is captured by value, as the loop variable is gone by the time the box is clicked.
        connect(row.box, &QCheckBox::toggled, this, [this, t] { EnableTriggerRow(Trigger[t]); });
    }

    cmdOK = Named(new QPushButton("&Ok"), "cmdOK");
    cmdCancel = Named(new QPushButton("&Cancel"), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    // The check box stands on the top edge of the frame, as its title.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkMotion);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    // The window follows the size its contents ask for, which changes when SetCaptions replaces
    // the texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
        Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Runs after the layouts are in place: findChild searches the form's children, and the fields
    // become its descendants only when the layouts take them. Each rule has to name an existing
    // line edit, because connect needs a real sender.
    for (const NumberRule& rule : NumberRules()) {
        auto* field = findChild<QLineEdit*>(rule.control);
        // The rule is captured by reference, so the rules must live as long as the form.
        connect(field, &QLineEdit::textChanged, this,
            [this, field, &rule] { NumberChanged(*field, rule); });
    }
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmMotionSetting::SetFonts()
{
    const std::string language = Host().LanguageConfig();
    for (QWidget* w : std::initializer_list<QWidget*> {cmdCancel, cmdOK, chkMotion, labSensitivity,
             labMax, labMin, chkAlarm, chkSendEMail, labMailServer, labFrom, labTo, labSubject,
             txtMailServer, txtFrom, txtTo, txtSubject, txtNextTime}) {
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, language);
    }
}

void frmMotionSetting::SetCaptions()
{
    PropertyHost& host = Host();
    const auto text = [&host](const char* section, const char* key) {
        return QString::fromStdString(host.LanguageText(section, key));
    };
    setWindowTitle(text(kForm, "str_frmMotionSetting_Title"));
    chkMotion->setText(text(kForm, "str_chkMotion"));
    labSensitivity->setText(text(kForm, "str_labSensitivity"));
    labMin->setText(text(kForm, "str_labMin"));
    labMax->setText(text(kForm, "str_labMax"));
    chkAlarm->setText(text(kForm, "str_chkAlarm"));
    chkSendEMail->setText(text(kForm, "str_chkSendMail"));
    labMailServer->setText(text(kForm, "str_labMailServer"));
    labFrom->setText(text(kForm, "str_labFrom"));
    labTo->setText(text(kForm, "str_labTo"));
    labSubject->setText(text(kForm, "str_labSubject"));
    labNextTime->setText(text(kForm, "str_labNextTime"));
    labSec->setText(text(kForm, "str_labSec"));
    cmdOK->setText(text("General", "str_cmdOK"));
    cmdCancel->setText(text("General", "str_cmdCancel"));
    // The rows have captions of their own for the box and the interval, so these need a key for
    // each row; the on-time caption and the units share one key.
    const char* intervalKeys[] = {"str_lab1Interval", "str_lab2Interval"};
    const char* boxKeys[] = {"str_chkTrigger1", "str_chkTrigger2"};
    for (int t = 0; t < 2; ++t) {
        const TriggerRow& row = Trigger[t];
        row.box->setText(text(kForm, boxKeys[t]));
        row.onTimeLabel->setText(text(kForm, "str_labOnTime"));
        row.intervalLabel->setText(text(kForm, intervalKeys[t]));
        row.onTimeUnit->setText(text(kForm, "str_labSec"));
        // A key of its own: the slider's "Min" is a minimum, not minutes.
        row.intervalUnit->setText(text(kForm, "str_labIntervalMin"));
    }
}

void frmMotionSetting::Form_Load()
{
    SetFonts();
    SetCaptions();
    RecordDialogWidgets controls(*this);
    LoadMotionSetting(PropertyDialogCamera(), controls);
    // toggled is sent only when a box changes, so a box that stays unticked after loading would
    // leave its row enabled without this call.
    for (const TriggerRow& row : Trigger)
        EnableTriggerRow(row);
    CenterOnScreen();
}

// Runs at each change of a number field, whether typed or set by code. No correction means the
// text stands; otherwise the corrected text replaces it, with a message only when the correction
// asks for one.
void frmMotionSetting::NumberChanged(QLineEdit& field, const NumberRule& rule)
{
    const std::optional<NumberCorrection> correction =
        CheckNumberText(rule, field.text().toStdString());
    if (!correction)
        return;
    if (correction->message)
        MsgBox(Host().LanguageText(kSection, rule.messageKey), vbCritical | vbOKOnly, "Kestrum");
    // The corrected text runs the rules once more, and passes them.
    field.setText(QString::fromStdString(correction->text));
    field.setFocus();
}

// The values of a switched-off row stay in its fields, greyed out, and can be edited again once
// the box is ticked.
void frmMotionSetting::EnableTriggerRow(const TriggerRow& row)
{
    const bool on = row.box->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> {row.onTimeLabel, row.intervalLabel,
             row.onTime, row.interval, row.onTimeUnit, row.intervalUnit})
        w->setEnabled(on);
}

void frmMotionSetting::cmdOK_Click()
{
    // The check returns the name of a mail field whose text cannot be stored, or null when there
    // is none; the same name then finds the field to select. The form stays open and nothing is
    // stored.
    if (const char* field = UnstorableMailText(RecordDialogWidgets(*this))) {
        MsgBox(Host().LanguageText(kSection, "str_frmProperty_Msg79"), vbCritical | vbOKOnly,
            "Kestrum");
        if (auto* box = findChild<QLineEdit*>(field)) {
            box->setFocus();
            box->selectAll();
        }
        return;
    }
    // The settings are stored before the flag is set and the form hides, so an opener that sees
    // m_bDirtyConfig true finds them in place.
    StoreMotionSetting(PropertyDialogCamera(), RecordDialogWidgets(*this), ProgramClock().Now());
    m_bDirtyConfig = true;
    Hide();
}

void frmMotionSetting::cmdCancel_Click()
{
    // Clears a mark left by an earlier OK; this path stores nothing.
    m_bDirtyConfig = false;
    Hide();
}

void frmMotionSetting::Form_QueryUnload(int& cancel, int unloadMode)
{
    // The close box acts as Cancel; the window stays loaded until its opener
    // has read the result and unloads it.
    if (unloadMode == vbFormControlMenu) {
        cmdCancel_Click();
        cancel = 1;
    }
}

}  // namespace kestrum::propertydialog
