#pragma once
// The list of the camera server's user accounts: the name, and the language
// table's "Yes" for an account that may switch the server's I/O outputs (bit 0
// of its rights).

#include "app/propertydialog/DialogState.h"
#include "platform/ui/ListModel.h"

#include <array>
#include <cstdint>
#include <string>

namespace kestrum::propertydialog {

// The records that hold accounts: NumOfUser as the server reported it, but
// never beyond the table.
int ValidUserCount(std::int16_t numOfUser);

// Redraws the list from the table: row i shows record i, and `yes` in
// column 1 for an account with I/O rights.
void RefreshUserList(const std::array<UserAccount, kUserTableRows>& userTable,
    std::int16_t numOfUser, kui::ListModel& list, const std::string& yes);

}  // namespace kestrum::propertydialog
