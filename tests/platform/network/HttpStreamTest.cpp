/*
 * Checks the steps of reading an HTTP response from raw bytes: finding the end of the head,
 * parsing the head, and joining the chunks of a body. Reads can end anywhere, so an unfinished
 * head is reported as npos and the chunk decoder keeps its state from one Feed to the next. Feed
 * hands data to a sink and returns whether the stream may go on.
 */
#include "platform/network/HttpStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The result is the offset just past the empty line, where the body begins. In the first case that
// is 15 + 2 for the status line, 4 + 2 for the header and 2 for the empty line, 25 in all. A head
// still lacking its final LF is not yet complete.
TEST(HttpStream, HeadEndsAtTheFirstEmptyLine)
{
    const std::pair<std::string, std::size_t> cases[] = {
        {"HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody", 25},
        {"HTTP/1.1 200 OK\n\nbody", 17},
        {"HTTP/1.1 200 OK\r\nA: b\r\n\r", std::string::npos},
        {"HTTP/1.1 200 OK\r\nA: b\r\n", std::string::npos},
        {"", std::string::npos},
    };
    for (const auto& [bytes, end] : cases)
        EXPECT_EQ(knet::HttpHeadEnd(bytes), end) << bytes;
}

TEST(HttpStream, HeadTellsStatusTypeChallengeAndCoding)
{
    const std::string challenge = "Digest realm=\"KestrumCam\", nonce=\"n1\"";
    // Header names match in any letter case, and the content type comes back in lower case. Of the
    // three challenges, the 2000-character one is passed over and the Digest one replaces the
    // earlier Basic one.
    auto head = knet::ParseHttpHead("HTTP/1.1 401 Unauthorized\r\n"
                                    "content-TYPE: Multipart/X-Mixed-Replace; boundary=x\r\n"
                                    "WWW-Authenticate: Basic realm=\"a\"\r\n"
                                    "Www-Authenticate:  " +
        challenge +
        "\r\n"
        "WWW-Authenticate: " +
        std::string(2000, 'x') +
        "\r\n"
        "Transfer-Encoding: gzip, Chunked\r\n"
        "\r\n");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 401);
    EXPECT_EQ(head->contentType, "multipart/x-mixed-replace; boundary=x");
    EXPECT_EQ(head->wwwAuthenticate, challenge) << "the last one short enough";
    EXPECT_TRUE(head->chunked);

    head = knet::ParseHttpHead("HTTP/1.0 200 OK\n\n");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_FALSE(head->chunked);

    for (const char* bad : {"", "\r\n\r\n", "ICY 200 OK\r\n\r\n", "HTTP/1.1 2x0 OK\r\n\r\n",
             "HTTP/1.1 20\r\n\r\n", "HTTP/1.1\r\n\r\n", "<html>\r\n\r\n"})
        EXPECT_FALSE(knet::ParseHttpHead(bad)) << bad;
}

// Feeds the whole input split at one place, as two reads would bring it.
std::string DecodeSplit(const std::string& input, std::size_t at, bool* going)
{
    knet::ChunkedDecoder decoder;
    std::string out;
    const knet::ChunkedDecoder::Sink sink = [&out](std::string_view data) {
        out.append(data);
        return true;
    };
    *going = decoder.Feed(std::string_view(input).substr(0, at), sink);
    // Once Feed has returned false the rest is withheld, as a reader would stop there.
    if (*going)
        *going = decoder.Feed(std::string_view(input).substr(at), sink);
    return out;
}

// In "data longer than its size" the two announced bytes are delivered before the stray "c" is
// found in place of a line end, so "ab" comes out although decoding fails.
TEST(HttpStream, ChunksAreJoinedWhereverAReadEnds)
{
    struct Case {
        const char* what;
        std::string input;
        std::string data;  // what comes out
        bool going;        // whether the stream may go on
    } cases[] = {
        {"two chunks", "5\r\nhello\r\n1;ext=1\r\n!\r\n", "hello!", true},
        {"upper-case size, bare LF", "A\nabcdefghij\n", "abcdefghij", true},
        {"last chunk ends it", "3\r\nabc\r\n0\r\n\r\n", "abc", false},
        {"no size", "\r\nabc\r\n", "", false},
        {"not hexadecimal", "zz\r\nabc\r\n", "", false},
        {"size too large", "ffffffffffffffffff\r\nabc\r\n", "", false},
        {"data longer than its size", "2\r\nabc\r\n", "ab", false},
        {"endless size line", std::string(300, '1'), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ends are included, so an empty first or second read is tried as well as a cut
        // inside a size, a line end or the data.
        for (std::size_t at = 0; at <= c.input.size(); ++at) {
            bool going = false;
            EXPECT_EQ(DecodeSplit(c.input, at, &going), c.data) << "split at " << at;
            EXPECT_EQ(going, c.going) << "split at " << at;
        }
    }
}

TEST(HttpStream, ASinkThatStopsEndsTheDecoding)
{
    knet::ChunkedDecoder decoder;
    int calls = 0;
    const knet::ChunkedDecoder::Sink refuse = [&calls](std::string_view) {
        ++calls;
        return false;
    };
    EXPECT_FALSE(decoder.Feed("3\r\nabc\r\n3\r\ndef\r\n", refuse));
    // The stop is lasting: a well-formed chunk fed afterwards is refused without another call to
    // the sink.
    EXPECT_FALSE(decoder.Feed("3\r\nghi\r\n", refuse));
    EXPECT_EQ(calls, 1);
}

}  // namespace
