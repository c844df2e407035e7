#include "app/cameraview/frmCam.h"

#include <QEvent>
#include <QPushButton>
#include <QResizeEvent>

#include <cmath>
#include <cstdlib>

using namespace kestrum::cameraview;

namespace {

// Until a layout is loaded the view has no tools; it only keeps what it was
// told, so that the window works without a toolbar control.
class BareToolbar final : public frmCamToolbar {
public:
    explicit BareToolbar(QWidget* parent) : widget_(new QWidget(parent)) { widget_->setFixedHeight(0); }
    QWidget* Widget() override { return widget_; }
    void LoadLayout(const std::string&) override {}
    void SetToolVisible(const std::string&, bool) override {}
    void SetToolChecked(const std::string&, int) override {}

private:
    QWidget* widget_;
};

int Pixel(double value)
{
    return static_cast<int>(std::lround(value));
}

}  // namespace

frmCam::frmCam(frmCamServices services, QWidget* parent)
    : QWidget(parent), s_(std::move(services)), view_(*s_.table, *this, *s_.globals)
{
    setObjectName("frmCam");
    toolbar_ = s_.makeToolbar ? s_.makeToolbar(this) : std::make_unique<BareToolbar>(this);
    toolbar_->ToolClick = [this](const std::string& key) { tbr_ToolClick(key); };

    pictureArea_ = new QWidget(this);
    pictureArea_->setObjectName("picCameras");
    pictureArea_->setAutoFillBackground(true);
    QPalette black = pictureArea_->palette();
    black.setColor(QPalette::Window, Qt::black);
    pictureArea_->setPalette(black);

    QFont buttonFont("Tahoma");
    buttonFont.setPointSizeF(8.25);
    for (int k = 0; k < kCameraSlots; ++k) {
        const CamSlot slot = s_.makeCam(pictureArea_, k);
        camWidgets_[static_cast<std::size_t>(k)] = slot.widget;
        controls_[static_cast<std::size_t>(k)] = slot.control;
        slot.widget->setObjectName(QString("cam_%1").arg(k));

        auto* button = new QPushButton(pictureArea_);
        button->setObjectName(QString("cmdCam_%1").arg(k));
        button->setFont(buttonFont);
        button->setFixedSize(kCameraButtonSize, kCameraButtonSize);
        button->installEventFilter(this);
        buttons_[static_cast<std::size_t>(k)] = button;
    }
    resize(800, 600);
}

frmCam::~frmCam() = default;

CamControl& frmCam::cam(int k)
{
    return *controls_.at(static_cast<std::size_t>(k));
}

bool frmCam::Form_Load()
{
    if (loaded_)
        return true;
    loaded_ = true;
    CameraViewStartup startup([this](int k) -> CamControl& { return cam(k); }, *s_.table, *s_.options,
                              *s_.clock);
    if (!startup.CheckControlVersion()) {
        if (s_.endProgram)
            s_.endProgram();
        else
            std::_Exit(0);
        return false;
    }
    startup.ConnectCameras();
    CameraViewStartup::SetUpToolbar(*toolbar_, s_.programFolder, s_.languageConfig);
    return true;
}

void frmCam::Form_Unload()
{
    for (CamControl* control : controls_)
        control->Stop();
}

void frmCam::tbr_ToolClick(const std::string& key)
{
    if (!view_.tbr_ToolClick(key) && s_.otherTool)
        s_.otherTool(key);
}

bool frmCam::event(QEvent* e)
{
    const bool result = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate)
        view_.Form_Activate();
    return result;
}

bool frmCam::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        for (QPushButton* button : buttons_) {
            if (watched == button)
                button->setStyleSheet(QString());  // back to the button-face colour
        }
    }
    return QWidget::eventFilter(watched, e);
}

void frmCam::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The toolbar docks at the top; the rest is the client area of the
    // pictures. Placed by hand so that it follows the window also while the
    // window is hidden.
    const int toolbarHeight = toolbar_->Widget()->isHidden() ? 0 : std::max(0, toolbar_->Widget()->sizeHint().height());
    toolbar_->Widget()->setGeometry(0, 0, width(), toolbarHeight);
    pictureArea_->setGeometry(0, toolbarHeight, width(), std::max(0, height() - toolbarHeight));
    view_.Form_Resize();
}

ClientArea frmCam::Area() const
{
    return ClientArea{static_cast<double>(pictureArea_->width()), static_cast<double>(pictureArea_->height())};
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
            controls_[static_cast<std::size_t>(k)]->SetViewWidth(*c.ViewWidth);
        if (c.ViewHeight)
            controls_[static_cast<std::size_t>(k)]->SetViewHeight(*c.ViewHeight);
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
    toolbar_->SetToolChecked(key, state);
}

void frmCam::HideView()
{
    hide();
}

namespace {
frmCamServices& BoundServices()
{
    static frmCamServices services;
    return services;
}
std::unique_ptr<frmCam>& Instance()
{
    static std::unique_ptr<frmCam> instance;
    return instance;
}
}  // namespace

void BindfrmCam(frmCamServices services)
{
    BoundServices() = std::move(services);
}

frmCam& GetfrmCam()
{
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<frmCam>(BoundServices());
        instance->Form_Load();
    }
    return *instance;
}

bool IsfrmCamLoaded()
{
    return Instance() != nullptr;
}

void UnloadfrmCam()
{
    auto& instance = Instance();
    if (!instance)
        return;
    instance->Form_Unload();
    instance.reset();
}
