#pragma once
// What one settings-store object does, in ANSI texts and typed values; the
// COM class only converts its arguments and reports the failures given here.

#include <string>
#include <string_view>

#include "inistore/IniDocument.h"
#include "inistore/IniValue.h"

namespace xerbini {

struct StoreStatus {
    bool ok = true;
    std::string message;  // ANSI; the description a failure is reported with

    static StoreStatus Ok() { return {}; }
    static StoreStatus Fail(std::string text) { return {false, std::move(text)}; }
};

class IniStore {
public:
    static std::string CreateIniFilename(std::string_view exeFilename);

    const std::string& Filename() const { return m_filename; }
    void SetFilename(std::string name) { m_filename = std::move(name); }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool on) { m_sorted = on; }

    StoreStatus Load();
    StoreStatus LoadNew(std::string filename);
    StoreStatus Save();
    StoreStatus SaveAs(std::string filename);

    // The value is assumed to be of an accepted type (the caller checks it).
    StoreStatus EntryCreate(std::string_view section, std::string_view name, const IniValue& value,
        std::string_view encryptionKey);
    // Replacing checks the section and name itself; the caller has already
    // checked the value and key, so a failed replace changes nothing but for
    // memory.
    StoreStatus EntryCreateOrReplace(std::string_view section, std::string_view name,
        const IniValue& value, std::string_view encryptionKey, bool& deleted);
    bool EntryDelete(std::string_view section, std::string_view name);
    // An empty key means the stored value as it is.
    StoreStatus EntryGet(std::string_view section, std::string_view name,
        std::string_view encryptionKey, IniValue& value);
    StoreStatus EntryCreateComment(std::string_view section, std::string_view comment);
    StoreStatus EntryCreateOrReplaceComment(
        std::string_view section, std::string_view comment, bool& deleted);

    IniDocument& Document() { return m_document; }

private:
    IniEntry* Lookup(std::string_view section, std::string_view name);
    std::string QuotedFileMessage(const char* prefix, const char* suffix) const;
    StoreStatus ParsingError() const;

    std::string m_filename;
    bool m_sorted = false;
    IniDocument m_document;
};

}  // namespace xerbini
