/*
 * Turns a parsed document into one line of text per entry, so that a test compares a whole result
 * at once. Parse feeds the bytes to a fresh document, DescribeEntries walks its list from the
 * first node on, and Describe renders a value with a prefix for its type. Entries are described
 * even when parsing fails, so a case can check the flag and what the document holds together.
 */
#pragma once
// Compact text forms of entries and values, so that tables of cases read as
// "bytes in, entries out" without a wall of assertions.

#include <string>
#include <vector>

#include "inistore/IniDocument.h"

namespace xerbini::test {

inline std::string Describe(const IniValue& v)
{
    auto ansi = [](const std::u16string& s) { return ToAnsi(s); };
    if (v.isArray) {
        std::string out = "a";
        // The letter after "a" names the element type, so the longs 1 and 2 read "an[1,2]" and an
        // empty byte array reads "a1[]".
        out += v.array.elementType == kTypeUI1 ? "1"
            : v.array.elementType == kTypeI4   ? "n"
            : v.array.elementType == kTypeR8   ? "d"
                                               : "s";
        out += "[";
        const std::size_t n = v.array.ElementCount();
        for (std::size_t i = 0; i < n; ++i) {
            if (i)
                out += ",";
            switch (v.array.elementType) {
            case kTypeUI1:
                out += std::to_string(v.array.bytes[i]);
                break;
            case kTypeI4:
                out += std::to_string(v.array.longs[i]);
                break;
            case kTypeR8:
                // std::to_string prints six decimals, so 2.5 must be expected as "2.500000".
                out += std::to_string(v.array.doubles[i]);
                break;
            default:
                out += ansi(v.array.strings[i]);
                break;
            }
        }
        return out + "]";
    }
    switch (v.type) {
    case kTypeEmpty:
        return "empty";
    case kTypeI2:
        return "i2:" + std::to_string(v.integer);
    case kTypeI4:
        return "n:" + std::to_string(v.integer);
    case kTypeR8:
        return "d:" + std::to_string(v.real);
    case kTypeString:
        return "s:" + ansi(v.text);
    default:
        return "type" + std::to_string(v.type);
    }
}

inline std::vector<std::string> DescribeEntries(const IniDocument& doc)
{
    std::vector<std::string> out;
    for (auto* node = doc.Entries().First(); node; node = node->next) {
        const IniEntry& e = *node->item;
        std::string line = std::string(e.Section()) + "|" + std::string(e.Name());
        // Without a value the line stops after the name: "S|K", as opposed to "S|K|empty" for a
        // value of the empty type.
        if (e.hasValue)
            line += "|" + Describe(e.value);
        out.push_back(line);
    }
    return out;
}

inline std::vector<std::string> Parse(const std::string& bytes, bool* ok = nullptr)
{
    IniDocument doc;
    const bool parsed = doc.ParseText(bytes.data(), bytes.size());
    if (ok)
        *ok = parsed;
    return DescribeEntries(doc);
}

}  // namespace xerbini::test
