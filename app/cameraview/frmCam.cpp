#include "app/cameraview/frmCam.h"

#include "app/program/modGlobals.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>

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

}  // namespace

void BindfrmCam(frmCamServices services)
{
    BoundServices() = std::move(services);
}

frmCam::frmCam() : s_(BoundServices()), view_(*this), previousView_(kestrum::SetCamView(this))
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
        button->installEventFilter(this);
        buttons_[static_cast<std::size_t>(k)] = button;
    }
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
    if (!view_.tbr_ToolClick(key) && s_.otherTool)
        s_.otherTool(key);
}

bool frmCam::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        for (QPushButton* button : buttons_) {
            if (watched == button)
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

void frmCam::HideView()
{
    Hide();
}
