#pragma once
// Each configuration key the dialog writes back, as its controls encode it
// now: the value the key would carry, without touching the dialog. The
// correction of a key is what the writing does to its field before it sends
// it (an empty port box becomes "80", a brightness of 200 becomes "128").

#include "app/camerasettings/ConfigValue.h"
#include "app/camerasettings/PropertyControls.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kestrum::camerasettings {

class KeyEncoder {
public:
    // resolutionFirstValue: the value of the first entry of the resolution
    // list the loading built.
    KeyEncoder(PropertyControls& dialog, const int& resolutionFirstValue);

    // The value, or empty when the key is not written; raises the run-time
    // error of a control or conversion that fails.
    std::optional<ConfigValue> Encode(const std::string& id) const;
    void Correct(const std::string& id) const;

private:
    struct Entry {
        std::function<std::optional<ConfigValue>()> encode;
        std::function<void()> correct;
    };
    void Add(const std::string& id, std::function<std::optional<ConfigValue>()> encode,
        std::function<void()> correct = {});
    void AddText(const std::string& id, const std::string& field);
    // A number field that an empty box sends as `whenEmpty`.
    void AddNumber(const std::string& id, const std::string& field, const std::string& whenEmpty,
        bool wide = false);
    // The first selected element of an option array; `none` when none is.
    void AddChoice(const std::string& id, const std::string& array, int count,
        std::optional<std::int32_t> none);

    PropertyControls& dialog_;
    const int& resolutionFirstValue_;
    std::map<std::string, Entry> entries_;
};

// "kovra" edition in force.
bool KovraEdition();

}  // namespace kestrum::camerasettings
