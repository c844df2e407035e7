#pragma once
// The thirteen tab pages of the property dialog, each built from its own
// Designer form (ui/Page<Key>.ui). Every control carries its name as object
// name; an element of a control array is name_index. Pages with behaviour of
// their own wire it here; change tracking, captions and fonts are the
// dialog's, applied over all pages from their tables.

#include "app/propertydialog/DialogState.h"
#include "app/propertydialog/ImageAdjust.h"
#include "app/propertydialog/RecordingRules.h"
#include "app/propertydialog/ServerTools.h"
#include "app/propertydialog/UserTable.h"

#include "ui_PageDNS.h"
#include "ui_PageDateTime.h"
#include "ui_PageGeneral.h"
#include "ui_PageIPAssignment.h"
#include "ui_PageImage.h"
#include "ui_PageInformation.h"
#include "ui_PageMisc.h"
#include "ui_PageRecording1.h"
#include "ui_PageTools.h"
#include "ui_PageTrigger1.h"
#include "ui_PageTrigger2.h"
#include "ui_PageUsers.h"
#include "ui_PageWireless.h"

#include <QWidget>

namespace kcam {
class Gif89a;
}
class frmProperty;

#include <functional>
#include <memory>
#include <string>

namespace kestrum::propertydialog {

class PropertyPage : public QWidget {
    Q_OBJECT
public:
    PropertyPage(std::string key, DialogState& state) : state_(state), key_(std::move(key)) { }
    const std::string& Key() const { return key_; }

protected:
    DialogState& state_;

private:
    std::string key_;
};

template <class UiForm>
class DesignedPage : public PropertyPage {
public:
    DesignedPage(std::string key, DialogState& state) : PropertyPage(std::move(key), state)
    {
        ui.setupUi(this);
    }
    UiForm ui;
};

using PageGeneral = DesignedPage<Ui::PageGeneral>;
using PageDNS = DesignedPage<Ui::PageDNS>;
using PageMisc = DesignedPage<Ui::PageMisc>;
using PageDateTime = DesignedPage<Ui::PageDateTime>;
using PageTrigger1 = DesignedPage<Ui::PageTrigger1>;
using PageTrigger2 = DesignedPage<Ui::PageTrigger2>;
using PageInformation = DesignedPage<Ui::PageInformation>;

// Manual or automatic address assignment.
class PageIPAssignment : public DesignedPage<Ui::PageIPAssignment> {
public:
    PageIPAssignment(DialogState& state);
    // The address fields, or the automatic methods, usable by the option
    // selected (the first activation).
    void EnableByAssignment();
    void ManualAssignmentChosen();
    void AutomaticAssignmentChosen();
};

class PageWireless : public DesignedPage<Ui::PageWireless> {
public:
    PageWireless(DialogState& state);
    void WepKeyFormatChosen(int index);
    void ValidateWlanChannel();
};

class PageImage : public DesignedPage<Ui::PageImage> {
public:
    PageImage(DialogState& state, std::function<std::string(const std::string&)> lang);
    ~PageImage() override;
    PreviewControl& Preview() { return *preview_; }
    // The preview's camera control; run-time error 91 when there is none.
    kcam::Gif89a& PreviewCamera();
    // Light frequency, or video source and standard, by the server's kind.
    void ShowVideoServerRows(bool videoServer);
    void ValidateImageField(ImageField field);
    void SliderReleased(ImageField field);

private:
    LiveImage Live();
    std::unique_ptr<PreviewControl> preview_;
    std::unique_ptr<kcam::Gif89a> previewCamera_;
    std::function<std::string(const std::string&)> lang_;
};

class PageUsers : public DesignedPage<Ui::PageUsers> {
public:
    PageUsers(DialogState& state, QWidget& dialog);
    void RefreshUserList();
    void cmdAddUser_Click();
    void cmdDeleteUser_Click();

private:
    QWidget& dialog_;
};

// Restarting the camera server, restoring its factory settings, and
// loading new firmware into it.
class PageTools : public DesignedPage<Ui::PageTools>, private ToolsWindow {
public:
    PageTools(DialogState& state, frmProperty& dialog);
    void cmdReset_Click();
    void cmdFactoryReset_Click();
    void cmdBrowse_Click();
    void cmdUpdateFirmware_Click();

private:
    void WaitForRestart(std::int32_t opTimeMs) override;
    void ShowDeviceInfo(const DeviceInfo& info) override;
    void Upload(const std::string& server, const std::string& firmwareFile) override;
    void SetHourglass(bool on) override;
    void ReloadSettings() override;
    void EndDialog() override;
    ServerTools Tools();

    frmProperty& dialog_;
};

class PageRecording1 : public DesignedPage<Ui::PageRecording1> {
public:
    PageRecording1(DialogState& state, QWidget& dialog);
    // The four folder rows, Path1..Path4.
    void AddPathRows();
    void EnablePathList(bool on);
    void PathChecked(int row);
    void EditSelectedPath();
    void Stepped(LimitBox box, bool up);
    // The advance settings: the schedule and motion dialogs, which write the
    // camera record themselves.
    void cmdScheduleSetting_Click();
    void cmdMotionActiveSetting_Click();

private:
    void LimitTyped(QLineEdit& box);
    QWidget& dialog_;
};

}  // namespace kestrum::propertydialog
