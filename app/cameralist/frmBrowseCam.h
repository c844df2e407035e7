/*
 * Ties the search window to BrowseCamLogic: the window owns the list, the camera and the prompts,
 * and the logic works on them. A caller shows it modally and then reads the choice from Members().
 */
#pragma once
// The LAN search window: search, pick a server, change a server's address.

#include "app/cameralist/BrowseCamLogic.h"
#include "app/cameralist/CameraListWindows.h"
#include "platform/ui/Form.h"

#include <memory>

class QPushButton;
namespace kui {
class PVListBox;
}

// The private base lets only the form itself hand out its ResultList side, which the constructor
// does.
class frmBrowseCam : public kui::Form, private kestrum::cameralist::ResultList {
    Q_OBJECT
public:
    frmBrowseCam();
    ~frmBrowseCam() override;

    kestrum::cameralist::BrowseMembers& Members() { return logic_->members; }

    // The controls are children of this window, so Qt deletes them and nothing here may.
    kui::PVListBox* list = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdChangeIPAddress = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdSearch_Click();
    void cmdAdd_Click();
    void cmdCancel_Click();
    void cmdChangeIPAddress_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void list_SelectionChanged();

    // The result list as the logic sees it.
    void Clear() override;
    void AddRow(int row, const std::string& column0) override;
    void SetCell(int row, int column, const std::string& text) override;
    std::string Cell(int row, int column) override;
    int SelectedRow() override;
    void SelectRow(int row) override;
    int Count() override;

    kcam::Gif89a camTemp;
    kestrum::cameralist::CheckPasswordPrompt checkPassword_;
    kestrum::cameralist::LoginCamPrompt login_;
    kestrum::cameralist::ChangeIPDialog changeIP_;
    // Declared last, so it would be destroyed before the members it was given.
    std::unique_ptr<kestrum::cameralist::BrowseCamLogic> logic_;
};
