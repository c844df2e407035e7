// The dialect byte for byte: what the reader makes of a text, and what the
// writer makes of the entries.

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "inistore/IniStore.h"
#include "tests/inistore/IniTestSupport.h"

namespace xerbini {
namespace {

using test::Describe;
using test::Parse;
using Lines = std::vector<std::string>;

// The entries are written "section|name|type:value" in file order, a comment without a value. The
// text before the colon shows the type read: n for 32-bit, i2 for 16-bit, d for double, s for
// string. GoogleTest numbers the cases, so the description is what tells which one failed.
struct ReadCase {
    const char* what;
    std::string bytes;
    Lines entries;
};

class ReaderTest : public ::testing::TestWithParam<ReadCase> { };

TEST_P(ReaderTest, GivesTheEntries)
{
    // Starts false so that the check below passes only if Parse reports success. Every case here
    // must load, even where lines are skipped; texts that must be refused are in the ReaderFailure
    // tests.
    bool ok = false;
    EXPECT_EQ(Parse(GetParam().bytes, &ok), GetParam().entries) << GetParam().what;
    EXPECT_TRUE(ok);
}

using namespace std::string_literals;

// The cases with a NUL need the s suffix: a plain literal would end at its first NUL when made
// into a std::string, and the bytes after it would go untested. Numbers are forced into range
// rather than refused: n99999999999 gives 2147483647, and b65535 keeps the low 16 bits, all set,
// which read as -1.
const ReadCase kReadCases[] = {
    {"typed values", "[General]\r\n\tA = s\"x\"\r\n\tB = n5\r\n\tC = b-1\r\n\tD = d1.500000\r\n",
        {"General|A|s:x", "General|B|n:5", "General|C|i2:-1", "General|D|d:1.500000"}},
    {"entries before any section are in the unnamed one", "X = n1\r\n[]\r\nY = n2\r\n",
        {"|X|n:1", "|Y|n:2"}},
    {"CR LF alone is an empty document", "\r\n", {}},
    {"LF-only lines of quoted strings read whole", "A = s\"x\"\nB = s\"y\"\n",
        {"|A|s:x", "|B|s:y"}},
    {"last quoted string without CR LF loads", "A = s\"abc\"", {"|A|s:abc"}},
    {"last array as written loads", "A = a 2 n 1 2 ", {"|A|an[1,2]"}},
    {"section line at the end without CR LF takes effect", "A = n1\r\n[S]", {"|A|n:1"}},
    {"cut-off section line ends the reading", "A = n1\r\n[Sect", {"|A|n:1"}},
    {"s without a quote gives the empty string and skips the rest", "Name = sabc\r\nB = n1\r\n",
        {"|Name|s:", "|B|n:1"}},
    {"single-quote form", "Name = s'a\"b'\r\n", {"|Name|s:a\"b"}},
    {"a double quote inside ends the string", "A = s\"a\"b\" C = n2\r\n", {"|A|s:a"}},
    {"quoted CR LF stays in the value", "A = s\"one\r\ntwo\"\r\n", {"|A|s:one\r\ntwo"}},
    {"two entries on one line", "A = s\"x\" B = n1\r\n", {"|A|s:x", "|B|n:1"}},
    {"whitespace before = may hold line ends", "A\r\n= n7\r\n", {"|A|n:7"}},
    {"blanks after = before the type letter", "A = \t s\"x\"\r\n", {"|A|s:x"}},
    {"a name with a blank is skipped", "My Name = n1\r\nB = n2\r\n", {"|B|n:2"}},
    {"a missing = skips the line", "A n1\r\nB = n2\r\n", {"|B|n:2"}},
    {"unknown type letter skips the line", "A = x1\r\nB = n2\r\n", {"|B|n:2"}},
    {"comment keeps trailing blanks", "[S]\r\n\t;note  \r\n", {"S|;note  "}},
    {"blanks in section names are kept", "[ General ]\r\nA = n1\r\n", {" General |A|n:1"}},
    {"text after ] is ignored", "[S] junk = n9\r\nA = n1\r\n", {"S|A|n:1"}},
    {"a section line without ] ends at the line end", "[S\r\nA = n1\r\n", {"S|A|n:1"}},
    {"duplicates both load in file order", "A = n1\r\na = n2\r\n", {"|A|n:1", "|a|n:2"}},
    {"only whitespace and NULs after a NUL between lines", "A = n1\r\n\0\r\n\0\0"s, {"|A|n:1"}},
    {"NUL inside an entry fails that entry", "A = n\0\r\nB = n2\r\n"s, {"|B|n:2"}},
    {"NUL inside a quoted string fails that entry", "A = s\"a\0b\"\r\nB = n2\r\n"s, {"|B|n:2"}},
    {"integer text", "A = n -12x\r\nB = n\r\nC = n99999999999\r\n",
        {"|A|n:-12", "|B|n:0", "|C|n:2147483647"}},
    {"boolean keeps the low 16 bits", "A = b65535\r\nB = b1\r\n", {"|A|i2:-1", "|B|i2:1"}},
    {"double text is C-locale", "A = d-2.5e2\r\nB = d1,5\r\nC = dx\r\n",
        {"|A|d:-250.000000", "|B|d:1.000000", "|C|d:0.000000"}},
    {"byte array accepts either case and long runs within 255", "A = a 3 1 0a 00FF 7\r\n",
        {"|A|a1[10,255,7]"}},
    {"byte over 255 fails the entry", "A = a 1 1 100 \r\nB = n1\r\n", {"|B|n:1"}},
    {"array of 32 spans the line break",
        [] {
            // Builds what the writer makes of 32 elements: a line break and two tabs follow the
            // last one, and then comes the entry's own line end. The reader has to pass the blank
            // line to find B.
            std::string s = "A = a 32 n ";
            for (int i = 0; i < 32; ++i)
                s += std::to_string(i) + " ";
            return s + "\r\n\t\t\r\nB = n1\r\n";
        }(),
        {"|A|an[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,"
         "31]",
            "|B|n:1"}},
    {"empty array", "A = a 0 n \r\n", {"|A|an[]"}},
    {"string array elements take any delimiter", "A = a 2 s \"x y\" |z| \r\n", {"|A|as[x y,z]"}},
    {"double array", "A = a 2 d 1.5 -2 \r\n", {"|A|ad[1.500000,-2.000000]"}},
    {"array count without digits fails", "A = a x n\r\nB = n1\r\n", {"|B|n:1"}},
    {"unknown element letter fails", "A = a 1 q 1 \r\nB = n1\r\n", {"|B|n:1"}},
    {"a huge count on a short text fails quickly", "A = a 4000000000 n = \r\nB = n1\r\n",
        {"|B|n:1"}},
    {"empty number tokens read as 0", "A = a 2 n =\r\nB = a 2 d =\r\nC = n1\r\n",
        {"|A|an[0,0]", "|B|ad[0.000000,0.000000]", "|C|n:1"}},
    {"elements after the first run on into the next line", "A = a 3 n 1 \r\n\t\t2 3 \r\nB = n1\r\n",
        {"|A|an[1,2,3]", "|B|n:1"}},
    {"an empty array may end the line at its letter", "A = a 0 n\r\nB = n1\r\n",
        {"|A|an[]", "|B|n:1"}},
    {"a count above the limit skips the line", "A = a 1048577 n 1 \r\nB = n1\r\n", {"|B|n:1"}},
    {"a short line declaring a million empty elements is skipped",
        "[S]\r\n\tK = a 1048576 n =\r\n\tL = n1\r\n", {"S|L|n:1"}},
    {"arrays together declare no more elements than the file has bytes",
        "A = a 20 n =\r\nB = a 20 n =\r\nC = n1\r\n",
        {"|A|an[" +
                [] {
                    // Twenty zeros for the first array, whose single "=" stands for all its
                    // elements. The file has 36 bytes: the first array's 20 elements fit, but 20
                    // more would make 40, so the second array is skipped and C still loads.
                    std::string zeros = "0";
                    for (int i = 1; i < 20; ++i)
                        zeros += ",0";
                    return zeros;
                }() +
                "]",
            "|C|n:1"}},
    {"name beginning with [ reads as a section", "[x = n1\r\nA = n2\r\n", {"x = n1|A|n:2"}},
    {"several CRs before a line end", "A = n3\r\r\nB = n4\r\n", {"|A|n:3", "|B|n:4"}},
    {"an LF before the CR LF that only blanks follow", "A = n1\n \r\n;c\n\r\nB = n2\r\n",
        {"|A|n:1", "|;c\n", "|B|n:2"}},
    {"a comment and a section name may hold a line feed, as the writer writes them",
        "[Line\nFeed]\r\n\t;first line\n\tsecond line\r\n\tK = n1\r\n",
        {"Line\nFeed|;first line\n\tsecond line", "Line\nFeed|K|n:1"}},
    {"a damaged array is charged only the elements it read",
        "[General]\r\n\tMask = a 100 1 0G\r\n\tKey = a 20 1 00 01 02 03 04 05 06 07 08 09 0A 0B 0C "
        "0D 0E 0F 10 11 12 13 \r\n",
        {"General|Key|a1[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19]"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest, ::testing::ValuesIn(kReadCases));

// A text of no bytes is an error, unlike a lone CR LF, which loads as an empty document. The
// pointer is the same in both calls, so the size alone makes the second one fail.
TEST(ReaderFailure, ZeroBytesFailAndKeepTheEntries)
{
    IniDocument doc;
    const std::string text = "A = n1\r\n";
    ASSERT_TRUE(doc.ParseText(text.data(), text.size()));
    EXPECT_FALSE(doc.ParseText(text.data(), 0));
    EXPECT_EQ(doc.Entries().Count(), 1u);
}

// A text that the reader would leave partly unread fails, saying where, and
// the document keeps what it held.
TEST(ReaderFailure, TextLeftUnreadFailsAndKeepsTheEntries)
{
    // Without a CR after the place, how to mend it follows.
    auto from = [](int line, bool crFollows = false) {
        return "The text from line " + std::to_string(line) +
            " on was not read (a line there ends without CR LF, or a quote is not closed)." +
            (crFollows ? "" : " End each line with CR LF.");
    };
    // For a file that has a CR LF further on. The line would run on to it and take the next line
    // into its own text, so the reader names the line that lacks the CR.
    auto lfAlone = [](int line) {
        return "Line " + std::to_string(line) +
            " ends in LF alone, without CR: the text after it would not be read as written. End "
            "the line with CR LF.";
    };
    auto noValue = [](int line) {
        return "Line " + std::to_string(line) +
            " ends after '=' without a value: the line after it would be read as its value; an "
            "empty text is written s\"\".";
    };
    // The text put in tells how far the array got: its count, its element letter, its first
    // element or its last one.
    auto arrayEnds = [](int line, const std::string& before) {
        return "Line " + std::to_string(line) + " ends before the array's " + before +
            ": the line after it would be read into the array.";
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::string why;
    };
    const Case cases[] = {
        {"LF-only lines after a section line", "[S]\nA = n1\nB = n2\n", from(1)},
        {"LF-only lines after an n entry", "A = s\"x\"\nB = n1\nC = s\"y\"\n", from(2)},
        {"LF-only lines after a comment", ";note\nA = n1\n", from(1)},
        {"LF-only lines after a line that does not parse", "X y\nA = s\"x\"\n", from(1)},
        {"LF-only lines after a section line without ]", "[S\nA = s\"x\"\n", from(1)},
        {"last n line without CR LF", "A = n1\r\nB = n2", from(2)},
        {"last b line without CR LF", "A = n1\r\nB = b-1", from(2)},
        {"last d line without CR LF", "A = n1\r\n\r\nB = d1.5", from(3)},
        {"last comment without CR LF", "A = n1\r\n;note", from(2)},
        {"last array without its closing blank", "A = a 2 n 1 2", from(1)},
        {"text after ] of a last section line", "A = n1\r\n[S] x", from(2)},
        {"a quote that is not closed takes the lines after it", "A = s\"x\r\nB = n1\r\n",
            from(1, true)},
        {"text after a NUL between lines", "A = n1\r\n\0B = n2\r\n"s,
            "The text after the NUL byte in line 2 was not read."},
        {"text after a NUL in a section line", "A = n1\r\n[S\0]\r\nB = n2\r\n"s,
            "The text after the NUL byte in line 2 was not read."},
        // One line that ends in LF alone in a file of CR LF lines would take
        // the line after it into its own text.
        {"an n line ending in LF before a section line",
            "[Camera]\r\n\tNumOfCamera = n1\n[0]\r\n\tSysIPAddress = s\"10.0.0.5\"\r\n",
            lfAlone(2)},
        {"a line added by sed after a section line",
            "[General]\r\nLoadLastConfiguration = n1\n\tPrivateConfig = s\"/p.kst\"\r\n",
            lfAlone(2)},
        {"a b line ending in LF", "A = b-1\nB = n2\r\n", lfAlone(1)},
        {"a d line ending in LF", "A = n1\r\nB = d1.5\n\tC = n2\r\n", lfAlone(2)},
        {"a section line ending in LF", "[0]\n\tSysIPAddress = s\"10.0.0.5\"\r\n", lfAlone(1)},
        {"a section line without ] ending in LF", "[0\n\tSysIPAddress = s\"x\"\r\n", lfAlone(1)},
        {"a section line ending in LF before the next one", "[Gen\n[0]\r\nA = n1\r\n", lfAlone(1)},
        {"a comment ending in LF before a section line", ";note\n[0]\r\nA = n1\r\n", lfAlone(1)},
        {"a comment ending in LF before an entry", "[S]\r\n\t;note\n\tA = s\"x\"\r\n", lfAlone(2)},
        {"a comment ending in LF before a comment", ";one\n;two\r\n", lfAlone(1)},
        {"a line that does not parse ending in LF", "My Name = n1\nB = n2\r\n", lfAlone(1)},
        {"an unknown type letter ending in LF", "A = x1\nB = n2\r\n", lfAlone(1)},
        {"an array with an unknown element letter ending in LF", "A = a 1 q\nB = n2\r\n",
            lfAlone(1)},
        // A value, an array's head or its first element missing at the line
        // end: the next line would be read as the value.
        {"a password emptied in an editor",
            "[General]\r\n\tPassword =\r\n\tUserName = s\"admin\"\r\n", noValue(2)},
        {"blanks after = and a line feed", "[0]\r\n\tSysLocation = \t\n\tSysName = s\"Gate\"\r\n",
            noValue(2)},
        {"= on a line of its own", "A\r\n=\r\nn7\r\n", noValue(2)},
        {"= at a CR alone", "A =\rB = n1\r\n", noValue(1)},
        {"an array without its count", "A = a\r\nB = n1\r\n",
            arrayEnds(1, "count and element letter")},
        {"an array without its element letter", "A = n1\r\nB = a 3\r\nC = n2\r\n",
            arrayEnds(2, "element letter")},
        {"an array without its element letter, LF alone", "A = a 3\nB = n1\r\n",
            arrayEnds(1, "element letter")},
        {"an array whose elements would be the next line", "A = a 3 n \r\nB = n1\r\nC = n2\r\n",
            arrayEnds(1, "first element")},
        {"an array with fewer numbers than it declares before an entry",
            "A = a 3 n 1 2\r\n\tB = n5\r\n", arrayEnds(1, "last element")},
        {"a byte array with fewer bytes than it declares before a section line",
            "A = a 4 1 00 01 \r\n[S]\r\n\tK = n1\r\n", arrayEnds(1, "last element")},
        {"a string array whose first element is on the next line", "A = a 1 s\r\n\t\"x\"\r\n",
            arrayEnds(1, "first element")},
    };
    for (const Case& c : cases) {
        // A fresh document for each case, so that neither the entries nor the reason can be left
        // over from the case before.
        IniDocument doc;
        const std::string held = "[H]\r\n\tHeld = n7\r\n";
        ASSERT_TRUE(doc.ParseText(held.data(), held.size()));
        EXPECT_FALSE(doc.ParseText(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(doc.UnreadText(), c.why) << c.what;
        // A refused text must not replace even part of the old entries, though some cases hold
        // lines that read well before the bad one.
        EXPECT_EQ(test::DescribeEntries(doc), Lines {"H|Held|n:7"}) << c.what;
    }
}

// The expected text is the value alone, without a name, '=' or line end. The blank that closes an
// array belongs to it: the reader refuses a last array without it.
struct WriteCase {
    const char* what;
    IniValue value;
    std::string written;
};

IniArray Bytes(std::vector<std::uint8_t> b)
{
    // The size is taken before the vector is moved from, so that the bound and the data agree.
    IniArray a = IniArray::OneDimensional(kTypeUI1, b.size());
    a.bytes = std::move(b);
    return a;
}

class WriterValueTest : public ::testing::TestWithParam<WriteCase> { };

TEST_P(WriterValueTest, WritesTheTypedValue)
{
    std::string out;
    // Each value here can be written without loss of its text form, so the result must be true;
    // values that cannot are tested separately below.
    ASSERT_TRUE(WriteTypedValue(GetParam().value, out)) << GetParam().what;
    EXPECT_EQ(out, GetParam().written) << GetParam().what;
}

// The written letter does not keep the width: 8-, 16- and 32-bit integers all become n, and
// singles and doubles both become d with six decimals, so 0.0000001 is written as zero. The string
// with a NUL is given its length of 5, as otherwise "cd" would not be in it at all.
const WriteCase kWriteCases[] = {
    {"string", IniValue::String(u"x y"), "s\"x y\""},
    {"string with a double quote takes single quotes", IniValue::String(u"a\"b"), "s'a\"b'"},
    {"string with a single quote keeps double quotes", IniValue::String(u"it's"), "s\"it's\""},
    {"string ends at its first NUL", IniValue::String(std::u16string(u"ab\0cd", 5)), "s\"ab\""},
    {"non-ASCII as UTF-8", IniValue::String(u"\u00e9\u65e5"), "s\"\xC3\xA9\xE6\x97\xA5\""},
    {"unpaired surrogate becomes ?", IniValue::String(std::u16string(1, char16_t(0xD800))),
        "s\"?\""},
    {"empty", IniValue::Empty(), "s\"\""},
    {"16-bit", IniValue::I2(-7), "n-7"},
    {"32-bit", IniValue::I4(2147483647), "n2147483647"},
    {"byte", IniValue::UI1(255), "n255"},
    {"boolean true", IniValue::Bool(-1), "b-1"},
    {"boolean false", IniValue::Bool(0), "b0"},
    {"single with six decimals", IniValue::R4(1.5f), "d1.500000"},
    {"double rounds to six decimals", IniValue::R8(0.0000001), "d0.000000"},
    {"negative double", IniValue::R8(-1234.5678915), "d-1234.567892"},
    {"byte array", IniValue::Array(Bytes({0x0A, 0xFF, 0x00})), "a 3 1 0A FF 00 "},
    {"empty long array", IniValue::Array(IniArray::OneDimensional(kTypeI4, 0)), "a 0 n "},
    {"null array writes as empty",
        [] {
            // An array marked null must still give a complete value, with a count and a letter,
            // for the line to be readable.
            IniArray a = IniArray::OneDimensional(kTypeI4, 0);
            a.isNull = true;
            return IniValue::Array(a);
        }(),
        "a 0 n "},
    {"double array",
        [] {
            IniArray a = IniArray::OneDimensional(kTypeR8, 2);
            a.doubles = {1, -0.5};
            return IniValue::Array(a);
        }(),
        "a 2 d 1.000000 -0.500000 "},
    {"string array quotes each element",
        [] {
            // The quote is chosen for each element by itself: only the third holds a double quote,
            // and only it gets single ones.
            IniArray a = IniArray::OneDimensional(kTypeString, 3);
            a.strings = {u"x", u"", u"say \"hi\""};
            return IniValue::Array(a);
        }(),
        "a 3 s \"x\" \"\" 'say \"hi\"' "},
    {"two-dimensional array stores the first dimension's count",
        [] {
            // Two by three elements are held, but the count written is the first dimension's, 2,
            // and just that many elements follow, so count and elements agree in the file.
            IniArray a = IniArray::OneDimensional(kTypeI4, 6);
            a.bounds = {{2, 1}, {3, 0}};
            a.longs = {1, 2, 3, 4, 5, 6};
            return IniValue::Array(a);
        }(),
        "a 2 n 1 2 "},
    {"a first dimension larger than the data is cut to the data",
        [] {
            // The bound says 3 while no data is there. Writing the 3 would declare elements that
            // do not follow, and the reader would look for them in the next line.
            IniArray a = IniArray::OneDimensional(kTypeI4, 0);
            a.bounds = {{3, 0}, {0, 0}};
            return IniValue::Array(a);
        }(),
        "a 0 n "},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriterValueTest, ::testing::ValuesIn(kWriteCases));

TEST(WriterValue, BothQuotesCannotBeWritten)
{
    // A string outside an array has only the two quotes to choose from. With both in the text the
    // call fails, but it still leaves an empty string, so that the line can be read.
    std::string out;
    EXPECT_FALSE(WriteTypedValue(IniValue::String(u"'\""), out));
    EXPECT_EQ(out, "s\"\"");
    // An element of a string array, which the reader takes between any two
    // equal bytes, takes the first printable one it does not hold.
    IniArray a = IniArray::OneDimensional(kTypeString, 3);
    // The search goes up from '!'. The element holds '!' and both quotes, the characters 0x21,
    // 0x22 and 0x27, so 0x23, the '#', is the first one free.
    a.strings = {u"x", u"'\"!", u"y"};
    out.clear();
    EXPECT_TRUE(WriteTypedValue(IniValue::Array(a), out));
    EXPECT_EQ(out, "a 3 s \"x\" #'\"!# \"y\" ");
    EXPECT_EQ(Parse("A = " + out), Lines {"|A|as[x,'\"!,y]"});
    // Only an element holding every one of them is lost; the array keeps its
    // type and its other elements.
    std::u16string every;
    // From 0x21 to 0x7E, which is all 94 printable ASCII characters but the blank, so no delimiter
    // is left to choose.
    for (char16_t c = u'!'; c <= u'~'; ++c)
        every += c;
    a.strings = {u"x", every, u"y"};
    out.clear();
    // False means that something was lost, not that nothing was written: the text is a whole array
    // with an empty string in the lost element's place.
    EXPECT_FALSE(WriteTypedValue(IniValue::Array(a), out));
    EXPECT_EQ(out, "a 3 s \"x\" \"\" \"y\" ");
    EXPECT_EQ(Parse("A = " + out), Lines {"|A|as[x,,y]"});
}

TEST(WriterValue, ArraysBreakAfterEvery32ndElement)
{
    IniArray a = IniArray::OneDimensional(kTypeUI1, 64);
    std::string out;
    ASSERT_TRUE(WriteTypedValue(IniValue::Array(a), out));
    std::string expected = "a 64 1 ";
    // The breaks come after elements 32 and 64, where i is 31 and 63. The second one is written
    // although no element follows; the reader must accept such a blank line, which the array of 32
    // above checks. The blank after the element stays in front of the break.
    for (int i = 0; i < 64; ++i)
        expected += (i % 32 == 31) ? "00 \r\n\t\t" : "00 ";
    EXPECT_EQ(out, expected);
}

// Adds at the end, without sorting or looking for a duplicate, so tests control the order in which
// the writer sees the entries. The last argument is the encryption key, left empty here, so these
// values stay plain.
void Add(IniDocument& doc, std::string_view section, std::string_view name, IniValue v)
{
    doc.Entries().Append(
        new IniEntry(MakeInternalKey(section, name), true, std::move(v), OwnedString()));
}

TEST(Writer, WritesSectionsTabsAndComments)
{
    // Entries keep their order and are not gathered by section, so General gets a second section
    // line after the unnamed one. Lines in the unnamed section have no tab.
    IniDocument doc;
    Add(doc, "General", "A", IniValue::String(u"x"));
    Add(doc, "General", "B", IniValue::I4(5));
    Add(doc, "", "C", IniValue::Bool(-1));
    // The name's leading ';' makes it a comment: it is written alone and the 9 is dropped.
    Add(doc, "General", ";a comment", IniValue::I4(9));
    // This value cannot be quoted. The writer puts an empty string, goes on to E and returns the
    // message at the end, so one bad entry does not cost the ones after it.
    Add(doc, "General", "D", IniValue::String(u"both ' and \""));
    Add(doc, "General", "E", IniValue::I4(1));
    std::string out;
    const std::string failure = doc.Write(out);
    EXPECT_EQ(out,
        "[General]\r\n\tA = s\"x\"\r\n\tB = n5\r\n[]\r\nC = b-1\r\n"
        "[General]\r\n\t;a comment\r\n\tD = s\"\"\r\n\tE = n1\r\n");
    EXPECT_EQ(failure,
        "Error writing 'D'! A string can not be saved when it holds both a single and a double "
        "quote.");
}

// The first entry gets its section line whatever its section is called, so
// that a section named like the writer's old start marker reads back in
// place, first or later.
TEST(Writer, EverySectionNameReadsBackInPlace)
{
    IniDocument doc;
    // If the writer took this name for "no section yet", the first section line would be missing
    // and A would read back in the unnamed section.
    Add(doc, "##_undefined_##", "A", IniValue::I4(1));
    Add(doc, "", "B", IniValue::I4(2));
    Add(doc, "##_undefined_##", "C", IniValue::I4(3));
    ASSERT_EQ(doc.PrepareWrite(), "");
    std::string out;
    ASSERT_EQ(doc.Write(out), "");
    EXPECT_EQ(
        out, "[##_undefined_##]\r\n\tA = n1\r\n[]\r\nB = n2\r\n[##_undefined_##]\r\n\tC = n3\r\n");
    EXPECT_EQ(Parse(out), (Lines {"##_undefined_##|A|n:1", "|B|n:2", "##_undefined_##|C|n:3"}));
}

// Writer and reader keep to one limit: the longest array the reader takes is
// written and reads back whole; one element more is refused before anything
// is written, and no value changes.
TEST(Writer, ArraysKeepToTheReadersLimit)
{
    IniDocument doc;
    IniArray longest = IniArray::OneDimensional(kTypeUI1, kMaxArrayElements);
    // The other bytes are zero, so a mark in the last one shows that the array was read to its end
    // and not just filled up with zeros.
    longest.bytes.back() = 0xAB;
    Add(doc, "S", "A", IniValue::Array(longest));
    ASSERT_EQ(doc.PrepareWrite(), "");
    std::string out;
    ASSERT_EQ(doc.Write(out), "");
    IniDocument back;
    ASSERT_TRUE(back.ParseText(out.data(), out.size()));
    ASSERT_EQ(back.Entries().Count(), 1u);
    EXPECT_EQ(back.Entries().First()->item->value, IniValue::Array(longest));

    // Built by hand because Add gives no key. It has to stand before the array that is too long: a
    // pass that enciphered each entry as it came to it would already have changed this one when it
    // reached B.
    doc.Entries().Append(new IniEntry(MakeInternalKey("S", "Key"), true, IniValue::String(u"x"),
        OwnedString(std::string_view("7e41"))));
    Add(doc, "S", "B", IniValue::Array(IniArray::OneDimensional(kTypeI4, kMaxArrayElements + 1)));
    // One more than the limit, 1048576 + 1.
    EXPECT_EQ(doc.PrepareWrite(),
        "Error writing 'B'! An array of 1048577 elements can not be read back; an array can hold "
        "at most 1048576.");
    EXPECT_EQ(doc.Entries().First()->next->item->value, IniValue::String(u"x"))
        << "the keyed string before it is not enciphered";
}

// No section line and no empty line is written. Such an output does not load again, as the reader
// refuses a text of zero bytes.
TEST(Writer, NoEntriesWriteNothing)
{
    IniDocument doc;
    std::string out;
    EXPECT_EQ(doc.Write(out), "");
    EXPECT_EQ(out, "");
}

// Whatever the writer makes of a value reads back as the value the reader
// promises: strings (with either quote or line breaks) whole, every integer
// as 32-bit, booleans as 16-bit, singles as doubles, arrays with bound 0.
TEST(RoundTrip, ValuesReadBackAsPromised)
{
    struct Case {
        IniValue in;
        std::string back;
    };
    IniArray strings = IniArray::OneDimensional(kTypeString, 2);
    strings.strings = {u"a\"b", u"c\r\nd"};
    // The written form has a count, a letter and elements but no place for a lower bound, so this
    // one cannot survive; it must not change what is written either.
    strings.bounds.front().lowerBound = 5;
    // The expected text is what follows "S|K|" in the description. 0.25 is exact in six decimals,
    // so rounding does not blur the comparison.
    const Case cases[] = {
        {IniValue::String(u"q\"uote"), "s:q\"uote"},
        {IniValue::String(u"line\r\nbreak"), "s:line\r\nbreak"},
        {IniValue::UI1(200), "n:200"},
        {IniValue::I2(-3), "n:-3"},
        {IniValue::Bool(-1), "i2:-1"},
        {IniValue::R4(0.25f), "d:0.250000"},
        {IniValue::Array(strings), "as[a\"b,c\r\nd]"},
    };
    for (const Case& c : cases) {
        IniDocument doc;
        Add(doc, "S", "K", c.in);
        // An entry behind the value shows that the value ends where it should. A string or an
        // array that ran on would swallow this line or change it.
        Add(doc, "S", "After", IniValue::I4(1));
        std::string out;
        ASSERT_EQ(doc.Write(out), "");
        // The parentheses round the list are needed: the preprocessor would take the commas inside
        // the braces as separating macro arguments.
        EXPECT_EQ(Parse(out), (Lines {"S|K|" + c.back, "S|After|n:1"})) << out;
    }
}

// A comment or a section name holding a line feed is written as it is and
// reads back whole, unless what follows the line feed reads as a line of its
// own: that one is refused before anything is written, as the reader would
// take it for a line that ended in LF alone.
TEST(RoundTrip, LineFeedsInCommentsAndSectionNames)
{
    struct Case {
        std::string section;
        std::string name;
        bool written;
    };
    // What follows the line feed decides. "c d = e" has a blank in its name and is no entry, so it
    // may stay, while "K" with '=' on the next line is one, as line ends may stand before '='.
    // "S\n[0" is refused because the section line's closing bracket completes it to "[0]".
    const Case cases[] = {
        {"S", ";first line\nsecond line", true},
        {"S", ";ends in a line feed\n", true},
        {"S", ";a = b\nc d = e", true},
        {"Line\nFeed", "K", true},
        {"S", ";one\n[0]", false},
        {"S", ";one\n\tK = s\"x\"", false},
        {"S", ";one\nK\n=", false},
        {"S", ";one\n;two", false},
        {"S\n[0", "K", false},
        {"S\nK = n1", "K", false},
    };
    for (const Case& c : cases) {
        IniDocument doc;
        Add(doc, c.section, c.name, IniValue::I4(1));
        Add(doc, "S", "After", IniValue::I4(2));
        const std::string refused = doc.PrepareWrite();
        EXPECT_EQ(refused.empty(), c.written) << c.section << "|" << c.name << ": " << refused;
        // The check on a single key must give the same words as the save, so that a name is
        // refused when it is created for the reason that would stop it later.
        EXPECT_EQ(CheckReadableKey(c.section, c.name), refused);
        if (!c.written)
            continue;
        std::string out;
        ASSERT_EQ(doc.Write(out), "");
        IniDocument back;
        ASSERT_TRUE(back.ParseText(out.data(), out.size())) << back.UnreadText();
        std::string again;
        back.Write(again);
        // Reading and writing once more must give the same bytes, so repeated saves do not alter
        // the file.
        EXPECT_EQ(again, out);
        const IniEntry& first = *back.Entries().First()->item;
        EXPECT_EQ(std::string(first.Section()) + "|" + std::string(first.Name()),
            c.section + "|" + c.name);
    }
}

// A file may name a section with the key separator in it, and the writer
// splits every key at its first separator: what a load gives either saves so
// that it reads back the same, or the save refuses before anything is
// written, where an entry would be written as a comment (without its value)
// or a comment as an entry. Creating such an entry is refused alike.
TEST(RoundTrip, SectionNamesHoldingTheKeySeparator)
{
    // The key is section, separator and name joined. For k in "a##__##;b" the first separator
    // leaves section "a" and the name ";b##__##k", which begins with ';' and so would be written
    // as a comment.
    const std::string entryAsComment = "Illegal Section Name 'a##__##;b'! An entry can not be "
                                       "saved in a section whose name holds '##__##' and then "
                                       "';': it would be written as a comment, without its value.";
    // The reverse: ";c" in "a##__##b" splits into section "a" and the name "b##__##;c", which no
    // longer begins with ';' and would become an entry.
    const std::string commentAsEntry =
        "Illegal Comment ';c'! A comment can not be saved in a section whose name holds '##__##'.";
    struct Case {
        std::string file;
        const char* section;  // of the file's last line
        const char* name;
        std::string got;  // what the store gives for it
        std::string refused;
    };
    // Third and fourth may be saved because the split leaves their kind as it was: "b##__##k" is
    // still an entry and ";b##__##;c" still a comment. The last file is refused for k alone; its
    // comment ";d" would pass.
    const Case cases[] = {
        {"[a##__##;b]\r\n\tk = n7\r\n", "a##__##;b", "k", "n:7", entryAsComment},
        {"[a##__##b]\r\n\t;c\r\n", "a##__##b", ";c", "empty", commentAsEntry},
        {"[a##__##b]\r\n\tk = n7\r\n", "a##__##b", "k", "n:7", ""},
        {"[a##__##;b]\r\n\t;c\r\n", "a##__##;b", ";c", "empty", ""},
        {"[a##__##;b##__##c]\r\n\t;d\r\n\tk = s\"x\"\r\n", "a##__##;b##__##c", "k", "s:x",
            "Illegal Section Name 'a##__##;b##__##c'! An entry can not be saved in a section whose "
            "name holds '##__##' and then ';': it would be written as a comment, without its "
            "value."},
    };
    for (const Case& c : cases) {
        IniStore store;
        ASSERT_TRUE(store.Document().ParseText(c.file.data(), c.file.size())) << c.file;
        IniValue got;
        ASSERT_TRUE(store.EntryGet(c.section, c.name, {}, got).ok);
        // The loaded value can be had even where the save is refused, so the refusal does not keep
        // it from the program.
        EXPECT_EQ(Describe(got), c.got) << c.file;
        EXPECT_EQ(CheckReadableKey(c.section, c.name), c.refused);
        // Taken before the save is prepared, so that the comparison after reading back is with
        // what the load gave.
        const Lines loaded = test::DescribeEntries(store.Document());
        EXPECT_EQ(store.Document().PrepareWrite(), c.refused) << c.file;
        if (!c.refused.empty())
            continue;
        std::string out;
        ASSERT_EQ(store.Document().Write(out), "");
        IniDocument back;
        ASSERT_TRUE(back.ParseText(out.data(), out.size())) << out;
        EXPECT_EQ(test::DescribeEntries(back), loaded) << out;
        // Compares the whole keys, since one key can be split into section and name in more than
        // one way. The walk stops at the shorter list; a difference in number already shows in the
        // comparison above.
        for (auto *a = back.Entries().First(), *b = store.Document().Entries().First(); a && b;
             a = a->next, b = b->next)
            EXPECT_EQ(a->item->Key(), b->item->Key()) << out;
    }
}

// A long section name is held once however many lines follow it: a file of
// one 32 KB section name and 4096 short lines took 256 MB when every entry
// held its own copy, and the memory a file takes grows with the file.
TEST(ReaderMemory, ALongSectionNameIsHeldOnce)
{
    // Each ";" line makes an entry from 3 bytes, which sets the largest number of entries against
    // one long name. The text has 32772 + 4096 * 3 = 45060 bytes.
    std::string text = "[" + std::string(32 * 1024, 'S') + "]\r\n";
    for (int i = 0; i < 4096; ++i)
        text += ";\r\n";
    // Taken after the text is built, so that the text itself is not counted. The document still
    // holds its entries at the second reading.
    const std::size_t before = mallinfo2().uordblks;
    IniDocument doc;
    ASSERT_TRUE(doc.ParseText(text.data(), text.size()));
    const std::size_t taken = mallinfo2().uordblks - before;
    // The name must be there in full, or a reader that cut it short would pass the limit below.
    EXPECT_EQ(doc.Entries().Last()->item->Section().size(), 32u * 1024u);
    // The limit is 4506000 bytes, about 1100 for each entry. A copy of the name in every entry
    // would take 4096 times 32 KB, or 128 MB.
    EXPECT_LT(taken, 100 * text.size()) << taken << " bytes for a file of " << text.size();
}

}  // namespace
}  // namespace xerbini

// A sanitizer brings its own allocator, which a replaced one would mix with.
#if defined(__SANITIZE_ADDRESS__)
#define KESTRUM_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test for __has_feature stands on a line of its own, because a compiler without it could not
// parse the call even behind a false condition.
#define KESTRUM_OWN_ALLOCATOR 0
#endif
#endif
#ifndef KESTRUM_OWN_ALLOCATOR
#define KESTRUM_OWN_ALLOCATOR 1
#endif

#if KESTRUM_OWN_ALLOCATOR
// While a test counts the allocations of the test program down, the one at
// which the count runs out fails, as when memory runs out in the middle of a
// load.
namespace {
// Negative means that nothing is counted, the state outside the memory test; from zero up, it is
// the number of allocations that still succeed.
long g_allocationsLeft = -1;

void* Allocate(std::size_t size)
{
    // With 2 left, two calls succeed and the third finds 0, takes the count to -1 and fails. From
    // then on the first condition is false, so just one allocation fails and the code that reports
    // it has memory again. A negative count is not lowered further.
    if (g_allocationsLeft >= 0 && g_allocationsLeft-- == 0)
        return nullptr;
    // malloc may return null for zero bytes, which the callers here would take for a failure;
    // asking for one byte avoids that.
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size)
{
    void* p = Allocate(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}
}  // namespace

// Replaces the operator for the whole test program, so allocations made inside the standard
// library's containers are counted too.
void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}
// The form that does not throw is counted as well and hands on the null pointer, so code that
// checks for null meets the same failure.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
// Memory from the operators above comes from malloc, so each form of delete has to give it back
// with free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
// The compiler may call this form when it knows the size; free does not need it.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace xerbini {
namespace {

// A load that runs out of memory at any point fails and leaves the entries
// the store held (what it had read is freed, so that the program can still
// tell of the failure); the store's Load reports it, naming the line of the
// item it was reading: every line of the file is named at some point, and
// none past its end.
TEST(ReaderFailure, RunningOutOfMemoryKeepsTheEntries)
{
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the six
    // X's.
    char path[] = "/tmp/xerbini-memory-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Six lines, each with an item of its own: two sections, three entries and a comment. The last
    // check expects each of their numbers.
    const std::string text =
        "[S]\r\n\tA = n1\r\n\t;note\r\n[T]\r\n\tB = a 2 s \"x\" \"y\" \r\n\tC = s\"z\"\r\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    const std::string held = "[H]\r\n\tHeld = n7\r\n";
    const std::string lineNamed = "Parsing error at line ";
    std::set<int> linesNamed;
    bool loaded = false;
    // Each round lets one more allocation succeed, so the failure moves on through the load step
    // by step until a load needs no more than it is allowed. The upper bound ends the test if that
    // does not happen.
    for (long allowed = 0; !loaded && allowed < 10000; ++allowed) {
        IniStore store;
        ASSERT_TRUE(store.Document().ParseText(held.data(), held.size()));
        store.SetFilename(path);
        // Set only now, so that filling the store and naming the file do not use up the count.
        g_allocationsLeft = allowed;
        const StoreStatus status = store.Load();
        // Must be read before the next line resets the count. A failure has left it at -1; a load
        // that used exactly what was allowed leaves 0 and counts as complete.
        loaded = g_allocationsLeft >= 0;  // no allocation failed
        // Switched off before the checks, which allocate memory themselves.
        g_allocationsLeft = -1;
        // Judged apart from "loaded": a load may report success although an allocation failed, but
        // then it must have all four entries.
        if (status.ok) {
            EXPECT_EQ(test::DescribeEntries(store.Document()),
                (Lines {"S|A|n:1", "S|;note", "T|B|as[x,y]", "T|C|s:z"}))
                << allowed;
            continue;
        }
        // A load that fails without a failed allocation would be an error of another kind.
        EXPECT_FALSE(loaded);
        // The failure can come before any line is read, and then the message is about opening the
        // file. Otherwise the number right after the prefix is collected; atoi stops at the first
        // character that is no digit.
        if (status.message.starts_with(lineNamed))
            linesNamed.insert(std::atoi(status.message.c_str() + lineNamed.size()));
        else
            EXPECT_TRUE(status.message.starts_with("Error opening Ini-File"))
                << allowed << ": " << status.message;
        EXPECT_EQ(test::DescribeEntries(store.Document()), Lines {"H|Held|n:7"}) << allowed;
    }
    // Shows that the loop ended with a complete load and not at its upper bound; otherwise the
    // later failure points were not tried.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(linesNamed, (std::set<int> {1, 2, 3, 4, 5, 6}));
    unlink(path);
}

}  // namespace
}  // namespace xerbini
#endif
