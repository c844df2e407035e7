/*
 * Turns the account table into list rows, reading no further than the clamped count.
 */
#include "app/propertydialog/UserTable.h"

#include "app/foundation/modBitOps.h"

#include <algorithm>

namespace kestrum::propertydialog {

int ValidUserCount(std::int16_t numOfUser)
{
    // A reported -1 gives 0 rows, and a count above kUserTableRows stops at the table's end.
    return std::clamp<int>(numOfUser, 0, kUserTableRows);
}

void RefreshUserList(const std::array<UserAccount, kUserTableRows>& userTable,
    std::int16_t numOfUser, kui::ListModel& list, const std::string& yes)
{
    list.Clear();
    for (int i = 0; i < ValidUserCount(numOfUser); ++i) {
        const UserAccount& user = userTable[static_cast<std::size_t>(i)];
        list.AddItem(i, user.name);
        if (modBitOps::BitTestInteger(user.rights, 0))
            list.SetCellText(i, 1, yes);
    }
}

}  // namespace kestrum::propertydialog
