// Loads arbitrary bytes as a settings file, saves the entries and loads the
// saved text again. What a load reports as read must come back whole from
// the save: the same entries in the same order with the same values, so that
// no line was taken into another's text or left unread. A file may make no
// more array elements than it has bytes, so that no input can make the store
// build arrays out of nothing.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "inistore/IniDocument.h"

namespace {

using xerbini::IniDocument;
using xerbini::IniEntry;
using xerbini::IniValue;

std::size_t ElementCount(const IniDocument& document)
{
    std::size_t count = 0;
    for (auto* node = document.Entries().First(); node; node = node->next) {
        if (node->item->value.isArray)
            count += node->item->value.array.ElementCount();
    }
    return count;
}

// A section name that holds the key separator is split there when it is
// written; only such an entry may be refused by a save after a load.
bool SectionHoldsTheSeparator(const IniDocument& document)
{
    for (auto* node = document.Entries().First(); node; node = node->next) {
        if (node->item->Section().size() + xerbini::kKeySeparator.size() <
            node->item->keyHead->size())
            return true;
    }
    return false;
}

// Doubles as the writer writes them; a value too large for a double reads
// as infinity, which the writer cannot write so that it reads back.
bool SameDouble(double first, double second)
{
    if (!std::isfinite(first))
        return true;
    std::string a;
    std::string b;
    xerbini::WriteTypedValue(IniValue::R8(first), a);
    xerbini::WriteTypedValue(IniValue::R8(second), b);
    return a == b;
}

bool IsInteger(std::uint16_t type)
{
    return type == xerbini::kTypeI2 || type == xerbini::kTypeI4;
}

bool SameValue(const IniValue& a, const IniValue& b)
{
    if (a.isArray != b.isArray)
        return false;
    if (a.isArray) {
        const xerbini::IniArray& x = a.array;
        const xerbini::IniArray& y = b.array;
        if (x.elementType != y.elementType || x.ElementCount() != y.ElementCount() ||
            x.bytes != y.bytes || x.longs != y.longs || x.strings != y.strings)
            return false;
        for (std::size_t i = 0; i < x.doubles.size(); ++i) {
            if (!SameDouble(x.doubles[i], y.doubles[i]))
                return false;
        }
        return true;
    }
    // A Boolean line reads as a 16-bit integer, which is written as a number.
    if (IsInteger(a.type) && IsInteger(b.type))
        return a.integer == b.integer;
    if (a.type != b.type)
        return false;
    if (a.type == xerbini::kTypeR8)
        return SameDouble(a.real, b.real);
    return a.text == b.text;
}

bool SameEntries(const IniDocument& first, const IniDocument& second)
{
    auto* a = first.Entries().First();
    auto* b = second.Entries().First();
    for (; a && b; a = a->next, b = b->next) {
        const IniEntry& x = *a->item;
        const IniEntry& y = *b->item;
        if (x.Key() != y.Key() || x.hasValue != y.hasValue ||
            (x.hasValue && !SameValue(x.value, y.value)))
            return false;
    }
    return !a && !b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IniDocument first;
    try {
        if (!first.ParseText(reinterpret_cast<const char*>(data), size))
            return 0;
    } catch (const xerbini::Fehler&) {
        return 0;
    }
    if (ElementCount(first) > size)
        std::abort();
    // A save refuses what it could not write so that it reads back; of what
    // a load gave, that is only what a section holding the separator makes.
    if (!first.PrepareWrite().empty()) {
        if (!SectionHoldsTheSeparator(first))
            std::abort();
        return 0;
    }
    std::string written;
    if (!first.Write(written).empty())
        std::abort();
    IniDocument second;
    if (written.empty()) {
        if (first.Entries().Count() != 0)
            std::abort();
        return 0;
    }
    if (!second.ParseText(written.data(), written.size()) || !SameEntries(first, second))
        std::abort();
    return 0;
}
