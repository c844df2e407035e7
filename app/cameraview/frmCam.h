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

#include "app/cameraview/CamControl.h"
#include "app/cameraview/CameraView.h"
#include "app/cameraview/CameraViewStartup.h"
#include "app/cameraview/ViewServices.h"
#include "platform/ui/Form.h"
#include "platform/ui/SSActiveToolBars.h"

class QPushButton;
class QTimer;

struct CamSlot {
    QWidget* widget = nullptr;  // made as a child of the given parent
    kestrum::cameraview::CamControl* control = nullptr;
    // Set when the window is to own the control's interface; it goes before
    // the widgets do.
    std::unique_ptr<kestrum::cameraview::CamControl> owned;
};

// What the window needs of the program; bound once with BindfrmCam before
// the window's first reference.
struct frmCamServices {
    kestrum::cameraview::CameraRecords* table = nullptr;
    kestrum::cameraview::ProxyOptions* options = nullptr;
    kestrum::cameraview::Clock* clock = nullptr;
    kestrum::cameraview::ViewGlobals* globals = nullptr;
    kestrum::cameraview::LanguageTexts* lang = nullptr;
    kestrum::cameraview::Sleeper* sleeper = nullptr;
    std::function<std::string()> programFolder;
    std::function<std::string()> languageConfig;
    // Makes camera control k inside parent; k is -1 for the scratch
    // control camTemp.
    std::function<CamSlot(QWidget* parent, int k)> makeCam;
    // Ends the process at once, without unloading any window.
    std::function<void()> endProgram;
    // The recording engine's preparation of a recording file.
    kestrum::cameraview::PrepareRecordingFileFn prepareRecordingFile;
};

void BindfrmCam(frmCamServices services);

class frmCam : public kui::Form, private kestrum::cameraview::CameraViewScene {
    Q_OBJECT
public:
    frmCam();
    ~frmCam() override;

    std::int32_t ViewMode() const { return view_.ViewMode(); }
    void SetViewMode(std::int32_t mode) { view_.SetViewMode(mode); }
    std::int16_t Page() const { return view_.Page(); }
    void SetPage(std::int16_t page) { view_.SetPage(page); }

    kestrum::cameraview::CamControl& cam(int k);
    QWidget* camWidget(int k) const { return camWidgets_.at(static_cast<std::size_t>(k)); }
    QPushButton* cmdCam(int k) const { return buttons_.at(static_cast<std::size_t>(k)); }
    kui::SSActiveToolBars& tbr() { return *toolbar_; }
    QWidget* PictureArea() const { return pictureArea_; }

    void tbr_ToolClick(const std::string& key);
    void cmdCam_Click(int index);
    void cmdCam_MouseUp(int index, int button);

    // The recording engine's notices while the view is shown.
    void DiskSpaceFull(std::int32_t iIndex);
    void HandleOpenAviFileFail(std::int32_t iIndex, std::int32_t ErrorNo);

    kestrum::cameraview::CamControl& camTemp() { return *camTemp_; }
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
    void HideView() override;
    kestrum::cameraview::ViewContext Context();

    frmCamServices s_;
    kui::SSActiveToolBars* toolbar_ = nullptr;
    QWidget* pictureArea_ = nullptr;
    std::array<QWidget*, kestrum::cameraview::kCameraSlots> camWidgets_ {};
    std::array<kestrum::cameraview::CamControl*, kestrum::cameraview::kCameraSlots> controls_ {};
    std::array<std::unique_ptr<kestrum::cameraview::CamControl>, kestrum::cameraview::kCameraSlots>
        owned_;
    std::array<QPushButton*, kestrum::cameraview::kCameraSlots> buttons_ {};
    QWidget* camTempWidget_ = nullptr;
    kestrum::cameraview::CamControl* camTemp_ = nullptr;
    std::unique_ptr<kestrum::cameraview::CamControl> ownedTemp_;
    QTimer* followRecording_ = nullptr;
    kestrum::cameraview::CameraView view_;
};
