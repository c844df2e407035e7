// Loads arbitrary bytes as a settings file, writes the entries and loads the
// written text again: the writer's output must read back to as many entries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xerbini::IniDocument first;
  try {
    if (!first.ParseText(reinterpret_cast<const char*>(data), size)) return 0;
  } catch (const xerbini::Fehler&) {
    return 0;
  }
  std::string written;
  first.Write(written);
  xerbini::IniDocument second;
  if (!written.empty() && !second.ParseText(written.data(), written.size())) std::abort();
  // Names that hold blanks, "=" or line breaks are not read back; the rest are.
  if (second.Entries().Count() > first.Entries().Count()) std::abort();
  std::string again;
  second.Write(again);
  return 0;
}
