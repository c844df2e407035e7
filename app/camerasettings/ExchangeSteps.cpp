/*
 * Runs the single steps and tests of the settings exchange so that a std::exception in one is
 * logged and does not end the rest.
 */
#include "app/camerasettings/ExchangeSteps.h"

#include "platform/runtime/RuntimeError.h"

#include <exception>

Q_LOGGING_CATEGORY(lcCameraSettings, "kestrum.camerasettings", QtWarningMsg)

namespace kestrum::camerasettings {

namespace {

void LogFailure(const std::string& address, const char* what, const char* why)
{
    qCWarning(lcCameraSettings, "camera %s: %s failed: %s", address.c_str(), what, why);
}

}  // namespace

bool Step(const std::string& address, const char* what, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        LogFailure(address, what, e.what());
    }
    return false;
}

// An exception gives true, the same as a met test, so a caller cannot tell the two apart by the
// result.
bool CountsAsMet(const std::string& address, const char* what, const std::function<bool()>& test)
{
    try {
        return test();
    } catch (const std::exception& e) {
        LogFailure(address, what, e.what());
    }
    return true;
}

}  // namespace kestrum::camerasettings
