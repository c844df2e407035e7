#pragma once
// The property dialog's log category, kestrum.propertydialog.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPropertyDialog)
