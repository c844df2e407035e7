/*
 * Parses a settings text once into a map of typed values per section, then answers lookups from
 * that map alone. The constructor cuts the text into lines and hands each to ParseLine with the
 * current section name, which a header line changes for the lines after it. Unusable lines are
 * dropped without a report, so a getter returns the same empty result for a missing key, a skipped
 * entry and a value of the other kind.
 */
#include "platform/ui/LayoutSource.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kui {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Decimal with an optional sign; out-of-range values are refused.
std::optional<long> ParseInteger(std::string_view s)
{
    const std::string text(Trim(s));
    if (text.empty())
        return std::nullopt;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE)
        return std::nullopt;
    return value;
}

}  // namespace

IniTextSource::IniTextSource(std::string_view text)
{
    // Entries before any section line belong to the unnamed section.
    std::string section;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        // Either character ends a line, so CR LF yields an extra empty line, which ParseLine
        // skips.
        auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        // A NUL ends the text, as it does for the settings store.
        std::string_view line = text.substr(start, end - start);
        const auto nul = line.find('\0');
        ParseLine(line.substr(0, nul), section);
        if (nul != std::string_view::npos)
            break;
        start = end + 1;
    }
}

std::optional<IniTextSource> IniTextSource::FromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return IniTextSource(bytes.str());
}

void IniTextSource::ParseLine(std::string_view raw, std::string& section)
{
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';')
        return;
    if (line.front() == '[') {
        const auto close = line.find(']');
        // Without a closing bracket the rest of the line is the name: "[Tools" and "[Tools]" both
        // give "Tools".
        section = std::string(
            line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        if (!m_values.count(section)) {
            m_values[section];
            m_order.push_back(section);
        }
        return;
    }
    // For "Width = n120" the name is "Width", the type 'n' and the number 120.
    const auto nameEnd = line.find_first_of(" \t=");
    if (nameEnd == std::string_view::npos || nameEnd == 0)
        return;
    const std::string name(line.substr(0, nameEnd));
    std::string_view rest = Trim(line.substr(nameEnd));
    if (rest.empty() || rest.front() != '=')
        return;
    rest = Trim(rest.substr(1));
    if (rest.empty())
        return;

    Value value {rest.front(), {}, 0};
    const std::string_view body = rest.substr(1);
    switch (value.type) {
    case 's': {
        if (body.empty() || (body.front() != '"' && body.front() != '\''))
            return;
        // The text ends at the next quote of the kind that opened it, so s"it's" gives it's;
        // anything after that quote is ignored.
        const auto close = body.find(body.front(), 1);
        if (close == std::string_view::npos)
            return;
        value.text = std::string(body.substr(1, close - 1));
        break;
    }
    case 'n':
    case 'b': {
        const auto number = ParseInteger(body);
        if (!number)
            return;
        value.number = *number;
        break;
    }
    default:
        return;
    }
    // Entries ahead of any header get their section listed here, and only once one of them has
    // parsed.
    if (!m_values.count(section)) {
        m_values[section];
        m_order.push_back(section);
    }
    // An earlier entry that was skipped never got here, so a later valid one with its name is
    // still stored.
    m_values[section].try_emplace(name, std::move(value));
}

const IniTextSource::Value* IniTextSource::Find(
    const std::string& section, const std::string& key) const
{
    const auto s = m_values.find(section);
    if (s == m_values.end())
        return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

std::optional<std::string> IniTextSource::GetString(
    const std::string& section, const std::string& key) const
{
    const Value* v = Find(section, key);
    if (!v || v->type != 's')
        return std::nullopt;
    return v->text;
}

std::optional<long> IniTextSource::GetInteger(
    const std::string& section, const std::string& key) const
{
    const Value* v = Find(section, key);
    // ParseLine stores only s, n and b values, so whatever is not s holds a number.
    if (!v || v->type == 's')
        return std::nullopt;
    return v->number;
}

}  // namespace kui
