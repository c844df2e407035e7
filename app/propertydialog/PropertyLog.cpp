/*
 * Defines the category so that debug and info messages stay off by default.
 */
#include "app/propertydialog/PropertyLog.h"

Q_LOGGING_CATEGORY(lcPropertyDialog, "kestrum.propertydialog", QtWarningMsg)
