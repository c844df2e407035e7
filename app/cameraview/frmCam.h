#pragma once
// The camera view window: the sixteen live camera controls cam(0..15), their
// numbered buttons cmdCam(0..15) and the view's toolbar tbr. It is loaded
// hidden on first reference (kui::Forms::Get<frmCam>()) and stays loaded
// until the program ends; hiding or showing it never stops, starts or
// reconnects a camera.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/cameraview/CameraView.h"
#include "app/cameraview/CameraViewStartup.h"
#include "app/program/MainWindow.h"
#include "platform/camera/Gif89a.h"
#include "platform/ui/Form.h"
#include "platform/ui/SSActiveToolBars.h"

class QPushButton;

struct CamSlot {
    QWidget* widget = nullptr;     // made as a child of the given parent
    IDispatch* control = nullptr;  // the camera control; lives as long as the widget
};

// What the window needs of the program; bound once with BindfrmCam before
// the window's first reference.
struct frmCamServices {
    // Makes camera control k inside parent.
    std::function<CamSlot(QWidget* parent, int k)> makeCam;
    // Ends the process at once, without unloading any window.
    std::function<void()> endProgram;
    // Tool keys the view does not carry out itself (the later commands).
    std::function<void(const std::string&)> otherTool;
};

void BindfrmCam(frmCamServices services);

class frmCam : public kui::Form,
               public kestrum::ICamView,
               private kestrum::cameraview::CameraViewScene {
    Q_OBJECT
public:
    frmCam();
    ~frmCam() override;

    std::int32_t ViewMode() const { return view_.ViewMode(); }
    void SetViewMode(std::int32_t mode) { view_.SetViewMode(mode); }
    std::int16_t Page() const { return view_.Page(); }
    void SetPage(std::int16_t page) { view_.SetPage(page); }

    kcam::Gif89a& cam(int k);
    QWidget* camWidget(int k) const { return camWidgets_.at(static_cast<std::size_t>(k)); }
    QPushButton* cmdCam(int k) const { return buttons_.at(static_cast<std::size_t>(k)); }
    kui::SSActiveToolBars& tbr() { return *toolbar_; }
    QWidget* PictureArea() const { return pictureArea_; }

    void tbr_ToolClick(const std::string& key);

    // The camera view's notices (the recording's).
    bool Visible() override { return isVisible(); }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    kestrum::cameraview::ClientArea Area() const override;
    void Apply(const kestrum::cameraview::Arrangement& arrangement) override;
    void ColourButtonGreen(int k) override;
    void FocusButton(int k) override;
    void SetToolChecked(const std::string& key, int state) override;
    void HideView() override;

    frmCamServices s_;
    kui::SSActiveToolBars* toolbar_ = nullptr;
    QWidget* pictureArea_ = nullptr;
    std::array<QWidget*, kestrum::cameraview::kCameraSlots> camWidgets_ {};
    std::array<kcam::Gif89a, kestrum::cameraview::kCameraSlots> controls_ {};
    std::array<QPushButton*, kestrum::cameraview::kCameraSlots> buttons_ {};
    kestrum::cameraview::CameraView view_;
    kestrum::ICamView* previousView_;
};
