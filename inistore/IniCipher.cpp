/*
 * Turns string values into Twofish records and back, so that they can be stored as byte arrays.
 * EncryptValue converts the text to ANSI, has EncryptString encipher it and append a masked
 * length, and puts the record in the value's place. DecryptValue checks that length against the
 * record's size before DecryptBytes deciphers the blocks. Both directions build their key in
 * SetUpKey, so the same key text must be given to each.
 */
#include "inistore/IniCipher.h"

#include <nettle/twofish.h>

#include <vector>

namespace xerbini {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool SetUpKey(std::string_view keyText, twofish_ctx& context)
{
    const std::string digits = MakeKeyMaterial(keyText);
    std::uint8_t key[32];
    // MakeKeyMaterial gives 32, 48 or 64 digits, hence 16, 24 or 32 bytes, which never overrun the
    // key buffer.
    const std::size_t keyBytes = digits.size() / 2;
    for (std::size_t i = 0; i < keyBytes; ++i) {
        const int high = HexValue(digits[2 * i]);
        const int low = HexValue(digits[2 * i + 1]);
        // One character outside 0-9, a-f and A-F refuses the whole key; the callers report it as
        // kCipherInvalidKey.
        if (high < 0 || low < 0)
            return false;
        key[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    twofish_set_key(&context, keyBytes, key);
    return true;
}

}  // namespace

std::string MakeKeyMaterial(std::string_view keyText)
{
    std::string digits(keyText.substr(0, 64));
    // A 40-digit text gets width 48, so eight zeros are added; an empty text becomes 32 zeros.
    const std::size_t width = digits.size() <= 32 ? 32 : digits.size() <= 48 ? 48 : 64;
    digits.append(width - digits.size(), '0');
    return digits;
}

long EncryptString(std::string_view keyText, const std::uint8_t* plaintext, std::size_t length,
    std::uint8_t* output, std::size_t& outputSize)
{
    // Rounds up to whole blocks: 16 stays 16, 17 becomes 32, and empty input still fills one
    // block.
    const std::size_t padded = length == 0 ? 16 : (length + 15) / 16 * 16;
    if (outputSize < padded + 4)
        return kCipherBufferTooSmall;
    twofish_ctx context;
    if (!SetUpKey(keyText, context))
        return kCipherInvalidKey;
    std::vector<std::uint8_t> block(padded, 0);
    std::copy(plaintext, plaintext + length, block.begin());
    twofish_encrypt(&context, padded, output, block.data());
    // The length goes out low byte first, each byte XORed with its mask: length 5 is stored as 5F
    // C3 96 2E.
    const std::uint32_t trailer = static_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i)
        output[padded + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((trailer >> (8 * i)) & 0xFF) ^
            kTrailerMask[static_cast<std::size_t>(i)];
    outputSize = padded + 4;
    return static_cast<long>(padded);
}

long DecryptBytes(std::string_view keyText, const std::uint8_t* record, std::size_t recordSize,
    std::uint8_t* output, std::size_t outputSize)
{
    if (recordSize < 4 || (recordSize - 4) % 16 != 0)
        return kCipherBadLength;
    const std::size_t body = recordSize - 4;
    if (outputSize < body)
        return kCipherBufferTooSmall;
    twofish_ctx context;
    if (!SetUpKey(keyText, context))
        return kCipherInvalidKey;
    twofish_decrypt(&context, body, output, record);
    return static_cast<long>(body);
}

bool EncryptValue(std::string_view keyText, IniValue& value)
{
    // IniDocument::Write calls this again on values PrepareWrite has already enciphered; returning
    // here keeps them from being enciphered twice.
    if (value.IsByteArray())
        return true;
    if (value.isArray || value.type != kTypeString)
        return false;
    std::string plain = ToAnsi(value.text);
    const std::size_t length = plain.size() + 1;  // the NUL goes along
    // Padding adds at most 15 bytes, so this always has room; resize later trims it to the real
    // record size.
    std::vector<std::uint8_t> record(length + 16 + 4);
    std::size_t size = record.size();
    if (EncryptString(keyText, reinterpret_cast<const std::uint8_t*>(plain.c_str()), length,
            record.data(), size) <= 0)
        return false;
    record.resize(size);
    IniArray array = IniArray::OneDimensional(kTypeUI1, 0);
    array.bounds.front().count = static_cast<std::uint32_t>(record.size());
    array.bytes = std::move(record);
    value = IniValue::Array(std::move(array));
    return true;
}

bool DecryptValue(std::string_view keyText, const IniValue& value, IniValue& result)
{
    if (!value.IsByteArray() || value.array.isNull)
        return false;
    const std::size_t count = value.array.FirstDimensionCount();
    // The smallest record is one block plus the trailer, 20 bytes.
    if (count < 20 || (count - 4) % 16 != 0)
        return false;
    // A length that the record's size cannot hold marks a damaged record
    // (a byte lost or taken from the next line), never a text to use.
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(value.array.bytes[count - 4 + i] ^ kTrailerMask[i])
            << (8 * i);
    // For a 36-byte record only lengths 17 to 32 pass.
    if (length == 0 || length > count - 4 || length <= count - 4 - 16)
        return false;
    std::vector<std::uint8_t> plain(count - 4);
    const long produced =
        DecryptBytes(keyText, value.array.bytes.data(), count, plain.data(), plain.size());
    if (produced <= 0)
        return false;
    // The text ends at the first NUL, not at the trailer's length; the size bound stops the scan
    // when no NUL turns up.
    std::size_t textLength = 0;
    while (textLength < plain.size() && plain[textLength] != 0)
        ++textLength;
    result = IniValue::String(
        FromAnsi(std::string_view(reinterpret_cast<const char*>(plain.data()), textLength)));
    return true;
}

}  // namespace xerbini
