/*
 * Runs a modal wait whose bar is driven by a timer, and builds the labels and bar that another
 * window can share. ShowProgress stores the wait time in OpTime and shows the form; activation
 * turns that time into a fresh tick counter, and the timer moves the bar and its label from that
 * counter. When the counter reports the end, the form stops its timer and unloads itself, which
 * ends the modal show.
 */
#include "app/propertydialog/frmProgress.h"

#include "app/foundation/ModFont.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/PropertyLog.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TitleRoom.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WidgetFont.h"

#include <QLabel>

#include <exception>

namespace kestrum::propertydialog {

namespace {

// Takes twips, 1440 to the inch, so a left edge of 120 lies a twelfth of an inch in.
void Place(QWidget& w, int left, int top, int width, int height)
{
    w.setGeometry(kui::TwipsToPixels(left), kui::TwipsToPixels(top), kui::TwipsToPixels(width),
        kui::TwipsToPixels(height));
}

}  // namespace

ProgressControls BuildProgressControls(kui::Form& window)
{
    ProgressControls c {new QLabel(&window), new QLabel(&window), new kui::ProgressBar(&window)};
    c.lblProgress->setObjectName("lblProgress");
    c.lblComplete->setObjectName("lblComplete");
    c.progressbar->setObjectName("progressbar");
    c.progressbar->SetMin(0);
    Place(*c.lblProgress, 120, 360, 615, 255);
    Place(*c.lblComplete, 840, 360, 4335, 255);
    Place(*c.progressbar, 120, 720, 5700, 255);
    window.SetFixedDialog(5895, 1575);
    return c;
}

void LoadProgressControls(const ProgressControls& c)
{
    const std::string language = Host().LanguageConfig();
    for (QWidget* w : {c.lblComplete, c.lblProgress}) {
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, language);
    }
    c.lblComplete->setText(
        QString::fromStdString(Host().LanguageText("frmProgress", "str_lblComplete")));
}

void SetNoControlBox(kui::Form& window, Qt::WindowFlags flags)
{
    // CustomizeWindowHint drops Qt's default title bar buttons and the title hint brings back the
    // caption alone. Call this before the window is shown, because setWindowFlags hides a visible
    // one.
    window.setWindowFlags(flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void RefuseOperatorClose(int& cancel, int unloadMode)
{
    // The form's own Unload has to get through, so any other mode leaves cancel as it came.
    if (unloadMode == vbFormControlMenu)
        cancel = 1;
}

frmProgress::frmProgress()
{
    setObjectName("frmProgress");
    setWindowTitle("Kestrum");
    const ProgressControls c = BuildProgressControls(*this);
    lblProgress = c.lblProgress;
    lblComplete = c.lblComplete;
    progressbar = c.progressbar;
    progressbar->SetMax(ProgressTicks::kMaximum);
    // The wait ends only by itself.
    SetNoControlBox(*this, Qt::Dialog);
    timer1 = new kui::Timer(this, "timer1");
    timer1->SetInterval(ProgressTicks::kIntervalMs);
    timer1->SetEnabled(true);
    connect(timer1, &kui::Timer::Fired, this, [this] { timer1_Timer(); });
}

void frmProgress::Form_Load()
{
    LoadProgressControls({lblProgress, lblComplete, progressbar});
    timer1->SetInterval(ProgressTicks::kIntervalMs);
    CenterOnScreen();
}

void frmProgress::Form_Activate()
{
    progressbar->SetValue(0);
    // OpTime is read here, so it must be set before Show. A further activation drops the running
    // count and begins a new one.
    ticks_.emplace(OpTime);
}

void frmProgress::Form_QueryUnload(int& cancel, int unloadMode)
{
    RefuseOperatorClose(cancel, unloadMode);
}

void frmProgress::timer1_Timer()
{
    try {
        if (ticks_ && ticks_->Tick()) {
            progressbar->SetValue(ticks_->Value());
            lblProgress->setText(QString::fromStdString(ticks_->Label()));
            return;
        }
    } catch (const std::exception& e) {
        qCWarning(lcPropertyDialog) << "progress wait ended early:" << e.what();
    }
    // Reached when the count is over, when there is no count, or after an exception. The timer
    // stops first so that it cannot fire into a form that is unloading.
    timer1->SetEnabled(false);
    Unload();
}

void ShowProgress(QWidget& owner, const std::string& caption, std::int32_t opTimeMs)
{
    frmProgress& wait = kui::Forms::Get<frmProgress>();
    wait.setWindowTitle(QString::fromStdString(caption));
    // The caption is a sentence ("The camera server is restarting with the
    // new firmware..."), longer than the bar beneath it.
    kui::GiveTitleRoom(wait);
    wait.OpTime = opTimeMs;
    wait.Show(vbModal, &owner);
}

}  // namespace kestrum::propertydialog
