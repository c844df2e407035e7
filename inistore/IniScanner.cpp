/*
 * Moves a cursor over the caller's bytes and cuts numbers, tokens, quoted texts and line rests out
 * of them. Most reading goes through ReadChar, which drops CRs; PeekRaw and SkipBlanks look at the
 * raw bytes instead. ReadToken and ReadToLineEnd clear the line-end flag, let ReadChar note the
 * first CR it drops, and set the cursor back there. Texts come out as views into the buffer, which
 * must outlive them.
 */
#include "inistore/IniScanner.h"

#include <limits>

namespace xerbini {

void IniScanner::SetText(const char* bytes, std::size_t count)
{
    m_begin = m_cursor = bytes;
    m_end = bytes + count;
    m_lineEndPassed = false;
}

void IniScanner::ClearText()
{
    m_begin = m_cursor = m_end = nullptr;
}

int IniScanner::ReadChar()
{
    for (;;) {
        if (m_cursor >= m_end)
            return kEnd;
        // A NUL is consumed before kEnd is returned, while at the true end the cursor stays put.
        // After kEnd a plain step back could therefore land on a character already used.
        const unsigned char c = static_cast<unsigned char>(*m_cursor++);
        if (c == '\0')
            return kEnd;
        if (c == '\r') {
            // Only the first CR since the flag was cleared is remembered, so of two CRs in a row
            // the line ends at the first.
            if (!m_lineEndPassed)
                m_lineEndAt = m_cursor - 1;
            m_lineEndPassed = true;
            continue;
        }
        return c;
    }
}

void IniScanner::UnreadChar()
{
    // One raw byte back is the character ReadChar just returned; CRs dropped before it stay
    // passed.
    if (m_cursor > m_begin)
        --m_cursor;
}

int IniScanner::PeekRaw() const
{
    if (m_cursor >= m_end)
        return kEnd;
    return static_cast<unsigned char>(*m_cursor);
}

void IniScanner::SkipWhitespace()
{
    for (;;) {
        const int c = ReadChar();
        if (c == kEnd) {
            // Stand on a NUL again, so that the item being read fails on it.
            if (m_cursor > m_begin && m_cursor <= m_end && m_cursor[-1] == '\0')
                UnreadChar();
            return;
        }
        if (!IsWhitespace(c)) {
            UnreadChar();
            return;
        }
    }
}

void IniScanner::SkipBlanks()
{
    while (m_cursor < m_end && (*m_cursor == ' ' || *m_cursor == '\t'))
        ++m_cursor;
}

bool IniScanner::AtLineEnd() const
{
    const int c = PeekRaw();
    return c == '\r' || c == '\n';
}

bool IniScanner::ExpectChar(char expected)
{
    return ReadChar() == static_cast<unsigned char>(expected);
}

bool IniScanner::ReadEquals()
{
    const char* start = m_cursor;
    SkipWhitespace();
    if (!ExpectChar('=')) {
        // Back to the start, so that the caller can try the line as something else.
        m_cursor = start;
        return false;
    }
    SkipBlanks();
    return true;
}

bool IniScanner::ReadDecimal(std::size_t& value)
{
    int c = ReadChar();
    if (c < '0' || c > '9')
        return false;
    constexpr std::size_t kCap = std::numeric_limits<std::size_t>::max() / 16;
    value = 0;
    while (c >= '0' && c <= '9') {
        // Below the cap the next digit cannot overflow. Later digits are consumed but not added,
        // so a huge number stays at or above the cap and never wraps to a small one.
        if (value < kCap)
            value = value * 10 + static_cast<std::size_t>(c - '0');
        c = ReadChar();
    }
    if (c != kEnd)
        UnreadChar();
    return true;
}

static int HexDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IniScanner::ReadHex(unsigned& value)
{
    int c = ReadChar();
    if (HexDigit(c) < 0)
        return false;
    value = 0;
    while (HexDigit(c) >= 0) {
        // Seven significant digits are kept: 12345678 gives 0x1234567, and the last 8 is consumed
        // without effect.
        if (value <= 0xFFFFFF)
            value = value * 16 + static_cast<unsigned>(HexDigit(c));
        c = ReadChar();
    }
    if (c != kEnd)
        UnreadChar();
    return true;
}

bool IniScanner::ReadToken(std::string_view& text)
{
    const char* start = m_cursor;
    m_lineEndPassed = false;
    for (;;) {
        const int c = ReadChar();
        if (c == kEnd)
            return false;
        // The character after the CR has been taken by now, so the cursor returns to the CR: "ab",
        // CR, "cd" gives "ab".
        if (m_lineEndPassed) {
            m_cursor = m_lineEndAt;
            break;
        }
        if (IsWhitespace(c) || c == '=') {
            UnreadChar();
            break;
        }
    }
    text = std::string_view(start, static_cast<std::size_t>(m_cursor - start));
    return true;
}

bool IniScanner::ReadQuoted(std::string_view& text)
{
    // Whatever character comes first is the delimiter, so "it's" in double quotes gives it's. The
    // view is a raw slice in which CRs and line feeds remain.
    const int delimiter = ReadChar();
    if (delimiter == kEnd)
        return false;
    const char* start = m_cursor;
    for (;;) {
        const int c = ReadChar();
        if (c == kEnd)
            return false;
        if (c == delimiter)
            break;
    }
    text = std::string_view(start, static_cast<std::size_t>(m_cursor - 1 - start));
    return true;
}

bool IniScanner::ReadToLineEnd(std::string_view& text)
{
    const char* start = m_cursor;
    m_lineEndPassed = false;
    while (!m_lineEndPassed) {
        if (ReadChar() == kEnd)
            return false;
    }
    // The loop ends one character past the CR; going back leaves the line end unread for the
    // caller.
    m_cursor = m_lineEndAt;
    text = std::string_view(start, static_cast<std::size_t>(m_cursor - start));
    return true;
}

}  // namespace xerbini
