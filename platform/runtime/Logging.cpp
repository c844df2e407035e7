/*
 * Defines the functions behind the declared logging categories, each handing back the
 * QLoggingCategory that macros such as qCDebug and qCWarning ask before they write. The string is
 * the name filter rules match, and QtWarningMsg is the lowest level enabled without a rule.
 */
#include "platform/runtime/Logging.h"

namespace klog {

Q_LOGGING_CATEGORY(store, "kestrum.store", QtWarningMsg)
Q_LOGGING_CATEGORY(camera, "kestrum.camera", QtWarningMsg)
Q_LOGGING_CATEGORY(mail, "kestrum.mail", QtWarningMsg)
Q_LOGGING_CATEGORY(tftp, "kestrum.tftp", QtWarningMsg)
Q_LOGGING_CATEGORY(network, "kestrum.network", QtWarningMsg)
Q_LOGGING_CATEGORY(mainwindow, "kestrum.mainwindow", QtWarningMsg)
Q_LOGGING_CATEGORY(cameralist, "kestrum.cameralist", QtWarningMsg)
Q_LOGGING_CATEGORY(cameraview, "kestrum.cameraview", QtWarningMsg)
Q_LOGGING_CATEGORY(recording, "kestrum.recording", QtWarningMsg)
Q_LOGGING_CATEGORY(settings, "kestrum.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(property, "kestrum.property", QtWarningMsg)
Q_LOGGING_CATEGORY(files, "kestrum.files", QtWarningMsg)

}  // namespace klog
