#pragma once
// The LAN search window: searching, picking a server for the add-camera
// dialog, and changing a found server's address behind the access checks.

#include <string>
#include <vector>

#include "app/cameralist/CameraListPorts.h"
#include "platform/camera/Gif89a.h"

namespace kestrum::cameralist {

// The result list, in the order the last search found the servers, never
// sorted; a server whose MAC text is no MAC address is not listed.
class ResultList {
public:
    virtual ~ResultList() = default;
    virtual void Clear() = 0;
    virtual void AddRow(int row, const std::string& column0) = 0;
    virtual void SetCell(int row, int column, const std::string& text) = 0;
    virtual std::string Cell(int row, int column) = 0;
    virtual int SelectedRow() = 0;  // -1 for none
    virtual void SelectRow(int row) = 0;
    virtual int Count() = 0;
};

// frmChangeIPAddress: given the server's address and MAC text (MACHex),
// shown modally and discarded; the new address when not cancelled.
struct ChangeIPAnswer {
    bool Cancel = true;
    std::string IPAddress;
};
class IChangeIPDialog {
public:
    virtual ~IChangeIPDialog() = default;
    virtual ChangeIPAnswer Ask(const std::string& ipAddress, const std::string& macHex) = 0;
};

struct BrowseMembers {
    bool Cancel = true;
    std::string MACAddress, HWVersion, ROMVersion, FWVersion, IPAddress, UpTime, ServerModel,
        ServerName, Location, ServerStatus, Protocol;
};

struct BrowseCamServices {
    kcam::Gif89a& camTemp;  // the window's own control
    ResultList& list;
    IPasswordPrompt& checkPassword;
    ILoginPrompt& login;
    IChangeIPDialog& changeIP;
};

class BrowseCamLogic {
public:
    explicit BrowseCamLogic(BrowseCamServices services);

    BrowseMembers members;

    void Search();
    // True when a server was chosen (hide the window).
    bool Add();
    void Cancel() { members.Cancel = true; }
    void ChangeIPAddress();

private:
    // Access to the server of `row` for an address change; false ends the command.
    bool GainAccess(
        int row, const std::string& ip, const std::string& macHex, std::string& findMac);

    // The control's server index (InfoIndex) of a row of the list.
    int ServerOfRow(int row) const;

    BrowseCamServices s_;
    std::vector<int> servers_;  // by row: the server index of the last search
};

}  // namespace kestrum::cameralist
