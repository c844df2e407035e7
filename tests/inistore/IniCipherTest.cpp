// Enciphered records: the cipher against published Twofish vectors, the key
// material, the record layout and the failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inistore/IniCipher.h"

namespace xerbini {
namespace {

// Gives two upper-case digits for each byte, high half first, so 0x9F becomes "9F". The case
// matters, as the results are compared with the expected ciphertexts as text.
std::string Hex(const std::uint8_t* bytes, std::size_t n)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// The key is hexadecimal text, passed on as it stands. The three vectors have 32, 48 and 64
// digits, one for each key size.
struct KnownAnswer {
    const char* key;
    const char* ciphertext;
};

// The Twofish paper's vectors: a zero plaintext block under three keys.
const KnownAnswer kVectors[] = {
    {"00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
    {"0123456789ABCDEFFEDCBA98765432100011223344556677", "CFD1D2E5A9BE9CDF501F13B892BD2248"},
    {"0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
        "37527BE0052334B89F0CFCCAE87CFA20"},
};

TEST(Twofish, KnownAnswers)
{
    for (const KnownAnswer& v : kVectors) {
        const std::uint8_t zero[16] = {};
        // One 16-byte block and the record's 4-byte trailer. The vector covers only the block, so
        // the comparison below stops at 16 bytes, while deciphering gets all 20.
        std::uint8_t out[20];
        std::size_t size = sizeof out;
        ASSERT_EQ(EncryptString(v.key, zero, 16, out, size), 16) << v.key;
        EXPECT_EQ(Hex(out, 16), v.ciphertext) << v.key;
        std::uint8_t back[16];
        ASSERT_EQ(DecryptBytes(v.key, out, 20, back, sizeof back), 16);
        EXPECT_EQ(Hex(back, 16), std::string(32, '0'));
    }
}

TEST(KeyMaterial, PadsToTheKeySizeAndCutsAt64)
{
    struct Case {
        std::size_t textLength;
        std::size_t digits;
    };
    // A text is filled up with '0' to the next of 32, 48 or 64 digits: 33 characters take 15 zeros
    // to reach 48, and 70 are cut to 64 and take none. The used length never exceeds the digits,
    // so the subtraction below cannot wrap.
    const Case cases[] = {
        {0, 32}, {4, 32}, {32, 32}, {33, 48}, {48, 48}, {49, 64}, {64, 64}, {70, 64}};
    for (const Case& c : cases) {
        const std::string text(c.textLength, 'a');
        const std::string used = text.substr(0, 64);
        EXPECT_EQ(MakeKeyMaterial(text), used + std::string(c.digits - used.size(), '0'))
            << c.textLength;
    }
    // The short key text and its zero-padded form are the same key.
    const std::uint8_t text[] = "pw";
    // The two letters and their NUL fit one block, so each record takes 16 + 4 bytes.
    std::uint8_t a[20], b[20];
    std::size_t sa = 20, sb = 20;
    EncryptString("7e41", text, 3, a, sa);
    EncryptString("7e410000000000000000000000000000", text, 3, b, sb);
    EXPECT_EQ(Hex(a, 20), Hex(b, 20));
    // Characters past the 64th play no part, even when they are not hex.
    std::string long1 = std::string(64, '1') + "zz";
    // Setting sa in the call offers the full 20 bytes again, whatever the earlier call left there.
    EXPECT_GT(EncryptString(long1, text, 3, a, sa = 20), 0);
}

TEST(Record, SizesAndTrailer)
{
    struct Case {
        std::size_t textBytes;
        std::size_t recordSize;
    };
    // The text is enciphered with its NUL, filled up to whole 16-byte blocks and followed by the
    // 4-byte trailer: 15 bytes make 16 and a record of 20, but 16 make 17, which needs two blocks
    // and a record of 36.
    const Case cases[] = {{0, 20}, {15, 20}, {16, 36}, {31, 36}, {32, 52}};
    for (const Case& c : cases) {
        IniValue value = IniValue::String(std::u16string(c.textBytes, u'x'));
        ASSERT_TRUE(EncryptValue("7e41", value));
        ASSERT_TRUE(value.IsByteArray());
        // This has to stop the test on failure, because the trailer's place is worked out from the
        // expected size.
        ASSERT_EQ(value.array.bytes.size(), c.recordSize) << c.textBytes;
        // The trailer holds the length with the NUL, lowest byte first, each byte XORed with the
        // mask. For 16 characters the unmasked bytes are 17, 0, 0, 0.
        const std::uint32_t length = static_cast<std::uint32_t>(c.textBytes + 1);
        const auto* trailer = value.array.bytes.data() + c.recordSize - 4;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(
                trailer[i] ^ kTrailerMask[static_cast<std::size_t>(i)], (length >> (8 * i)) & 0xFF);
        IniValue back;
        ASSERT_TRUE(DecryptValue("7e41", value, back));
        EXPECT_EQ(back, IniValue::String(std::u16string(c.textBytes, u'x')));
    }
}

TEST(Record, SameInputsGiveTheSameRecord)
{
    IniValue a = IniValue::String(u"secret");
    IniValue b = IniValue::String(u"secret");
    ASSERT_TRUE(EncryptValue("00112233445566778899aabbccddeeff00", a));
    ASSERT_TRUE(EncryptValue("00112233445566778899aabbccddeeff00", b));
    EXPECT_EQ(a, b);
    IniValue c = IniValue::String(u"secret");
    // This key differs from the other only in its 34th digit, so a key cut to 32 digits would make
    // the records equal.
    ASSERT_TRUE(EncryptValue("00112233445566778899aabbccddeeff01", c));
    EXPECT_NE(a, c);
}

TEST(Record, NonAsciiTextKeepsItsUtf8Bytes)
{
    // Three characters, but five UTF-8 bytes and a NUL.
    IniValue value = IniValue::String(u"\u00e9t\u00e9");
    ASSERT_TRUE(EncryptValue("1", value));
    IniValue back;
    ASSERT_TRUE(DecryptValue("1", value, back));
    EXPECT_EQ(back.text, u"\u00e9t\u00e9");
}

TEST(Record, ALengthTrailerImpossibleForTheSizeDoesNotDecipher)
{
    struct Case {
        const char16_t* text;
        std::uint32_t length;
        bool deciphers;
    };
    // The length must need exactly the blocks that are there. "secret" fills one block, so 1 to 16
    // pass; the 16-character text with its NUL fills two, so 17 to 32 pass.
    const Case cases[] = {
        {u"secret", 1, true},
        {u"secret", 16, true},
        {u"secret", 0, false},
        {u"secret", 17, false},
        {u"secret", 0x23000007, false},  // last byte taken from the next line
        {u"sixteen bytes!!!", 17, true},
        {u"sixteen bytes!!!", 32, true},
        {u"sixteen bytes!!!", 16, false},
        {u"sixteen bytes!!!", 33, false},
    };
    for (const Case& c : cases) {
        IniValue record = IniValue::String(c.text);
        ASSERT_TRUE(EncryptValue("7e41", record));
        const std::size_t at = record.array.bytes.size() - 4;
        for (std::size_t i = 0; i < 4; ++i)
            record.array.bytes[at + i] =
                static_cast<std::uint8_t>((c.length >> (8 * i)) & 0xFF) ^ kTrailerMask[i];
        IniValue back;
        EXPECT_EQ(DecryptValue("7e41", record, back), c.deciphers) << c.length;
        if (c.deciphers) {
            // Even with a stored length of 1 all of "secret" comes back: the length is checked
            // against the size but does not cut the text.
            EXPECT_EQ(back.text, c.text) << "the text still ends at its NUL";
        }
    }
}

TEST(Record, Failures)
{
    IniValue text = IniValue::String(u"x");
    EXPECT_FALSE(EncryptValue("7g41", text)) << "not hexadecimal";
    EXPECT_EQ(text, IniValue::String(u"x"));
    IniValue number = IniValue::I4(5);
    EXPECT_FALSE(EncryptValue("7e41", number));
    EXPECT_EQ(number, IniValue::I4(5));
    // Three bytes could not be a record, yet they pass unchanged: the type alone decides, so a
    // value is not enciphered twice.
    IniArray bytes = IniArray::OneDimensional(kTypeUI1, 3);
    IniValue already = IniValue::Array(bytes);
    EXPECT_TRUE(EncryptValue("7e41", already)) << "a byte array counts as enciphered";
    EXPECT_EQ(already, IniValue::Array(bytes));

    IniValue out;
    // A record needs at least one block and the trailer. These are nothing, a trailer alone, and
    // one byte either side of the smallest record, 20.
    for (std::size_t size :
        {std::size_t {0}, std::size_t {4}, std::size_t {19}, std::size_t {21}}) {
        IniValue record = IniValue::Array(IniArray::OneDimensional(kTypeUI1, size));
        EXPECT_FALSE(DecryptValue("7e41", record, out)) << size;
    }
    EXPECT_FALSE(DecryptValue("7e41", IniValue::String(u"x"), out));
    IniValue good = IniValue::String(u"x");
    ASSERT_TRUE(EncryptValue("7e41", good));
    EXPECT_FALSE(DecryptValue("xyz", good, out));
    // Success therefore does not show that the key was the right one.
    EXPECT_TRUE(DecryptValue("7e42", good, out)) << "a wrong valid key gives some text";

    // One byte less than the smallest record; failure shows as a negative result.
    std::uint8_t small[19];
    std::size_t size = sizeof small;
    const std::uint8_t plain[1] = {0};
    EXPECT_LT(EncryptString("7e41", plain, 1, small, size), 0);
    EXPECT_LT(DecryptBytes("7e41", small, 19, small, sizeof small), 0);
}

}  // namespace
}  // namespace xerbini
