#pragma once
// The Add button of the add-camera dialog: probe the typed address, take the
// server's identity, follow its second web port and settle the access, with
// the camera login prompt where the server asks for one.

#include <functional>
#include <string>

#include "app/cameralist/CameraListPorts.h"
#include "platform/camera/Gif89a.h"

namespace kestrum::cameralist {

// The dialog's address box.
class AddressBox {
public:
    virtual ~AddressBox() = default;
    virtual std::string Text() = 0;
    virtual void SetText(const std::string& text) = 0;
    // Focus on the box with its whole text selected.
    virtual void SelectAll() = 0;
};

struct AddCamServices {
    kcam::Gif89a& camTemp;  // the dialog's own probe control
    ILoginPrompt& login;
    AddressBox& address;
    std::function<void()> endProgram;  // a camera control too old to use
};

class AddCamLogic {
public:
    explicit AddCamLogic(AddCamServices services);

    AddCamMembers members;

    // Runs Add; true when the dialog is done (hide it), false when it stays
    // open. Each run begins with the probe control logged out, so that the
    // server at the address is asked for its own login.
    bool Add();
    void Cancel() { members.Cancel = true; }

private:
    // The login loop; true when a login was granted.
    bool LoginLoop();

    AddCamServices s_;
    bool m_bServerFound = false;
    bool m_bAccessGranted = false;
};

}  // namespace kestrum::cameralist
