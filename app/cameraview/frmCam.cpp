#include "app/cameraview/frmCam.h"

#include "app/cameraview/ViewNotices.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <cstdlib>

using namespace kestrum::cameraview;

namespace {

frmCamServices& BoundServices()
{
    static frmCamServices services;
    return services;
}

int Pixel(double value)
{
    return static_cast<int>(std::lround(value));
}

// Adapts the toolbar host to what start-up sets. A tool the loaded layout
// lacks is passed over, as callers that ignore the host's errors do.
class HostToolbar final : public ViewToolbar {
public:
    explicit HostToolbar(kui::SSActiveToolBars& host) : host_(host) { }
    void LoadLayout(const std::string& path) override { host_.LoadToolBars(path); }
    void SetToolVisible(const std::string& key, bool visible) override
    {
        if (host_.Model().HasTool(key))
            host_.Model().Tools(key).SetVisible(visible);
    }

private:
    kui::SSActiveToolBars& host_;
};

// The view's commands trap no errors of their own: one that reaches the
// window is logged and shown in the program's error box, and the command
// ends there (its busy flag and pointer are already given back).
template <class Command>
void Reported(const char* procName, Command&& command)
{
    try {
        command();
    } catch (const rt::RuntimeError& e) {
        qCWarning(lcCameraView) << procName << "failed:" << e.Number() << e.what();
        ShowErrorBox(e, procName);
    } catch (const std::exception& e) {
        qCWarning(lcCameraView) << procName << "failed:" << e.what();
        ShowErrorBox(rt::kErrInvalidCall, e.what(), procName);
    }
}

}  // namespace

void BindfrmCam(frmCamServices services)
{
    BoundServices() = std::move(services);
}

frmCam::frmCam()
    : s_(BoundServices()),
      view_(*this, s_.prepareRecordingFile),
      previousView_(kestrum::SetCamView(this))
{
    setObjectName("frmCam");
    setWindowTitle("Kestrum");
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The whole screen also where no window manager maximises it.
    if (const QScreen* display = QGuiApplication::primaryScreen())
        setGeometry(display->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::black);
    setPalette(background);
    toolbar_ = new kui::SSActiveToolBars(this);
    toolbar_->setObjectName("tbr");
    connect(&toolbar_->Model(), &kui::ToolBarsModel::ToolClick, this,
        [this](const QString& key, int) { tbr_ToolClick(key.toStdString()); });

    pictureArea_ = new QWidget(this);
    pictureArea_->setObjectName("picCameras");

    QFont buttonFont("Tahoma");
    buttonFont.setPointSizeF(8.25);
    for (int k = 0; k < kCameraSlots; ++k) {
        CamSlot slot = s_.makeCam(pictureArea_, k);
        camWidgets_[static_cast<std::size_t>(k)] = slot.widget;
        controls_[static_cast<std::size_t>(k)] = kcam::Gif89a(slot.control);
        slot.widget->setObjectName(QString("cam_%1").arg(k));

        auto* button = new QPushButton(pictureArea_);
        button->setObjectName(QString("cmdCam_%1").arg(k));
        button->setFont(buttonFont);
        button->setFixedSize(kCameraButtonSize, kCameraButtonSize);
        // It lies over the camera's picture, which a new frame does not
        // repaint under it: the button fills its whole square itself.
        button->setAutoFillBackground(true);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, k] { cmdCam_Click(k); });
        buttons_[static_cast<std::size_t>(k)] = button;
    }

    // camTemp lies outside the visible area.
    CamSlot temp = s_.makeCam(this, -1);
    temp.widget->setObjectName("camTemp");
    temp.widget->setGeometry(-100, -100, 10, 10);
    temp.widget->hide();
    camTemp_ = kcam::Gif89a(temp.control);

    followRecording_ = new QTimer(this);
    followRecording_->setInterval(kFollowRecordingMs);
    connect(followRecording_, &QTimer::timeout, this,
        [this] { Reported("FollowRecording", [this] { view_.FollowRecording(); }); });
}

frmCam::~frmCam()
{
    kestrum::SetCamView(previousView_);
}

kcam::Gif89a& frmCam::cam(int k)
{
    return controls_.at(static_cast<std::size_t>(k));
}

void frmCam::Form_Load()
{
    if (!CheckControlVersion()) {
        if (s_.endProgram)
            s_.endProgram();
        else
            std::_Exit(0);
        return;
    }
    ConnectCameras();
    HostToolbar toolbar(*toolbar_);
    SetUpToolbar(toolbar, kestrum::ProgramFolder, kestrum::LanguageConfig);
    Form_Resize();
}

void frmCam::Form_Activate()
{
    view_.Form_Activate();
}

void frmCam::Form_Resize()
{
    // The toolbar docks at the top; the rest is the client area of the
    // pictures.
    const int toolbarHeight = std::max(0, toolbar_->sizeHint().height());
    toolbar_->setGeometry(0, 0, width(), toolbarHeight);
    pictureArea_->setGeometry(0, toolbarHeight, width(), std::max(0, height() - toolbarHeight));
    view_.Form_Resize();
}

void frmCam::Form_Unload(int&)
{
    for (kcam::Gif89a& control : controls_)
        control.Stop();
}

void frmCam::tbr_ToolClick(const std::string& key)
{
    Reported("tbr_ToolClick", [&] { view_.tbr_ToolClick(key); });
}

void frmCam::cmdCam_Click(int index)
{
    Reported("cmdCam_Click", [&] { view_.cmdCam_Click(index); });
}

void frmCam::cmdCam_MouseUp(int index, int button)
{
    Reported("cmdCam_MouseUp", [&] { view_.cmdCam_MouseUp(index, button); });
}

void frmCam::DiskSpaceFull(int iIndex)
{
    kestrum::cameraview::DiskSpaceFull(iIndex);
}

void frmCam::HandleOpenAviFileFail(int iIndex, int ErrorNo)
{
    view_.HandleOpenAviFileFail(iIndex, ErrorNo);
}

void frmCam::showEvent(QShowEvent* e)
{
    kui::Form::showEvent(e);
    followRecording_->start();
}

void frmCam::hideEvent(QHideEvent* e)
{
    followRecording_->stop();
    kui::Form::hideEvent(e);
}

bool frmCam::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        for (int k = 0; k < kCameraSlots; ++k)
            if (watched == buttons_[static_cast<std::size_t>(k)])
                cmdCam_MouseUp(k, 2);
    }
    // The colour goes when the focus moves to another control. A popup menu
    // (the one a click on the button opens) holds the focus only while it is
    // open, and a window that is deactivated keeps its focus control: neither
    // takes the focus from the button.
    if (e->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        const bool movedOn =
            reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        for (QPushButton* button : buttons_) {
            if (movedOn && watched == button)
                button->setStyleSheet(QString());  // back to the button-face colour
        }
    }
    return kui::Form::eventFilter(watched, e);
}

ClientArea frmCam::Area() const
{
    return ClientArea {
        static_cast<double>(pictureArea_->width()), static_cast<double>(pictureArea_->height())};
}

void frmCam::Apply(const Arrangement& arrangement)
{
    for (int k = 0; k < kCameraSlots; ++k) {
        const auto& b = arrangement.cmdCam[static_cast<std::size_t>(k)];
        QPushButton* button = buttons_[static_cast<std::size_t>(k)];
        button->move(Pixel(b.Left), Pixel(b.Top));
        button->setFixedSize(b.Width, b.Height);
        if (b.Caption)
            button->setText(QString::fromStdString(*b.Caption));

        const auto& c = arrangement.cam[static_cast<std::size_t>(k)];
        QWidget* widget = camWidgets_[static_cast<std::size_t>(k)];
        // Edges from the unrounded cell bounds, so that neighbours meet.
        const int left = Pixel(c.Left);
        const int top = Pixel(c.Top);
        const int width = c.Width ? Pixel(c.Left + *c.Width) - left : widget->width();
        const int height = c.Height ? Pixel(c.Top + *c.Height) - top : widget->height();
        widget->setGeometry(left, top, width, height);
        if (c.ViewWidth)
            controls_[static_cast<std::size_t>(k)].ViewWidth(*c.ViewWidth);
        if (c.ViewHeight)
            controls_[static_cast<std::size_t>(k)].ViewHeight(*c.ViewHeight);
    }
    for (QPushButton* button : buttons_)
        button->raise();
}

void frmCam::ColourButtonGreen(int k)
{
    buttons_.at(static_cast<std::size_t>(k))->setStyleSheet("background-color: rgb(0, 255, 0);");
}

void frmCam::FocusButton(int k)
{
    buttons_.at(static_cast<std::size_t>(k))->setFocus(Qt::OtherFocusReason);
}

void frmCam::SetToolChecked(const std::string& key, int state)
{
    if (toolbar_->Model().HasTool(key))
        toolbar_->Model().Tools(key).SetChecked(state);
}

void frmCam::SetToolEnabled(const std::string& key, bool enabled)
{
    if (toolbar_->Model().HasTool(key))
        toolbar_->Model().Tools(key).SetEnabled(enabled);
}

int frmCam::ToolChecked(const std::string& key) const
{
    return toolbar_->Model().HasTool(key) ? toolbar_->Model().Tools(key).Checked() : 0;
}

void frmCam::PopupMenu(const std::string& key)
{
    if (toolbar_->Model().HasTool(key))
        toolbar_->Model().PopupMenu(key);
}

void frmCam::HideView()
{
    Hide();
}
