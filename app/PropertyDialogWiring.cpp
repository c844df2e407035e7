/*
 * Connects the property dialog to the program in both directions. ProgramPropertyHost answers what
 * the dialog asks for, while Opener lets the camera list drive the dialog through the form
 * registry. They share program state: ActiveCamera, which the dialog sets through the host, is
 * also what the address guard reads. The opener's calls fit the order load, set camera and login,
 * show, read Cancel, unload, since the values live in the form itself.
 */
#include "app/PropertyDialogWiring.h"

#include "app/mainwindow/frmMain.h"
#include "app/mainwindow/frmSelectDir.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"
#include "app/program/modGlobals.h"
#include "app/camerasettings/CameraProbe.h"
#include "app/propertydialog/CameraGuard.h"
#include "app/propertydialog/GifPorts.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"

#include <QLabel>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace kestrum::program {

namespace {

using propertydialog::LiveCamera;
using propertydialog::PropertyHost;

class ProgramPropertyHost final : public PropertyHost {
public:
    std::string LanguageText(const std::string& section, const std::string& key) override
    {
        return LangText(section, key);
    }
    std::string LanguageConfig() override { return kestrum::LanguageConfig; }
    std::int32_t UseOverWrite() override { return kestrum::UseOverWrite; }
    void SetActiveCamera(std::int16_t row) override { kestrum::ActiveCamera = row; }
    std::int16_t CtrlIndex(int row) override { return static_cast<std::int16_t>(CtrlOfRow(row)); }
    void SwitchTimer1(bool on) override { MainWindow().SetTimerEnabled(MainTimer::timer1, on); }
    // The dialog reaches the camera's server only through this port: no
    // command of it goes to another device at the camera's address.
    LiveCamera& LiveControl(int k) override
    {
        // The map makes an empty Port for a number it has not seen, and its elements stay in place
        // when others are added, so the returned reference is not disturbed by later calls.
        Port& port = live_[k];
        if (!port.guarded) {
            port.control = std::make_unique<propertydialog::GifLiveCamera>(cam(k));
            // k is copied, but ActiveCamera is read each time the check runs: it judges the row
            // active then, not the one active when the port was made.
            port.guarded = std::make_unique<propertydialog::GuardedLiveCamera>(*port.control,
                [k] { return camerasettings::AnotherDeviceAtTheCamera(cam(k), ActiveCamera); });
        }
        return *port.guarded;
    }
    Preview CreatePreview(QWidget& frame) override
    {
        auto* control = new kcam::Gif89aControl(&frame);
        control->setObjectName("camPreviewControl");
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(control);
        // The frame owns the control and the layout, the caller gets the wrapper and the port. The
        // port is built over the wrapper object, which stays where it is when its unique_ptr is
        // moved; the caller must keep it as long as it uses the port.
        auto camera = std::make_unique<kcam::Gif89a>(control->Dispatch());
        // The picture takes the frame's minimum size, not its current one.
        camera->ViewWidth(frame.minimumWidth());
        camera->ViewHeight(frame.minimumHeight());
        auto port = std::make_unique<propertydialog::GifPreview>(*camera);
        return {std::move(port), std::move(camera)};
    }
    std::optional<std::string> SelectFolder(QWidget& owner) override
    {
        frmSelectDir& select = kui::Forms::Get<frmSelectDir>();
        // The selector is not unloaded here, so Cancel and the path label can still be read once
        // the modal Show has returned.
        select.Show(vbModal, &owner);
        if (select.Cancel())
            return std::nullopt;
        return select.lblPath->text().toStdString();
    }
    void LoadCameraSettings(frmProperty& dialog) override
    {
        dialog.Exchange().LoadCameraSettings();
    }

private:
    // Members are destroyed in reverse, so guarded goes before the control it was built over.
    struct Port {
        std::unique_ptr<propertydialog::GifLiveCamera> control;
        std::unique_ptr<propertydialog::GuardedLiveCamera> guarded;
    };
    std::map<int, Port> live_;
};

// Loads frmProperty, shows it modally over the main window and reads Cancel.
class Opener final : public cameralist::IPropertyDialog {
public:
    void Load() override { kui::Forms::Get<frmProperty>(); }
    void SetActiveCamera(const std::string& row) override
    {
        kui::Forms::Get<frmProperty>().m_iActiveCamera = row;
    }
    void SetAdministratorLogin(const std::string& user, const std::string& password) override
    {
        kui::Forms::Get<frmProperty>().AdministratorLogin =
            camerasettings::PlainLogin {user, password};
    }
    void ClearAdministratorLogin() override
    {
        // Getting the form would load it, so only a loaded one is cleared.
        if (kui::Forms::IsLoaded<frmProperty>())
            kui::Forms::Get<frmProperty>().AdministratorLogin.reset();
    }
    void ShowModal() override
    {
        // With no main window loaded the dialog is shown without an owner, rather than loading
        // frmMain for it.
        QWidget* owner = kui::Forms::IsLoaded<frmMain>() ? &kui::Forms::Get<frmMain>() : nullptr;
        kui::Forms::Get<frmProperty>().Show(vbModal, owner);
    }
    bool Cancel() const override
    {
        // An unloaded dialog counts as cancelled, so after Unload the answer is true whatever the
        // operator chose.
        return !kui::Forms::IsLoaded<frmProperty>() || kui::Forms::Get<frmProperty>().Cancel;
    }
    void Unload() override { kui::Forms::Unload<frmProperty>(); }
};

}  // namespace

cameralist::IPropertyDialog& PropertyDialogOpener()
{
    static Opener opener;
    return opener;
}

void BindPropertyDialog()
{
    // Static, because the host must outlive this call; calling again installs the same object.
    static ProgramPropertyHost host;
    propertydialog::SetPropertyHost(&host);
}

}  // namespace kestrum::program
