#pragma once
// A settings file in memory: the scanner that reads it and the ordered list
// of its entries, plus the writer that turns the list back into the file.

#include <cstddef>
#include <string>
#include <string_view>

#include "inistore/IniEntry.h"
#include "inistore/IniScanner.h"
#include "inistore/TDListeBase.h"

namespace xerbini {

using IniEntryList = TDPListe<IniEntry>;

// The most elements an array entry may declare. A number element may be an
// empty token (read as 0) that takes no byte of the text, so the count alone
// bounds the reading; an entry declaring more is skipped like any line that
// does not parse.
inline constexpr std::size_t kMaxArrayElements = 1u << 20;

class IniDocument : public IniScanner {
public:
    IniEntryList& Entries() { return m_entries; }
    const IniEntryList& Entries() const { return m_entries; }

    // Replaces every entry by those of the text; fails only for zero bytes.
    // A Fehler of the entry list escapes, leaving what was read so far.
    bool ParseText(const char* bytes, std::size_t count);

    // Writes every entry in list order, enciphering keyed values in place.
    // Returns the message of the first entry that could not be written as
    // given (empty when all were); see WriteTypedValue for what is written.
    std::string Write(std::string& out);

private:
    bool ReadSectionLine(std::string& section, bool& textEnded);
    bool ParseEntryLine(std::string_view& name, IniValue& value);
    bool ParseArrayValue(IniValue& value);
    void SkipToLineEnd();
    void AppendEntry(
        std::string_view section, std::string_view name, bool hasValue, IniValue value);

    IniEntryList m_entries;
};

// How a value is written after " = ". A string that holds both quote
// characters, which no form of the dialect keeps, is written empty (s"" for a
// string value, "" for an element of a string array, whose other elements
// stay) and the result is false.
bool WriteTypedValue(const IniValue& value, std::string& out);

// The texts that values read from; both C-locale, never the program's locale.
std::int32_t ReadLongText(std::string_view text);
double ReadDoubleText(std::string_view text);

}  // namespace xerbini
