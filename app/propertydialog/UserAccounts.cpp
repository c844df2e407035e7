/*
 * Checks a new account, then adds or deletes accounts on the camera server and keeps the dialog's
 * table in step. CheckNewAccount covers characters, lengths and the account limit; AddAccount
 * covers names already in use and does not repeat those checks. Both changes go to the server
 * first, and the table is altered only after it answers kAccepted. An empty result means there is
 * no message to show, not that an account was changed.
 */
#include "app/propertydialog/UserAccounts.h"

#include "app/foundation/modBitOps.h"
#include "app/foundation/modHelpFunc.h"
#include "app/propertydialog/CameraGuard.h"
#include "app/propertydialog/PropertyLog.h"
#include "platform/ui/MsgBox.h"

#include <QString>

#include <exception>

namespace kestrum::propertydialog {

namespace {

constexpr std::int16_t kAccepted = -1;

std::string Upper(const std::string& text)
{
    return QString::fromStdString(text).toUpper().toStdString();
}

Refusal NotAccepted(const Texts& texts)
{
    return {texts("frmProperty", "str_frmProperty_Msg76"), vbCritical};
}

}  // namespace

AccountProblem CheckNewAccount(const std::string& name, const std::string& password, int listed)
{
    // The pattern also matches an empty text, so an empty name needs its own test; an empty
    // password passes.
    if (name.empty() ||
        !modHelpFunc::RegExprMatchWhole(QString::fromStdString(name), "[A-Za-z0-9_]{0,12}"))
        return AccountProblem::Name;
    if (!modHelpFunc::RegExprMatchWhole(QString::fromStdString(password), "[A-Za-z0-9_]{0,8}"))
        return AccountProblem::Password;
    // With 63 accounts listed one more is allowed, with 64 none.
    if (listed >= kMaxAccounts)
        return AccountProblem::TooMany;
    return AccountProblem::None;
}

std::optional<Refusal> AddAccount(
    DialogState& state, LiveCamera& camera, const NewAccount& account, const Texts& texts)
{
    const std::string wanted = Upper(account.UserName);
    for (int i = 0; i < std::clamp<int>(state.NumOfUser, 0, kUserTableRows); ++i)
        if (Upper(state.UserTable[static_cast<std::size_t>(i)].name) == wanted)
            return Refusal {"[ " + account.UserName + " ]\r\n" +
                    texts("frmProperty", "str_frmProperty_Msg1") + "\r\n" +
                    texts("frmProperty", "str_frmProperty_Msg2"),
                vbCritical};
    if (wanted == "ROOT")
        return Refusal {texts("frmProperty", "str_frmProperty_Msg3"), vbCritical};
    if (account.Cancel)
        return std::nullopt;
    // Bit 0 is the output right: rights is 1 with it and 0 without.
    std::int16_t rights = 0;
    if (account.IsEnableOutputControl)
        modBitOps::BitSetInteger(rights, 0);
    try {
        if (camera.AddUser(account.UserName, account.Password, rights) != kAccepted)
            return NotAccepted(texts);
    } catch (const AnotherDeviceAtAddress&) {
        return std::nullopt;  // the operator has been told
    } catch (const std::exception& e) {
        qCWarning(lcPropertyDialog) << "adding a user failed:" << e.what();
        return NotAccepted(texts);
    }
    // The server has the account by now, so a full table is logged and not shown as a refusal; the
    // check also keeps the index below in range.
    if (state.NumOfUser < 0 || state.NumOfUser >= kUserTableRows) {
        qCWarning(lcPropertyDialog) << "user table full; the list shows what it holds";
        return std::nullopt;
    }
    state.UserTable[static_cast<std::size_t>(state.NumOfUser)] = {
        account.UserName, account.Password, rights};
    ++state.NumOfUser;
    return std::nullopt;
}

std::optional<Refusal> DeleteAccount(
    DialogState& state, LiveCamera& camera, int currentRow, const Texts& texts)
{
    const int count = std::clamp<int>(state.NumOfUser, 0, kUserTableRows);
    if (currentRow < 0 || currentRow >= count)
        return std::nullopt;
    try {
        // The row number itself names the account to the server, so the table must keep the
        // server's order.
        if (camera.DeleteUser(static_cast<std::int16_t>(currentRow)) != kAccepted)
            return NotAccepted(texts);
    } catch (const AnotherDeviceAtAddress&) {
        return std::nullopt;  // the operator has been told
    } catch (const std::exception& e) {
        qCWarning(lcPropertyDialog) << "deleting a user failed:" << e.what();
        return NotAccepted(texts);
    }
    // With 4 accounts and row 1 deleted, record 2 moves to 1 and 3 to 2, and the count becomes 3.
    for (int i = currentRow; i < count - 1; ++i)
        state.UserTable[static_cast<std::size_t>(i)] =
            state.UserTable[static_cast<std::size_t>(i + 1)];
    state.NumOfUser = static_cast<std::int16_t>(count - 1);
    return std::nullopt;
}

}  // namespace kestrum::propertydialog
