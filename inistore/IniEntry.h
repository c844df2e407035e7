#pragma once
// One entry line or comment line of a settings file.

#include <utility>

#include "inistore/IniValue.h"
#include "inistore/OwnedString.h"

namespace xerbini {

inline constexpr std::string_view kKeySeparator = "##__##";

struct IniEntry {
    OwnedString key;        // section + "##__##" + name, in the caller's case
    OwnedString sortKey;    // the same text; orders sorted insertion
    bool hasValue = false;  // a comment read from a file has no value at all
    IniValue value;
    OwnedString encryptionKey;  // never reaches the file

    IniEntry(OwnedString internalKey, bool withValue, IniValue v, OwnedString cipherKey)
        : key(internalKey),
          sortKey(std::move(internalKey)),
          hasValue(withValue),
          value(std::move(v)),
          encryptionKey(std::move(cipherKey))
    {
    }

    bool Less(const IniEntry& other) const { return sortKey < other.sortKey; }
    bool Equal(const IniEntry& other) const { return key == other.key; }

    std::string_view Section() const
    {
        const std::string_view k = key.view();
        const auto at = k.find(kKeySeparator);
        return at == std::string_view::npos ? k : k.substr(0, at);
    }
    std::string_view Name() const
    {
        const std::string_view k = key.view();
        const auto at = k.find(kKeySeparator);
        return at == std::string_view::npos ? std::string_view {}
                                            : k.substr(at + kKeySeparator.size());
    }
    bool IsComment() const { return Name().starts_with(';'); }
};

inline OwnedString MakeInternalKey(std::string_view section, std::string_view name)
{
    std::string key;
    key.reserve(section.size() + kKeySeparator.size() + name.size());
    key.append(section).append(kKeySeparator).append(name);
    return OwnedString(std::string_view(key));
}

}  // namespace xerbini
