// Loads arbitrary bytes as a settings file, writes the entries and loads the
// written text again. Entry counts may differ on the way back (a section
// name that holds the key separator is split where it is written), so only
// the reading of what was written is checked. A file may make no more array
// elements than it has bytes, so that no input can make the store build
// arrays out of nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "inistore/IniDocument.h"

namespace {

std::size_t ElementCount(const xerbini::IniDocument& document)
{
    std::size_t count = 0;
    for (auto* node = document.Entries().First(); node; node = node->next) {
        if (node->item->value.isArray)
            count += node->item->value.array.ElementCount();
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    xerbini::IniDocument first;
    try {
        if (!first.ParseText(reinterpret_cast<const char*>(data), size))
            return 0;
    } catch (const xerbini::Fehler&) {
        return 0;
    }
    if (ElementCount(first) > size)
        std::abort();
    // A save refuses what it could not write so that it reads back.
    if (!first.PrepareWrite().empty())
        return 0;
    std::string written;
    first.Write(written);
    xerbini::IniDocument second;
    if (!written.empty() && !second.ParseText(written.data(), written.size()))
        std::abort();
    std::string again;
    second.Write(again);
    return 0;
}
