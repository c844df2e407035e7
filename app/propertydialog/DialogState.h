#pragma once
// The members the property dialog shares with its pages, its opener, its
// sub-dialogs and the settings exchange: the exchange's view of them.

#include "app/camerasettings/PropertyMembers.h"

namespace kestrum::propertydialog {

using DialogState = camerasettings::PropertyMembers;
using camerasettings::kUserTableRows;
using camerasettings::UserAccount;

}  // namespace kestrum::propertydialog
