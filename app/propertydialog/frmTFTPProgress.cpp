#include "app/propertydialog/frmTFTPProgress.h"

#include "app/foundation/ModFont.h"
#include "app/program/ProgramServices.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/frmProgress.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WidgetFont.h"

#include <QLabel>

namespace kestrum::propertydialog {

namespace {

void Place(QWidget& w, int left, int top, int width, int height)
{
    w.setGeometry(kui::TwipsToPixels(left), kui::TwipsToPixels(top), kui::TwipsToPixels(width),
        kui::TwipsToPixels(height));
}

}  // namespace

frmTFTPProgress::frmTFTPProgress()
    : upload_(*this, [](const std::string& section, const std::string& key) {
          return Host().LanguageText(section, key);
      })
{
    setObjectName("frmTFTPProgress");
    setWindowTitle("Kestrum");
    lblProgress = new QLabel(this);
    lblProgress->setObjectName("lblProgress");
    lblComplete = new QLabel(this);
    lblComplete->setObjectName("lblComplete");
    progressbar = new kui::ProgressBar(this);
    progressbar->setObjectName("progressbar");
    progressbar->SetMin(0);
    Place(*lblProgress, 120, 360, 615, 255);
    Place(*lblComplete, 840, 360, 4335, 255);
    Place(*progressbar, 120, 720, 5700, 255);
    SetFixedDialog(5895, 1575);
    // No control box, but shown in the task bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

frmTFTPProgress::~frmTFTPProgress() = default;

void frmTFTPProgress::Form_Load()
{
    const std::string language = Host().LanguageConfig();
    for (QWidget* w : {lblComplete, lblProgress}) {
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, language);
    }
    lblComplete->setText(
        QString::fromStdString(Host().LanguageText("frmProgress", "str_lblComplete")));
    CenterOnScreen();
}

void frmTFTPProgress::Form_Activate()
{
    if (started_)
        return;
    started_ = true;
    upload_.Start(TFTPServer, FirmwareFile);
}

void frmTFTPProgress::SetMaximum(std::int64_t bytes)
{
    progressbar->SetMax(static_cast<double>(bytes));
}

void frmTFTPProgress::ShowProgress(std::int64_t bytes, const std::string& label)
{
    progressbar->SetValue(static_cast<double>(bytes));
    lblProgress->setText(QString::fromStdString(label));
}

void frmTFTPProgress::HideWindow()
{
    hide();
    DoEvents();
}

void frmTFTPProgress::WaitForRestart(const std::string& title, std::int32_t opTimeMs)
{
    propertydialog::ShowProgress(*this, title, opTimeMs);
}

void frmTFTPProgress::CloseWindow()
{
    Unload();
}

void frmTFTPProgress::SetHourglass(bool on)
{
    Host().SetHourglass(on);
}

}  // namespace kestrum::propertydialog
