#pragma once
// ValidateSettings: the checks of the property dialog's fields before a
// commit, in a fixed order; the first failure shows its message, brings its
// tab to the front, focuses the field with its text selected and ends the
// validation. A changed camera address is also probed for another device
// already answering there. Errors of the controls reach the caller.

#include "app/camerasettings/ConfigValue.h"
#include "app/camerasettings/PropertyControls.h"

#include <string>

namespace kestrum::camerasettings {

// Whole-text checks of the dialog, also used by the commit.
bool SingleByteText(const std::string& text);
// Four dotted numbers of at most 255 each, or the empty text.
bool DottedAddress(const std::string& text);

class SettingsValidator {
public:
    // The clock fields are checked against the loaded ones: only a clock that
    // is going to be set must be a real date and time.
    SettingsValidator(PropertyControls& dialog, const LoadedState& loaded);

    bool ValidateSettings();

private:
    // Port: digits of at most 65535 (empty: the default port). Clock:
    // digits, and within the field's range when the clock is to be set.
    enum class Rule { SingleByte, Digits, Dotted, Port, Clock };
    struct Check {
        const char* tab;
        const char* field;
        Rule rule;
        int first, second;  // the message's two language texts
    };

    bool Passes(const Check& check) const;
    bool Fail(const std::string& message, const char* tab, const char* field,
        const char* emptyBeforeFocus = nullptr, const char* emptyAfterFocus = nullptr);
    bool FailCheck(const Check& check);
    bool AddressInUse();
    bool WepKey();
    bool InRange(const char* field, double low, double high) const;
    bool ClockFieldInRange(const std::string& field) const;

    PropertyControls& dialog_;
    const LoadedState& loaded_;
};

}  // namespace kestrum::camerasettings
