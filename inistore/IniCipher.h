#pragma once
// Enciphered string values: Twofish in ECB mode over the NUL-terminated ANSI
// text padded with zeros to whole blocks, followed by a 4-byte length trailer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "inistore/IniValue.h"

namespace xerbini {

// Mixed into the length trailer; files written with one mask read only with
// the same one, and the main.ini template's enciphered password depends on it.
inline constexpr std::array<std::uint8_t, 4> kTrailerMask {0x5A, 0xC3, 0x96, 0x2E};

inline constexpr long kCipherInvalidKey = -1;
inline constexpr long kCipherBufferTooSmall = -2;
inline constexpr long kCipherBadLength = -3;

// The key text padded with "0" to 32, 48 or 64 digits (at most the first 64).
std::string MakeKeyMaterial(std::string_view keyText);

// Gives the enciphered byte count P and sets outputSize to the record size
// P + 4, or a negative error.
long EncryptString(std::string_view keyText, const std::uint8_t* plaintext, std::size_t length,
    std::uint8_t* output, std::size_t& outputSize);
// Gives the deciphered byte count (recordSize - 4), or a negative error.
long DecryptBytes(std::string_view keyText, const std::uint8_t* record, std::size_t recordSize,
    std::uint8_t* output, std::size_t outputSize);

// Replaces a string value by its record in place. A byte array counts as
// already enciphered; anything else that is not a string fails unchanged.
bool EncryptValue(std::string_view keyText, IniValue& value);
// Deciphers a record into a string. A record whose length trailer is
// impossible for its size (not within its last block) does not decipher.
bool DecryptValue(std::string_view keyText, const IniValue& value, IniValue& result);

}  // namespace xerbini
