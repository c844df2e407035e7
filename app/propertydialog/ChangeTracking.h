#pragma once
// Which group of camera-server settings each edit on the settings tabs
// belongs to: one table from control to (group bit, sub-group bit). Apply and
// OK read the two masks to choose between the full write with a restart, the
// write of the changed groups, or nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum::propertydialog {

// The event of a control that flags its group.
enum class ChangeEvent {
    Change,    // a text box's text changed
    Click,     // an option button became selected, a check box was ticked or cleared
    Validate,  // the focus left a drop-down list
    ListEdit,  // the operator edited the user list
};

inline constexpr int kNoSubGroup = -1;

// Bits of ChangedGroups.
inline constexpr int kGroupRestart = 1;  // only the full write sends it; the server restarts
inline constexpr int kGroupLive = 2;     // sent by group, without a restart
// Bits of ChangedSubGroups (each with kGroupLive).
inline constexpr int kSubGroupImage = 0;
inline constexpr int kSubGroupDateTime = 1;
inline constexpr int kSubGroupTriggers = 2;

struct TrackedControl {
    std::string control;  // an option array by its name without index
    ChangeEvent event;
    int groupBit;
    int subGroupBit;  // kNoSubGroup when the group has none
};

// The 72 flagging handlers.
const std::vector<TrackedControl>& TrackedControls();
// The entry of a control; an element of an option array ("optDateMode_1")
// finds the array's entry. Null for a control that flags nothing.
const TrackedControl* FindTracked(std::string_view controlName);

// Adds the control's bits to the two masks (they only ever grow).
void FlagChange(
    std::int32_t& changedGroups, std::int32_t& changedSubGroups, const TrackedControl& control);
// Image values were changed, so Cancel puts the loaded ones back.
bool ImageChanged(std::int32_t changedGroups, std::int32_t changedSubGroups);

// The wireless channel brought into 1..14: empty, too large or no number
// gives "14", below 1 gives "1", anything else stays as typed.
std::string ValidateWlanChannel(const std::string& text);

}  // namespace kestrum::propertydialog
