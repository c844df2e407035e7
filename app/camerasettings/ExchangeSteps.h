#pragma once
// How the settings exchange meets failures: a step whose camera-control
// call or conversion fails is skipped and the next one runs; a test that
// cannot be evaluated counts as met. Both are logged with the camera's
// address (never a value: values may be passwords).

#include <QLoggingCategory>

#include <functional>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(lcCameraSettings)

namespace kestrum::camerasettings {

// Runs the step; true when it ran through.
bool Step(const std::string& address, const char* what, const std::function<void()>& step);
bool CountsAsMet(const std::string& address, const char* what, const std::function<bool()>& test);

}  // namespace kestrum::camerasettings
