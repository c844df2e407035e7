#include "inistore/IniDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "inistore/IniCipher.h"

namespace xerbini {

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void AppendDouble(std::string& out, double value)
{
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void AppendLong(std::string& out, long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The quoted form of a text: double quotes unless the text holds one, then
// single quotes. A string value is read between those two only; an element of
// a string array is read between any two equal bytes, so one that holds both
// takes the first printable byte it does not hold. False when there is none.
bool AppendQuoted(std::string& out, const std::string& text, bool element)
{
    char quote = '"';
    if (text.find('"') != std::string::npos) {
        quote = '\'';
        if (text.find('\'') != std::string::npos) {
            if (!element)
                return false;
            quote = '\0';
            for (char c = '!'; c <= '~' && quote == '\0'; ++c) {
                if (text.find(c) == std::string::npos)
                    quote = c;
            }
            if (quote == '\0')
                return false;
        }
    }
    out += quote;
    out += text;
    out += quote;
    return true;
}

char ElementLetter(std::uint16_t elementType)
{
    switch (elementType) {
    case kTypeUI1:
        return '1';
    case kTypeI4:
        return 'n';
    case kTypeR8:
        return 'd';
    default:
        return 's';
    }
}

// False when a string element had to be written empty; the rest of the
// array is written all the same.
bool AppendArray(const IniArray& array, std::string& out)
{
    bool whole = true;
    const std::size_t count = array.FirstDimensionCount();
    out += "a ";
    AppendLong(out, static_cast<long>(count));
    out += ' ';
    out += ElementLetter(array.elementType);
    out += ' ';
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        switch (array.elementType) {
        case kTypeUI1:
            out += kHex[array.bytes[i] >> 4];
            out += kHex[array.bytes[i] & 0x0F];
            break;
        case kTypeI4:
            AppendLong(out, array.longs[i]);
            break;
        case kTypeR8:
            AppendDouble(out, array.doubles[i]);
            break;
        default:
            if (!AppendQuoted(out, ToAnsi(array.strings[i]), true)) {
                out += "\"\"";
                whole = false;
            }
            break;
        }
        out += ' ';
        if ((i + 1) % 32 == 0)
            out += "\r\n\t\t";
    }
    return whole;
}

}  // namespace

bool WriteTypedValue(const IniValue& value, std::string& out)
{
    if (value.isArray)
        return AppendArray(value.array, out);
    switch (value.type) {
    case kTypeString: {
        std::string text = "s";
        if (!AppendQuoted(text, ToAnsi(value.text), false)) {
            out += "s\"\"";
            return false;
        }
        out += text;
        return true;
    }
    case kTypeI2:
    case kTypeI4:
    case kTypeUI1:
        out += 'n';
        AppendLong(out, value.integer);
        return true;
    case kTypeBool:
        out += 'b';
        AppendLong(out, static_cast<std::int16_t>(value.integer));
        return true;
    case kTypeR4:
    case kTypeR8:
        out += 'd';
        AppendDouble(out, value.real);
        return true;
    default:
        out += "s\"\"";
        return true;
    }
}

std::string_view Cut400(std::string_view text)
{
    if (text.size() <= 400)
        return text;
    std::size_t end = 400;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

namespace {

bool IsWhitespaceByte(char c)
{
    return IniScanner::IsWhitespace(static_cast<unsigned char>(c));
}

// Whether the text from `at`, where no whitespace stands, would be read as a
// line of its own had a line feed before it ended a line: a comment, a
// section line, or a name and "=". A comment or a section name may hold a
// line feed before anything else, so this is what tells a text that holds
// one from a line that ends in LF alone and the line after it.
bool ReadsAsALine(std::string_view text, std::size_t at)
{
    if (at == text.size())
        return false;
    if (text[at] == ';' || text[at] == '[')
        return true;
    std::size_t i = at;
    while (i < text.size() && !IsWhitespaceByte(text[i]) && text[i] != '=')
        ++i;
    if (i == at)
        return false;
    while (i < text.size() && IsWhitespaceByte(text[i]))
        ++i;
    return i < text.size() && text[i] == '=';
}

// The first line feed in the text after which the text reads as a line of
// its own, or npos. Every line feed of a run of whitespace is followed by the
// same text, so a run is judged once, by its first line feed: the text is
// read in one pass, whatever runs of line feeds it holds.
std::size_t LineFeedBeforeALine(std::string_view text)
{
    std::size_t at = text.find('\n');
    while (at != std::string_view::npos) {
        std::size_t next = at + 1;
        while (next < text.size() && IsWhitespaceByte(text[next]))
            ++next;
        if (ReadsAsALine(text, next))
            return at;
        at = text.find('\n', next);
    }
    return std::string_view::npos;
}

// The halves of a key as the writer splits it; the texts given name them in
// the messages.
std::string CheckWrittenSection(std::string_view writtenSection, std::string_view section)
{
    using namespace std::string_view_literals;
    if (writtenSection.find_first_of("]\r\0"sv) != std::string_view::npos ||
        LineFeedBeforeALine(writtenSection) != std::string_view::npos)
        return "Illegal Section Name '" + std::string(Cut400(section)) +
            "'! A section can not hold ']' or a CR, nor a line feed before what reads as a line "
            "of its own.";
    return {};
}

std::string CheckWrittenName(std::string_view writtenName, std::string_view name)
{
    using namespace std::string_view_literals;
    if (writtenName.starts_with(';')) {
        if (writtenName.find_first_of("\r\0"sv) != std::string_view::npos ||
            LineFeedBeforeALine(writtenName) != std::string_view::npos)
            return "Illegal Comment '" + std::string(Cut400(name)) +
                "'! A comment can not hold a CR, nor a line feed before what reads as a line of "
                "its own.";
        return {};
    }
    if (writtenName.empty() || writtenName.front() == '[' ||
        writtenName.find_first_of(" \t\r\n=\0"sv) != std::string_view::npos)
        return "Illegal Entry Name '" + std::string(Cut400(name)) +
            "'! A name can not be empty, begin with '[', or hold a blank, a tab, a line break or "
            "'='.";
    return {};
}

// An entry that the writer, splitting its key at the first separator, would
// write as a comment though it is none, or the other way round: its
// section's name holds the separator.
std::string SplitKeyFailure(std::string_view section, std::string_view name)
{
    if (name.starts_with(';'))
        return "Illegal Comment '" + std::string(Cut400(name)) +
            "'! A comment can not be saved in a section whose name holds '##__##'.";
    return "Illegal Section Name '" + std::string(Cut400(section)) +
        "'! An entry can not be saved in a section whose name holds '##__##' and then ';': it "
        "would be written as a comment, without its value.";
}

}  // namespace

std::string CheckReadableKey(std::string_view section, std::string_view name)
{
    // Split as the writer splits the key, at its first separator.
    std::string key(section);
    key.append(kKeySeparator).append(name);
    const std::size_t at = key.find(kKeySeparator);
    const std::string_view written(key);
    const std::string_view writtenName = written.substr(at + kKeySeparator.size());
    std::string refused = CheckWrittenSection(written.substr(0, at), section);
    if (refused.empty())
        refused = CheckWrittenName(writtenName, name);
    if (refused.empty() && writtenName.starts_with(';') != name.starts_with(';'))
        refused = SplitKeyFailure(section, name);
    return refused;
}

std::int32_t ReadLongText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t {1} << 32)
            value = std::int64_t {1} << 32;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double ReadDoubleText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    double value = 0;
    const auto result =
        std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero, as strtod does.
        const std::string_view mantissa = text.substr(start, i - start);
        const auto e = mantissa.find_first_of("eE");
        value = (e != std::string_view::npos && e + 1 < mantissa.size() && mantissa[e + 1] == '-')
            ? 0.0
            : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

namespace {

bool HoldsText(const char* from, const char* to)
{
    for (; from < to; ++from) {
        if (*from != '\0' && !IniScanner::IsWhitespace(static_cast<unsigned char>(*from)))
            return true;
    }
    return false;
}

}  // namespace

void IniDocument::SkipToLineEnd()
{
    std::string_view skipped;
    if (ReadToLineEnd(skipped))
        EndedInLfAlone(skipped, false);
}

bool IniDocument::EndedInLfAlone(std::string_view text, bool mayHoldLineFeeds)
{
    // A line that ends in LF alone runs on to the next CR: the lines after it
    // would be taken into its text. What the writer writes holds line feeds
    // only in comments and section names, and never before a line of its own.
    std::size_t at = std::string_view::npos;
    if (mayHoldLineFeeds) {
        at = LineFeedBeforeALine(text);
    } else {
        at = text.find('\n');
        if (at != std::string_view::npos && !HoldsText(text.data() + at, text.data() + text.size()))
            at = std::string_view::npos;
    }
    if (at == std::string_view::npos)
        return false;
    m_unread = "Line " + std::to_string(LineAt(text.data() + at)) +
        " ends in LF alone, without CR: the text after it would not be read as written. End the "
        "line with CR LF.";
    return true;
}

bool IniDocument::EndsBefore(const char* what, const char* readAs)
{
    // The reader would go on into the next line for what is missing; that
    // line would be lost to it.
    if (!AtLineEnd())
        return false;
    m_unread = "Line " + std::to_string(LineAt(m_cursor)) + " ends " + what +
        ": the line after it would be read " + readAs + ".";
    return true;
}

void IniDocument::AppendEntry(const std::shared_ptr<const OwnedString>& sectionHead,
    std::string_view name, bool hasValue, IniValue value)
{
    IniEntry* entry = nullptr;
    try {
        entry = new IniEntry(sectionHead, name, hasValue, std::move(value), OwnedString());
    } catch (const std::bad_alloc&) {
        throw Fehler(__LINE__, "IniDocument.h", "No memory for an entry");
    }
    m_entries.Append(entry);
}

bool IniDocument::RanIntoTheEnd() const
{
    // A NUL inside an item fails only that item, and the reading goes on
    // after it; the end of the text leaves nothing to go on with.
    return m_cursor >= m_end && !(m_cursor > m_begin && m_cursor[-1] == '\0');
}

int IniDocument::LineAt(const char* at) const
{
    int line = 1;
    for (const char* p = m_begin; p < at; ++p)
        line += *p == '\n';
    return line;
}

bool IniDocument::LeftUnread(const char* itemStart, const char* from)
{
    if (!HoldsText(from, m_end))
        return false;
    m_unread = "The text from line " + std::to_string(LineAt(itemStart)) +
        " on was not read (a line there ends without CR LF, or a quote is not closed).";
    // Without a CR after it, its lines end in LF alone or the last one ends
    // without a line end.
    if (std::find(from, m_end, '\r') == m_end)
        m_unread += " End each line with CR LF.";
    return true;
}

bool IniDocument::NulLeftTextUnread()
{
    if (!HoldsText(m_cursor, m_end))
        return false;
    m_unread = "The text after the NUL byte in line " + std::to_string(LineAt(m_cursor - 1)) +
        " was not read.";
    return true;
}

namespace {

std::shared_ptr<const OwnedString> SectionHead(std::string_view section)
{
    std::string head(section);
    head += kKeySeparator;
    return std::make_shared<const OwnedString>(std::string_view(head));
}

}  // namespace

bool IniDocument::ParseText(const char* bytes, std::size_t count)
{
    m_unread.clear();
    if (count == 0)
        return false;
    // What the document held comes back when the text cannot be read whole,
    // and when the reading fails on the way (no memory): a failed load
    // leaves the document as it was.
    IniEntryList previous;
    previous.Swap(m_entries);
    SetText(bytes, count);
    m_elementBudget = count;
    struct TextGuard {
        IniScanner& scanner;
        ~TextGuard() { scanner.ClearText(); }
    } guard {*this};
    m_itemStart = bytes;
    m_failureLine = 0;
    try {
        ReadEntries();
    } catch (...) {
        m_failureLine = LineAt(m_itemStart);
        m_entries.RemoveAll();
        m_entries.Swap(previous);
        throw;
    }
    if (!m_unread.empty()) {
        m_entries.RemoveAll();
        m_entries.Swap(previous);
        return false;
    }
    return true;
}

void IniDocument::ReadEntries()
{
    // Every entry of a section shares the section's text.
    std::shared_ptr<const OwnedString> head = SectionHead({});
    std::string section;
    for (;;) {
        const int c = ReadChar();
        if (c == kEnd) {
            NulLeftTextUnread();
            break;
        }
        if (IsWhitespace(c))
            continue;
        UnreadChar();
        const char* itemStart = m_cursor;
        m_itemStart = itemStart;
        if (c == ';') {
            std::string_view line;
            if (ReadToLineEnd(line)) {
                if (!EndedInLfAlone(line, true))
                    AppendEntry(head, line, false, IniValue());
            } else if (RanIntoTheEnd()) {
                LeftUnread(itemStart, itemStart);
            }
        } else if (c == '[') {
            bool textEnded = false;
            if (!ReadSectionLine(section, textEnded) && textEnded)
                break;
            if (m_unread.empty())
                head = SectionHead(section);
        } else {
            std::string_view name;
            IniValue value;
            if (ParseEntryLine(name, value))
                AppendEntry(head, name, true, std::move(value));
            else if (RanIntoTheEnd())
                LeftUnread(itemStart, itemStart);
        }
        if (!m_unread.empty())
            break;
    }
}

bool IniDocument::ReadSectionLine(std::string& section, bool& textEnded)
{
    const char* itemStart = m_cursor;
    ReadChar();  // the "["
    const char* start = m_cursor;
    m_lineEndPassed = false;
    for (;;) {
        const int c = ReadChar();
        if (c == kEnd && !m_lineEndPassed) {
            textEnded = true;
            // Cut off at the end of the text it holds no entries; but lines
            // that ended in LF alone, or text after a NUL, were never read.
            if (!RanIntoTheEnd()) {
                NulLeftTextUnread();
            } else {
                const char* lf = std::find(start, m_end, '\n');
                if (lf != m_end)
                    LeftUnread(itemStart, lf);
            }
            return false;
        }
        if (m_lineEndPassed) {
            // The writer always closes a section line with "]".
            section.assign(start, m_lineEndAt);
            m_cursor = m_lineEndAt;
            if (EndedInLfAlone(std::string_view(start, section.size()), false))
                return true;
            break;
        }
        if (c == ']') {
            section.assign(start, m_cursor - 1);
            if (EndedInLfAlone(std::string_view(start, section.size()), true))
                return true;
            break;
        }
    }
    const char* rest = m_cursor;
    std::string_view ignored;
    if (ReadToLineEnd(ignored))
        EndedInLfAlone(ignored, false);
    else if (RanIntoTheEnd())
        LeftUnread(itemStart, rest);
    return true;
}

bool IniDocument::ParseEntryLine(std::string_view& name, IniValue& value)
{
    SkipWhitespace();
    if (!ReadToken(name) || name.empty()) {
        SkipToLineEnd();
        return false;
    }
    if (!ReadEquals()) {
        SkipToLineEnd();
        return false;
    }
    if (EndsBefore("after '=' without a value", "as its value; an empty text is written s\"\""))
        return false;
    const int letter = ReadChar();
    std::string_view text;
    switch (letter) {
    case 's': {
        const int next = PeekRaw();
        if (next == '"' || next == '\'') {
            if (!ReadQuoted(text))
                return false;
            value = IniValue::String(FromAnsi(text));
        } else {
            value = IniValue::String(u"");
        }
        return true;
    }
    case 'n':
        if (!ReadToLineEnd(text) || EndedInLfAlone(text, false))
            return false;
        value = IniValue::I4(ReadLongText(text));
        return true;
    case 'b':
        if (!ReadToLineEnd(text) || EndedInLfAlone(text, false))
            return false;
        value = IniValue::I2(
            static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadLongText(text) & 0xFFFF)));
        return true;
    case 'd':
        if (!ReadToLineEnd(text) || EndedInLfAlone(text, false))
            return false;
        value = IniValue::R8(ReadDoubleText(text));
        return true;
    case 'a':
        return ParseArrayValue(value);
    default:
        SkipToLineEnd();
        return false;
    }
}

bool IniDocument::ParseArrayValue(IniValue& value)
{
    // The count, the element letter and the first element stand on the line
    // of the "a", as the writer writes them.
    constexpr const char* kIntoTheArray = "into the array";
    SkipBlanks();
    if (EndsBefore("before the array's count and element letter", kIntoTheArray))
        return false;
    std::size_t count = 0;
    if (!ReadDecimal(count))
        return false;
    SkipBlanks();
    if (EndsBefore("before the array's element letter", kIntoTheArray))
        return false;
    const int letter = ReadChar();
    // An array refused for its letter or its count skips the rest of its own
    // line.
    const char* afterLetter = m_cursor;
    const auto skipTheLine = [&] {
        m_cursor = afterLetter;
        SkipToLineEnd();
    };
    std::uint16_t elementType = kTypeUI1;
    switch (letter) {
    case '1':
        elementType = kTypeUI1;
        break;
    case 'n':
        elementType = kTypeI4;
        break;
    case 'd':
        elementType = kTypeR8;
        break;
    case 's':
        elementType = kTypeString;
        break;
    default:
        skipTheLine();
        return false;
    }
    if (count > kMaxArrayElements || count > m_elementBudget) {
        skipTheLine();
        return false;
    }
    SkipBlanks();
    if (count > 0 && EndsBefore("before the array's first element", kIntoTheArray))
        return false;
    // Elements are collected as they are read rather than allocated up front:
    // the count comes from the file. Only the elements read are charged, so
    // that a damaged array does not take the budget of the arrays after it.
    IniArray array = IniArray::OneDimensional(elementType, 0);
    std::size_t read = 0;
    struct Charge {
        std::size_t& budget;
        const std::size_t& read;
        ~Charge() { budget -= read; }
    } charge {m_elementBudget, read};
    for (; read < count; ++read) {
        std::string_view text;
        switch (elementType) {
        case kTypeUI1: {
            unsigned byte = 0;
            if (!ReadHex(byte) || byte > 255)
                return false;
            array.bytes.push_back(static_cast<std::uint8_t>(byte));
            break;
        }
        case kTypeI4:
            if (!ReadToken(text))
                return false;
            array.longs.push_back(ReadLongText(text));
            break;
        case kTypeR8:
            if (!ReadToken(text))
                return false;
            array.doubles.push_back(ReadDoubleText(text));
            break;
        default:
            if (!ReadQuoted(text))
                return false;
            array.strings.push_back(FromAnsi(text));
            break;
        }
        const char* elementEnd = m_cursor;
        SkipWhitespace();
        // Numbers run on into the next line as the writer breaks an array's
        // lines; a line that reads as one of its own is no part of the array,
        // which holds fewer elements than it declares. (A string element may
        // begin with any byte, its delimiter.)
        if (read + 1 < count && elementType != kTypeString &&
            std::find_if(elementEnd, static_cast<const char*>(m_cursor),
                [](char c) { return c == '\r' || c == '\n'; }) != m_cursor &&
            ReadsAsALine(
                std::string_view(m_cursor, static_cast<std::size_t>(m_end - m_cursor)), 0)) {
            m_cursor = elementEnd;
            SkipBlanks();
            EndsBefore("before the array's last element", kIntoTheArray);
            return false;
        }
    }
    array.bounds.front().count = static_cast<std::uint32_t>(count);
    value = IniValue::Array(std::move(array));
    return true;
}

namespace {

std::string EncipherFailure(std::string_view name)
{
    return "Error encrypting '" + std::string(name) +
        "'! Please ensure that you passed a valid Key. Only Strings can be encrypted.";
}

std::string BothQuotesFailure(std::string_view name)
{
    return "Error writing '" + std::string(name) +
        "'! A string can not be saved when it holds both a single and a double quote.";
}

}  // namespace

std::string IniDocument::PrepareWrite()
{
    // Records are made aside first, so that a failure leaves every value as
    // it was.
    std::vector<std::pair<IniEntry*, IniValue>> records;
    std::string scratch;
    // Entries of one section share its text, which is checked once.
    const OwnedString* checkedHead = nullptr;
    for (auto* node = m_entries.First(); node; node = node->next) {
        IniEntry& entry = *node->item;
        const std::string name = entry.Name();
        if (entry.keyHead.get() != checkedHead) {
            std::string unreadable = CheckWrittenSection(entry.Section(), entry.Section());
            if (!unreadable.empty())
                return unreadable;
            checkedHead = entry.keyHead.get();
        }
        std::string unreadable = CheckWrittenName(name, name);
        if (!unreadable.empty())
            return unreadable;
        // The key is split at its first separator: in a section whose name
        // holds one, a comment could be written as an entry line and an
        // entry as a comment without its value.
        const bool writtenAsComment = name.starts_with(';');
        if (writtenAsComment != entry.IsComment()) {
            const std::string_view head = entry.keyHead->view();
            return SplitKeyFailure(
                head.substr(0, head.size() - kKeySeparator.size()), entry.keyTail.view());
        }
        if (writtenAsComment)
            continue;
        const IniValue* value = &entry.value;
        if (entry.encryptionKey.size() != 0 && !entry.value.IsByteArray()) {
            IniValue record = entry.value;
            if (!EncryptValue(entry.encryptionKey.view(), record))
                return EncipherFailure(name);
            records.emplace_back(&entry, std::move(record));
            value = &records.back().second;
        }
        if (value->isArray && value->array.FirstDimensionCount() > kMaxArrayElements)
            return "Error writing '" + name + "'! An array of " +
                std::to_string(value->array.FirstDimensionCount()) +
                " elements can not be read back; an array can hold at most " +
                std::to_string(kMaxArrayElements) + ".";
        // The value is written aside by the writer's own code, so that what
        // it would find only while writing stops the save here.
        scratch.clear();
        if (!WriteTypedValue(*value, scratch))
            return BothQuotesFailure(name);
    }
    for (auto& [entry, record] : records)
        entry->value = std::move(record);
    return {};
}

std::string IniDocument::Write(std::string& out)
{
    std::string firstFailure;
    // The first entry always gets its section line, whatever its section is
    // called, so that it reads back in the section it was in.
    bool sectionWritten = false;
    std::string lastSection;
    const OwnedString* lastHead = nullptr;  // entries of one section share it
    for (auto* node = m_entries.First(); node; node = node->next) {
        IniEntry& entry = *node->item;
        const std::string_view section = entry.Section();
        const std::string name = entry.Name();
        const bool sameHead = entry.keyHead.get() == lastHead;
        lastHead = entry.keyHead.get();
        if (!sectionWritten || (!sameHead && section != lastSection)) {
            sectionWritten = true;
            out += '[';
            out += section;
            out += "]\r\n";
            lastSection.assign(section);
        }
        if (!lastSection.empty())
            out += '\t';
        out += name;
        if (!name.empty() && name.front() == ';') {
            out += "\r\n";
            continue;
        }
        out += " = ";
        bool writeEmpty = false;
        if (entry.encryptionKey.size() != 0 &&
            !EncryptValue(entry.encryptionKey.view(), entry.value)) {
            if (firstFailure.empty())
                firstFailure = EncipherFailure(name);
            writeEmpty = !entry.value.isArray && entry.value.type == kTypeString;
        }
        if (writeEmpty || !entry.hasValue) {
            out += "s\"\"";
        } else if (!WriteTypedValue(entry.value, out) && firstFailure.empty()) {
            firstFailure = BothQuotesFailure(name);
        }
        out += "\r\n";
    }
    return firstFailure;
}

}  // namespace xerbini
