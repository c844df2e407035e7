/*
 * Lets the operator choose when a camera records, either between two dates with times or on chosen
 * weekdays between two times. Load puts the captions in the current language and then fills the
 * controls from the property dialog's camera; OK stores them back to that camera. Both ends hide
 * the window instead of unloading it, and m_bDirtyConfig tells the opener which one it was.
 * Loading and storing reach the controls through a RecordDialogWidgets wrapper around the form.
 */
#include "app/propertydialog/frmSchedule.h"

#include "app/foundation/ModFont.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/RecordDialogWidgets.h"
#include "app/propertydialog/ScheduleSetting.h"
#include "platform/ui/DateControls.h"
#include "platform/ui/WidgetFont.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrum::propertydialog {

namespace {

// Hands the widget back with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class W>
W* Named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The position counts from Sunday as 0 and ties three things together: entry 1 is "Mon", its box
// is named chkWeek_1, and Form_Load replaces its text with the one under str_chkWeek1.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

}  // namespace

frmSchedule::frmSchedule()
{
    setObjectName("frmSchedule");
    setWindowTitle("Schedule Setting");
    // Option buttons exclude each other only under the same parent. Both therefore go into the
    // form's own layout further down; moved inside its frame, one could stay on together with the
    // other.
    OptScheduleMode[0] = Named(new QRadioButton("By Date:"), "OptScheduleMode_0");
    OptScheduleMode[1] = Named(new QRadioButton("By Week:"), "OptScheduleMode_1");

    fraDate = Named(new QGroupBox, "fraDate");
    labAVIStart = Named(new QLabel("Star&t :"), "labAVIStart");
    txtAVIStartDateOfDate = Named(new kui::PVDate2, "txtAVIStartDateOfDate");
    txtAVIStartTimeOfDate = Named(new kui::PVTime, "txtAVIStartTimeOfDate");
    labAVIStop = Named(new QLabel("Sto&p:"), "labAVIStop");
    txtAVIStopDateOfDate = Named(new kui::PVDate2, "txtAVIStopDateOfDate");
    txtAVIStopTimeOfDate = Named(new kui::PVTime, "txtAVIStopTimeOfDate");
    // The buddy makes the label's Alt key move the focus to the date field, as a label cannot take
    // the focus itself.
    labAVIStart->setBuddy(txtAVIStartDateOfDate);
    labAVIStop->setBuddy(txtAVIStopDateOfDate);
    auto* date = new QGridLayout(fraDate);
    date->addWidget(labAVIStart, 0, 0);
    date->addWidget(txtAVIStartDateOfDate, 0, 1);
    date->addWidget(txtAVIStartTimeOfDate, 0, 2);
    date->addWidget(labAVIStop, 1, 0);
    date->addWidget(txtAVIStopDateOfDate, 1, 1);
    date->addWidget(txtAVIStopTimeOfDate, 1, 2);
    // Column 3 is empty and takes all the spare width, which keeps the fields together on the
    // left.
    date->setColumnStretch(3, 1);

    fraWeek = Named(new QGroupBox, "fraWeek");
    auto* days = new QHBoxLayout;
    for (std::size_t i = 0; i < chkWeek.size(); ++i) {
        chkWeek[i] = Named(new QCheckBox(kDays[i]), QString("chkWeek_%1").arg(i));
        days->addWidget(chkWeek[i]);
    }
    txtAVIStartTimeOfWeek = Named(new kui::PVTime, "txtAVIStartTimeOfWeek");
    labTo = Named(new QLabel("to"), "labTo");
    txtAVIStopTimeOfWeek = Named(new kui::PVTime, "txtAVIStopTimeOfWeek");
    auto* times = new QHBoxLayout;
    times->addWidget(txtAVIStartTimeOfWeek);
    times->addWidget(labTo);
    times->addWidget(txtAVIStopTimeOfWeek);
    times->addStretch();
    auto* week = new QVBoxLayout(fraWeek);
    week->addLayout(days);
    week->addLayout(times);

    cmdOK = Named(new QPushButton("&OK"), "cmdOK");
    cmdCancel = Named(new QPushButton("&Cancel"), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    // Each option stands on the top edge of its frame, as the frame's title.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OptScheduleMode[0]);
    layout->addWidget(fraDate);
    layout->addWidget(OptScheduleMode[1]);
    layout->addWidget(fraWeek);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmSchedule::SetFonts()
{
    const std::string language = Host().LanguageConfig();
    // A control added to the form has to be added here as well, or it keeps its default font. The
    // two frames are left out because they carry no title of their own.
    std::vector<QWidget*> controls {cmdCancel, cmdOK, OptScheduleMode[0], OptScheduleMode[1],
        labAVIStart, labAVIStop, txtAVIStartDateOfDate, txtAVIStartTimeOfDate, txtAVIStopDateOfDate,
        txtAVIStopTimeOfDate};
    controls.insert(controls.end(), chkWeek.begin(), chkWeek.end());
    controls.insert(controls.end(), {labTo, txtAVIStartTimeOfWeek, txtAVIStopTimeOfWeek});
    for (QWidget* w : controls) {
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, language);
    }
}

void frmSchedule::Form_Load()
{
    SetFonts();
    PropertyHost& host = Host();
    // Captures host by reference, which is fine as long as the lambda is used within this method.
    const auto text = [&host](const char* section, const std::string& key) {
        return QString::fromStdString(host.LanguageText(section, key));
    };
    setWindowTitle(text("frmSchedule", "str_frmSchedule_Title"));
    OptScheduleMode[0]->setText(text("frmSchedule", "str_OptscheduleMode0"));
    OptScheduleMode[1]->setText(text("frmSchedule", "str_OptscheduleMode1"));
    labAVIStart->setText(text("frmSchedule", "str_labAVIStart"));
    labAVIStop->setText(text("frmSchedule", "str_labAVIStop"));
    for (std::size_t i = 0; i < chkWeek.size(); ++i)
        chkWeek[i]->setText(text("frmSchedule", "str_chkWeek" + std::to_string(i)));
    labTo->setText(text("frmSchedule", "str_labTo"));
    cmdOK->setText(text("General", "str_cmdOK"));
    cmdCancel->setText(text("General", "str_cmdCancel"));

    RecordDialogWidgets controls(*this);
    // Runs at Load and not at each showing, so a form that was merely hidden comes back with the
    // values last left in it.
    LoadSchedule(PropertyDialogCamera(), controls);
    CenterOnScreen();
}

void frmSchedule::cmdOK_Click()
{
    // Stored before the flag is set, so an exception in storing does not leave the flag reporting
    // a finished OK.
    StoreSchedule(PropertyDialogCamera(), RecordDialogWidgets(*this));
    m_bDirtyConfig = true;
    Hide();
}

void frmSchedule::cmdCancel_Click()
{
    // Nothing is stored here. The flag is written even though it starts false, because an earlier
    // OK on the same loaded form may have set it.
    m_bDirtyConfig = false;
    Hide();
}

void frmSchedule::Form_QueryUnload(int& cancel, int unloadMode)
{
    // The close box acts as Cancel; the window stays loaded until its opener
    // has read the result and unloads it.
    if (unloadMode == vbFormControlMenu) {
        cmdCancel_Click();
        cancel = 1;
    }
}

}  // namespace kestrum::propertydialog
