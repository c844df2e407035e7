#pragma once
// The camera view window: the sixteen live camera controls cam(0..15), their
// numbered buttons cmdCam(0..15) and the view's toolbar tbr. It is loaded
// hidden on first reference and stays loaded until the program ends; hiding
// or showing it never stops, starts or reconnects a camera.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/cameraview/CamControl.h"
#include "app/cameraview/CameraView.h"
#include "app/cameraview/CameraViewStartup.h"
#include "app/cameraview/ViewServices.h"

class QPushButton;

// The view's toolbar as the window hosts it.
class frmCamToolbar : public kestrum::cameraview::ViewToolbar {
public:
    virtual QWidget* Widget() = 0;
    virtual void SetToolChecked(const std::string& key, int state) = 0;
    // Called with the tool's key for every tool the operator picks.
    std::function<void(const std::string&)> ToolClick;
};

struct CamSlot {
    QWidget* widget = nullptr;  // parented to the picture area
    kestrum::cameraview::CamControl* control = nullptr;
};

struct frmCamServices {
    kestrum::cameraview::CameraRecords* table = nullptr;
    kestrum::cameraview::ProxyOptions* options = nullptr;
    kestrum::cameraview::Clock* clock = nullptr;
    kestrum::cameraview::ViewGlobals* globals = nullptr;
    std::string programFolder;
    std::string languageConfig;
    // Makes camera control k inside parent.
    std::function<CamSlot(QWidget* parent, int k)> makeCam;
    std::function<std::unique_ptr<frmCamToolbar>(QWidget* parent)> makeToolbar;
    // Ends the process at once, without unloading any window.
    std::function<void()> endProgram;
    // Tool keys the view does not carry out itself (later commands).
    std::function<void(const std::string&)> otherTool;
};

class frmCam : public QWidget, private kestrum::cameraview::CameraViewScene {
    Q_OBJECT
public:
    explicit frmCam(frmCamServices services, QWidget* parent = nullptr);
    ~frmCam() override;

    // The Load event; false when the program had to end (old control).
    bool Form_Load();
    void Form_Unload();

    std::int32_t ViewMode() const { return view_.ViewMode(); }
    void SetViewMode(std::int32_t mode) { view_.SetViewMode(mode); }
    std::int16_t Page() const { return view_.Page(); }
    void SetPage(std::int16_t page) { view_.SetPage(page); }

    kestrum::cameraview::CamControl& cam(int k);
    QWidget* camWidget(int k) const { return camWidgets_.at(static_cast<std::size_t>(k)); }
    QPushButton* cmdCam(int k) const { return buttons_.at(static_cast<std::size_t>(k)); }
    frmCamToolbar& tbr() { return *toolbar_; }
    QWidget* PictureArea() const { return pictureArea_; }

    void tbr_ToolClick(const std::string& key);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    kestrum::cameraview::ClientArea Area() const override;
    void Apply(const kestrum::cameraview::Arrangement& arrangement) override;
    void ColourButtonGreen(int k) override;
    void FocusButton(int k) override;
    void SetToolChecked(const std::string& key, int state) override;
    void HideView() override;

    frmCamServices s_;
    QWidget* pictureArea_ = nullptr;
    std::unique_ptr<frmCamToolbar> toolbar_;
    std::array<QWidget*, kestrum::cameraview::kCameraSlots> camWidgets_{};
    std::array<kestrum::cameraview::CamControl*, kestrum::cameraview::kCameraSlots> controls_{};
    std::array<QPushButton*, kestrum::cameraview::kCameraSlots> buttons_{};
    kestrum::cameraview::CameraView view_;
    bool loaded_ = false;
};

// The program's one camera view: bind the services once at start-up; the
// first GetfrmCam() creates the window hidden and runs its Load.
void BindfrmCam(frmCamServices services);
frmCam& GetfrmCam();
bool IsfrmCamLoaded();
void UnloadfrmCam();
