#pragma once
// The OK button of the address-change dialog: check the new address, mask
// and gateway, refuse an address that already answers, and send the change
// to the server by its MAC address.

#include <string>

#include "platform/camera/Gif89a.h"

namespace kestrum::cameralist {

enum class ChangeIPField { IPAddress, SubnetMask, DefaultGateway };

// The dialog's three text boxes.
class ChangeIPBoxes {
public:
    virtual ~ChangeIPBoxes() = default;
    virtual std::string Text(ChangeIPField field) = 0;
    // Focus on the box with its whole text selected.
    virtual void SelectAll(ChangeIPField field) = 0;
};

struct ChangeIPMembers {
    bool Cancel = true;
    std::string MACAddress;  // MACHex, set by the caller
    std::string IPAddress;   // set by the caller; the new address after OK
    std::string SubnetMask, DefaultGateway;
    bool Success = false;
};

struct ChangeIPServices {
    kcam::Gif89a& camProbe;  // asks whether the new address is taken
    kcam::Gif89a& camTemp;   // sends the change
    ChangeIPBoxes& boxes;
};

class ChangeIPLogic {
public:
    explicit ChangeIPLogic(ChangeIPServices services);

    ChangeIPMembers members;

    // True when the change was sent (hide the dialog); false keeps it open.
    bool OK();
    void Cancel() { members.Cancel = true; }

private:
    // Shows the message, selects the box and keeps the dialog open.
    bool Refuse(const std::string& text, ChangeIPField field, int icon);

    ChangeIPServices s_;
};

}  // namespace kestrum::cameralist
