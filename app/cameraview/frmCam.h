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
class QTimer;

struct CamSlot {
    QWidget* widget = nullptr;     // made as a child of the given parent
    IDispatch* control = nullptr;  // the camera control; lives while references are held
};

// What the window needs of the program; bound once with BindfrmCam before
// the window's first reference.
struct frmCamServices {
    // Makes camera control k inside parent; k is -1 for the scratch
    // control camTemp.
    std::function<CamSlot(QWidget* parent, int k)> makeCam;
    // Ends the process at once, without unloading any window.
    std::function<void()> endProgram;
    // The recording engine's preparation of a recording file.
    kestrum::cameraview::PrepareRecordingFileFn prepareRecordingFile;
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

    // The view's own scratch control (outside the visible area).
    kcam::Gif89a& camTemp() { return camTemp_; }

    void tbr_ToolClick(const std::string& key);
    void cmdCam_Click(int index);
    void cmdCam_MouseUp(int index, int button);

    // The camera view's notices (the recording's).
    bool Visible() override { return isVisible(); }
    void DiskSpaceFull(int iIndex) override;
    void HandleOpenAviFileFail(int iIndex, int ErrorNo) override;

    // How often the view looks whether the active camera's recording
    // started or stopped, while it is shown.
    static constexpr int kFollowRecordingMs = 500;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    kestrum::cameraview::ClientArea Area() const override;
    void Apply(const kestrum::cameraview::Arrangement& arrangement) override;
    void ColourButtonGreen(int k) override;
    void FocusButton(int k) override;
    void SetToolChecked(const std::string& key, int state) override;
    void SetToolEnabled(const std::string& key, bool enabled) override;
    int ToolChecked(const std::string& key) const override;
    void PopupMenu(const std::string& key) override;
    kcam::Gif89a& ViewCamTemp() override { return camTemp_; }
    void HideView() override;

    frmCamServices s_;
    kui::SSActiveToolBars* toolbar_ = nullptr;
    QWidget* pictureArea_ = nullptr;
    std::array<QWidget*, kestrum::cameraview::kCameraSlots> camWidgets_ {};
    std::array<kcam::Gif89a, kestrum::cameraview::kCameraSlots> controls_ {};
    std::array<QPushButton*, kestrum::cameraview::kCameraSlots> buttons_ {};
    kcam::Gif89a camTemp_;
    QTimer* followRecording_ = nullptr;
    kestrum::cameraview::CameraView view_;
    kestrum::ICamView* previousView_;
};
