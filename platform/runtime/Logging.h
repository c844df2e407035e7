#pragma once
// The program's logging categories, one per subsystem, named kestrum.<name>.
// Warnings are on by default; QT_LOGGING_RULES turns on the rest, for
// example QT_LOGGING_RULES="kestrum.*.debug=true" or "kestrum.camera.info=true".
// A message names the camera's address and what failed, never a password, a
// stored password, a key or an Authorization header.

#include <QLoggingCategory>

namespace klog {

Q_DECLARE_LOGGING_CATEGORY(store)       // kestrum.store: settings files
Q_DECLARE_LOGGING_CATEGORY(camera)      // kestrum.camera: camera controls
Q_DECLARE_LOGGING_CATEGORY(mail)        // kestrum.mail
Q_DECLARE_LOGGING_CATEGORY(tftp)        // kestrum.tftp
Q_DECLARE_LOGGING_CATEGORY(network)     // kestrum.network: network settings
Q_DECLARE_LOGGING_CATEGORY(mainwindow)  // kestrum.mainwindow: configuration, commands
Q_DECLARE_LOGGING_CATEGORY(cameralist)  // kestrum.cameralist
Q_DECLARE_LOGGING_CATEGORY(cameraview)  // kestrum.cameraview
Q_DECLARE_LOGGING_CATEGORY(recording)   // kestrum.recording
Q_DECLARE_LOGGING_CATEGORY(settings)    // kestrum.settings: settings exchange
Q_DECLARE_LOGGING_CATEGORY(property)    // kestrum.property: property dialog
Q_DECLARE_LOGGING_CATEGORY(files)       // kestrum.files: the file-system object

}  // namespace klog
