#pragma once
// Adding and deleting the camera server's user accounts from the property
// dialog's User tab: the checks of a new account, and the table that follows
// what the server accepted.

#include "app/propertydialog/DialogState.h"
#include "app/propertydialog/ImageAdjust.h"

#include <functional>
#include <optional>
#include <string>

namespace kestrum::propertydialog {

// What the add-user dialog returns.
struct NewAccount {
    std::string UserName;
    std::string Password;
    bool IsEnableOutputControl = false;
    bool Cancel = false;
};

// The add-user dialog's OK: the field that is wrong, with its message keys.
enum class AccountProblem { None, Name, Password, TooMany };
inline constexpr int kMaxAccounts = 64;
AccountProblem CheckNewAccount(const std::string& name, const std::string& password, int listed);

// A language text of the dialog, by section and key.
using Texts = std::function<std::string(const std::string& section, const std::string& key)>;

// Add: refuses a name already there (whatever its case) and "root", then
// sends the account; the table takes it only when the server accepted it.
// The message to show, if any (with its message-box style).
struct Refusal {
    std::string text;
    int style = 0;
};
std::optional<Refusal> AddAccount(
    DialogState& state, LiveCamera& camera, const NewAccount& account, const Texts& texts);

// Delete the account of the current row (-1: none, nothing happens); the
// table closes the gap only when the server accepted it.
std::optional<Refusal> DeleteAccount(
    DialogState& state, LiveCamera& camera, int currentRow, const Texts& texts);

}  // namespace kestrum::propertydialog
