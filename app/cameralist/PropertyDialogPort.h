#pragma once
// The camera property dialog frmProperty as the camera list's property
// command opens it. The property dialog implements it; the top floor hands
// it to the command; tests give a fake.

#include <string>

namespace kestrum::cameralist {

class IPropertyDialog {
public:
    virtual ~IPropertyDialog() = default;
    // Loads the dialog (once per use; Unload discards it).
    virtual void Load() = 0;
    // m_iActiveCamera: the CamTable row to edit, as decimal text ("2").
    virtual void SetActiveCamera(const std::string& row) = 0;
    // The administrator's account and the password the operator just proved,
    // for a camera whose record logs in with another account: the dialog
    // administers the server with it instead of the record's login. It lives
    // with the loaded dialog and is never stored.
    virtual void SetAdministratorLogin(const std::string& user, const std::string& password) = 0;
    // The dialog forgets that login (also while it stays loaded).
    virtual void ClearAdministratorLogin() = 0;
    // Shows the dialog modally, owned by the main window; returns when the
    // dialog has hidden itself.
    virtual void ShowModal() = 0;
    // Cancel: true when the dialog ended without a commit.
    virtual bool Cancel() const = 0;
    virtual void Unload() = 0;
};

}  // namespace kestrum::cameralist
