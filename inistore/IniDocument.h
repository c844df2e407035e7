#pragma once
// A settings file in memory: the scanner that reads it and the ordered list
// of its entries, plus the writer that turns the list back into the file.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "inistore/IniEntry.h"
#include "inistore/IniScanner.h"
#include "inistore/TDListeBase.h"

namespace xerbini {

using IniEntryList = TDPListe<IniEntry>;

// The most elements an array may have: the reader skips an entry declaring
// more like any line that does not parse, and a save refuses to write one.
// A number element may be an empty token (read as 0) that takes no byte of
// the text, so a file's arrays together may also read no more elements than
// the file has bytes (every element the writer writes takes two or more); an
// array declaring more than are left is skipped the same way. Only elements
// read count, so a damaged array does not cost the arrays after it.
inline constexpr std::size_t kMaxArrayElements = 1u << 20;

class IniDocument : public IniScanner {
public:
    IniEntryList& Entries() { return m_entries; }
    const IniEntryList& Entries() const { return m_entries; }

    // Replaces every entry by those of the text. Fails for zero bytes, and
    // when the reading would leave text unread or read it otherwise than as
    // written: a line that runs into the end of the text without a CR, a
    // line that ends in LF alone anywhere (the lines after it would be taken
    // into it; a comment or a section name may hold a line feed, but not
    // before what reads as a line of its own), a line that ends after "="
    // or before an array's count, element letter or first element (the line
    // after it would be read as the value), or text after a NUL byte between
    // lines. UnreadText() then says where. Every failure keeps the entries
    // the document held, also a Fehler of the entry list or a std::bad_alloc,
    // which escape.
    bool ParseText(const char* bytes, std::size_t count);
    const std::string& UnreadText() const { return m_unread; }
    // After a reading that a Fehler or a std::bad_alloc ended: the line of
    // the item it was reading.
    int FailureLine() const { return m_failureLine; }

    // Enciphers every keyed value and checks that every entry can be
    // written so that it reads back (its section and name, the length of its
    // arrays, a string holding both quotes), before anything is written. On a
    // failure gives the message of the first entry that failed and changes no
    // value; else enciphers in place and gives an empty text, and Write then
    // writes every entry as given.
    std::string PrepareWrite();

    // Writes every entry in list order, enciphering keyed values in place.
    // Returns the message of the first entry that could not be written as
    // given (empty when all were); see WriteTypedValue for what is written.
    std::string Write(std::string& out);

private:
    void ReadEntries();
    bool ReadSectionLine(std::string& section, bool& textEnded);
    bool ParseEntryLine(std::string_view& name, IniValue& value);
    bool ParseArrayValue(IniValue& value);
    void SkipToLineEnd();
    bool RanIntoTheEnd() const;
    bool EndedInLfAlone(std::string_view text, bool mayHoldLineFeeds);
    bool EndsBefore(const char* what, const char* readAs);
    bool LeftUnread(const char* itemStart, const char* from);
    bool NulLeftTextUnread();
    int LineAt(const char* at) const;
    void AppendEntry(const std::shared_ptr<const OwnedString>& sectionHead, std::string_view name,
        bool hasValue, IniValue value);

    IniEntryList m_entries;
    std::size_t m_elementBudget = 0;
    std::string m_unread;
    const char* m_itemStart = nullptr;
    int m_failureLine = 0;
};

// How a value is written after " = ". A string value that holds both quote
// characters, which no form of the dialect keeps, is written empty (s"") and
// the result is false; so is an element of a string array that holds every
// printable character (written "", the other elements stay).
bool WriteTypedValue(const IniValue& value, std::string& out);

// The message with which an entry is refused whose section or name the
// reader would not read back as given, or an empty text. The writer gives the
// first entry a section line whatever its section is called.
std::string CheckReadableKey(std::string_view section, std::string_view name);

// "%.400s" of a text, never cutting a UTF-8 character in two.
std::string_view Cut400(std::string_view text);

// The texts that values read from; both C-locale, never the program's locale.
std::int32_t ReadLongText(std::string_view text);
double ReadDoubleText(std::string_view text);

}  // namespace xerbini
