#pragma once
// The administrator-password prompt: the typed password is approved when
// the server accepts it (the check the caller gives), never by comparing it
// with a copy of the server's secret.

#include <string>

#include "app/cameralist/CameraListPorts.h"

namespace kestrum::cameralist {

class CheckPasswordLogic {
public:
    PasswordCheck Password;  // set by the caller before the prompt is shown
    bool Approbation = false;
    bool Cancel = false;

    // True when the password was approved (hide the prompt); false after
    // the refusal message (the prompt stays for another try).
    bool OK(const std::string& typed);
    void CancelPrompt();
};

}  // namespace kestrum::cameralist
