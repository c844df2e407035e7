#pragma once
// The error exception of the entry list: misuse of the list (no current node,
// removal from an empty list, an unknown comparison operator, no memory for
// an insertion) is raised as a Fehler that names the template's source line
// and header, so that a reader of a parse failure sees where the list gave up.

#include <exception>
#include <string>

namespace xerbini {

class Exception : public std::exception {
public:
    explicit Exception(std::string text) : m_text(std::move(text)) { }
    const char* what() const noexcept override { return m_text.c_str(); }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

class Fehler : public Exception {
public:
    Fehler(int sourceLine, const char* headerName, std::string text)
        : Exception(std::move(text)), m_sourceLine(sourceLine), m_headerName(headerName)
    {
    }
    int sourceLine() const { return m_sourceLine; }
    const char* headerName() const { return m_headerName; }

private:
    int m_sourceLine;
    const char* m_headerName;
};

}  // namespace xerbini
