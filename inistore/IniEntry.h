#pragma once
// One entry line or comment line of a settings file.

#include <memory>
#include <string>
#include <utility>

#include "inistore/IniValue.h"
#include "inistore/OwnedString.h"

namespace xerbini {

inline constexpr std::string_view kKeySeparator = "##__##";

// The internal key is section + "##__##" + name, in the caller's case. It is
// held in two parts: the section with the separator, which the entries read
// from one section share (a file of one long section name and many short
// lines would otherwise hold that name once for every line), and the name.
struct IniEntry {
    std::shared_ptr<const OwnedString> keyHead;  // section + "##__##"
    OwnedString keyTail;                         // the name
    bool hasValue = false;                       // a comment read from a file has no value at all
    IniValue value;
    OwnedString encryptionKey;  // never reaches the file

    // Splits the key at its first separator.
    IniEntry(const OwnedString& internalKey, bool withValue, IniValue v, OwnedString cipherKey)
        : hasValue(withValue), value(std::move(v)), encryptionKey(std::move(cipherKey))
    {
        const std::string_view k = internalKey.view();
        const auto at = k.find(kKeySeparator);
        const std::size_t headSize =
            at == std::string_view::npos ? k.size() : at + kKeySeparator.size();
        keyHead = std::make_shared<const OwnedString>(k.substr(0, headSize));
        keyTail = OwnedString(k.substr(headSize));
    }
    // `head` is a section followed by the separator.
    IniEntry(std::shared_ptr<const OwnedString> head, std::string_view name, bool withValue,
        IniValue v, OwnedString cipherKey)
        : keyHead(std::move(head)),
          keyTail(name),
          hasValue(withValue),
          value(std::move(v)),
          encryptionKey(std::move(cipherKey))
    {
    }

    std::string Key() const
    {
        std::string key(keyHead->view());
        key += keyTail.view();
        return key;
    }
    // Whether the key equals `key` with the ASCII letters compared without
    // regard to case.
    bool KeyEqualsNoCase(std::string_view key) const
    {
        const std::string_view head = keyHead->view();
        return key.size() == head.size() + keyTail.size() &&
            EqualsAsciiNoCase(head, key.substr(0, head.size())) &&
            EqualsAsciiNoCase(keyTail.view(), key.substr(head.size()));
    }
    // Byte-wise on the whole keys, unsigned, a prefix first.
    bool Less(const IniEntry& other) const { return CompareKeys(other) < 0; }
    bool Equal(const IniEntry& other) const { return CompareKeys(other) == 0; }

    // The key split at its first separator, as the writer splits it.
    std::string_view Section() const
    {
        const std::string_view head = keyHead->view();
        const auto at = head.find(kKeySeparator);
        return at == std::string_view::npos ? head : head.substr(0, at);
    }
    std::string Name() const
    {
        const std::string_view head = keyHead->view();
        const auto at = head.find(kKeySeparator);
        if (at == std::string_view::npos)
            return {};
        std::string name(head.substr(at + kKeySeparator.size()));
        name += keyTail.view();
        return name;
    }
    // Whether the entry is a comment: its name begins with ";". A file's
    // entry keeps its section and name as read; an entry made from a whole
    // key takes as its name what follows the key's first separator. The
    // writer splits every key there, so that a read entry of a section whose
    // name holds the separator may be written as another kind of line than
    // it is; a save refuses such an entry (see PrepareWrite).
    bool IsComment() const { return keyTail.view().starts_with(';'); }

private:
    int CompareKeys(const IniEntry& other) const
    {
        const std::string_view a[2] = {keyHead->view(), keyTail.view()};
        const std::string_view b[2] = {other.keyHead->view(), other.keyTail.view()};
        std::size_t ia = 0, ib = 0, pa = 0, pb = 0;
        for (;;) {
            while (ia < 2 && pa == a[ia].size()) {
                ++ia;
                pa = 0;
            }
            while (ib < 2 && pb == b[ib].size()) {
                ++ib;
                pb = 0;
            }
            if (ia == 2 || ib == 2)
                return (ia == 2 ? 0 : 1) - (ib == 2 ? 0 : 1);
            const auto x = static_cast<unsigned char>(a[ia][pa++]);
            const auto y = static_cast<unsigned char>(b[ib][pb++]);
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
};

inline OwnedString MakeInternalKey(std::string_view section, std::string_view name)
{
    std::string key;
    key.reserve(section.size() + kKeySeparator.size() + name.size());
    key.append(section).append(kKeySeparator).append(name);
    return OwnedString(std::string_view(key));
}

}  // namespace xerbini
