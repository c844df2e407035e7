#pragma once
// The scanner over a settings file's bytes. Each operation follows one of the
// dialect's scanner rules; the quirks (a CR is never returned, LF counts as
// whitespace, a NUL ends the text) are what stored files rely on.

#include <cstddef>
#include <string_view>

namespace xerbini {

class IniScanner {
public:
    static constexpr int kEnd = -1;

    IniScanner() = default;
    IniScanner(const IniScanner&) = delete;
    IniScanner& operator=(const IniScanner&) = delete;
    virtual ~IniScanner() = default;

    void SetText(const char* bytes, std::size_t count);
    void ClearText();

    int ReadChar();
    void UnreadChar();
    // The byte at the cursor, without taking it; kEnd at the end.
    int PeekRaw() const;
    void SkipWhitespace();
    // Skips TAB and SPACE bytes: never a line end.
    void SkipBlanks();
    // Whether the cursor stands on a CR or an LF.
    bool AtLineEnd() const;
    bool ExpectChar(char expected);
    // Whitespace, "=", then the blanks after it on its line: a line end
    // after the "=" is left for the reader to see.
    bool ReadEquals();
    bool ReadDecimal(std::size_t& value);
    bool ReadHex(unsigned& value);
    bool ReadToken(std::string_view& text);
    bool ReadQuoted(std::string_view& text);
    bool ReadToLineEnd(std::string_view& text);

    static bool IsWhitespace(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

protected:
    const char* m_begin = nullptr;
    const char* m_cursor = nullptr;
    const char* m_end = nullptr;
    bool m_lineEndPassed = false;
    const char* m_lineEndAt = nullptr;  // the CR by which the line end was passed
};

}  // namespace xerbini
