#pragma once
// The camera property dialog: thirteen tab pages over one camera server's
// settings and the program's own recording settings for that camera. The
// opener loads it, sets m_iActiveCamera, shows it modally and reads Cancel.

#include "app/camerasettings/SettingsExchange.h"
#include "app/propertydialog/DialogControls.h"
#include "app/propertydialog/DialogState.h"
#include "app/propertydialog/PropertyHost.h"
#include "platform/ui/Form.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPushButton;

namespace kui {
class SSActiveTabs;
}

namespace kestrum::propertydialog {
class PropertyPage;
class PageIPAssignment;
class PageWireless;
class PageImage;
class PageUsers;
class PageRecording1;
struct TrackedControl;
}  // namespace kestrum::propertydialog

class frmProperty : public kui::Form, public kestrum::camerasettings::PropertyMembers {
    Q_OBJECT
public:
    frmProperty();
    ~frmProperty() override;

    kestrum::propertydialog::DialogState& Members() { return *this; }
    // The controls by name, for the settings exchange.
    kestrum::camerasettings::PropertyControls& Controls() { return controls_; }
    // The settings exchange of this dialog: loading, validation, writing back.
    kestrum::camerasettings::SettingsExchange& Exchange() { return *exchange_; }

    kui::SSActiveTabs* tab = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    // A control of any page by its name (an array element as name_index).
    template <class T = QWidget>
    T* Control(const QString& name) const
    {
        return findChild<T*>(name);
    }
    const std::vector<kestrum::propertydialog::PropertyPage*>& Pages() const { return pages_; }
    kestrum::propertydialog::PageImage& ImagePage() { return *image_; }
    kestrum::propertydialog::PageRecording1& RecordingPage() { return *recording_; }

    void cmdCancel_Click();
    // The settings tabs filled from the server again, with no change marked;
    // the recording options stay as the operator left them.
    void ReloadServerSettings();
    void RefreshUserList();
    void ValidateWlanChannel();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

private:
    void SetFonts();
    void SetCaptions();
    void ConnectChangeTracking();
    void Changed(const kestrum::propertydialog::TrackedControl& control);
    void Fill();
    // The tabs and rows the server's kind shows, and the address fields
    // usable by its assignment, once the loading has filled them.
    void ShowByServer();
    void TabSelected(const QString& key);

    kestrum::propertydialog::DialogControls controls_ {*this};
    std::unique_ptr<kestrum::camerasettings::SettingsExchange> exchange_;
    std::vector<kestrum::propertydialog::PropertyPage*> pages_;
    kestrum::propertydialog::PageIPAssignment* address_ = nullptr;
    kestrum::propertydialog::PageWireless* wireless_ = nullptr;
    kestrum::propertydialog::PageImage* image_ = nullptr;
    kestrum::propertydialog::PageUsers* users_ = nullptr;
    kestrum::propertydialog::PageRecording1* recording_ = nullptr;
    // The main window's timer1 is off from the end of the filling until the
    // dialog is deactivated (a sub-dialog over it, or its end) or unloaded.
    std::optional<kestrum::propertydialog::Timer1Off> timer1Off_;
};
