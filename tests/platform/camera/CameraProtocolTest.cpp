// Digest login arithmetic, digest header parsing and the MJPEG part splitter.

#include "platform/camera/CameraClient.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/MultipartParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The qop is not an argument of DigestResponse; the RFC computes this example with qop=auth, so
// the expected value holds just as long as the function puts "auth" into the hash itself. The
// arguments run HA1, method, URI, nonce, nonce count, client nonce.
TEST(Digest, ResponseMatchesTheSha256ExampleOfRfc7616)
{
    const std::string ha1 = kcam::Sha256Hex("Mufasa:http-auth@example.org:Circle of Life");
    EXPECT_EQ(kcam::DigestResponse(ha1, "GET", "/dir/index.html",
                  "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v", "00000001",
                  "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ"),
        "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1");
    // The stored form depends on user and realm, and is not the password.
    EXPECT_EQ(kcam::DigestHa1("Admin", "secret"), kcam::Sha256Hex("Admin:KestrumCam:secret"));
    // The user name goes into HA1 with its exact spelling, so a stored HA1 answers for "Admin" and
    // not for "admin".
    EXPECT_NE(kcam::DigestHa1("Admin", "secret"), kcam::DigestHa1("admin", "secret"));
}

TEST(Digest, HeaderParsing)
{
    // Scheme and parameter names match in any case, and names come back in lower case: NONCE=abc
    // is found as "nonce". Inside quotes a comma does not separate and a backslash escape is
    // undone. One fault refuses the whole header: another scheme, no space after the scheme, an
    // open quote, an empty name or a missing comma.
    struct Case {
        const char* header;
        bool ok;
        const char* nonce;
    } cases[] = {
        {R"(Digest realm="KestrumCam", qop="auth", nonce="abc")", true, "abc"},
        {R"(digest NONCE=abc,realm=x)", true, "abc"},
        {R"(Digest nonce="a\"b", realm="r")", true, "a\"b"},
        {R"(Digest nonce="a,b")", true, "a,b"},
        {R"(Basic realm="x")", false, ""},
        {R"(Digestnonce="x")", false, ""},
        {R"(Digest nonce="unterminated)", false, ""},
        {R"(Digest =x)", false, ""},
        {R"(Digest nonce="x" realm="y")", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        auto p = kcam::ParseDigestHeader(c.header);
        // This has to be an ASSERT, because the next step dereferences the optional, which is
        // undefined when it is empty.
        ASSERT_EQ(p.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ((*p)["nonce"], c.nonce);
        }
    }
    // A quoted value survives quoting and parsing.
    const std::string odd = "we\"ird\\name";
    // The value holds a quote and a backslash, the two characters that have a meaning of their own
    // inside a quoted string. Quoting has to escape both and parsing has to take exactly those
    // escapes away again.
    auto p = kcam::ParseDigestHeader("Digest username=" + kcam::QuoteParam(odd));
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["username"], odd);
}

// What the control sends is what a server checks: the header parses back
// and its response is the one the server computes from the password.
TEST(Digest, AuthorizationAnswersTheChallenge)
{
    const std::string ha1 = kcam::DigestHa1("admin", "pw");
    // The nonce count goes in as the number 10 and appears as eight hex digits, 0000000a, in both
    // the nc parameter and the hashed text. The nonce n"1 is escaped in the header but hashed in
    // its plain form.
    const auto p = kcam::ParseDigestHeader(
        kcam::DigestAuthorization("admin", ha1, "POST", "/cgi/config", "n\"1", 10, "c1"));
    ASSERT_TRUE(p);
    const std::map<std::string, std::string> expected {{"username", "admin"},
        {"realm", std::string(kcam::kRealm)}, {"nonce", "n\"1"}, {"uri", "/cgi/config"},
        {"qop", "auth"}, {"nc", "0000000a"}, {"cnonce", "c1"},
        {"response", kcam::DigestResponse(ha1, "POST", "/cgi/config", "n\"1", "0000000a", "c1")},
        {"algorithm", "SHA-256"}};
    // Comparing the whole map also catches a parameter that is missing or one too many.
    EXPECT_EQ(*p, expected);
}

TEST(Digest, ChallengeNonce)
{
    // The length limit is inclusive: a nonce of kMaxNonceBytes is returned whole, and one byte
    // more gives nullopt, the same answer as for a missing nonce or another scheme.
    struct Case {
        std::string header;
        std::optional<std::string> nonce;
    };
    const Case cases[] = {
        {R"(Digest realm="KestrumCam", qop="auth", nonce="abc")", "abc"},
        {R"(Digest realm="KestrumCam")", std::nullopt},
        {R"(Basic realm="KestrumCam")", std::nullopt},
        {"Digest nonce=\"" + std::string(kcam::kMaxNonceBytes, 'n') + "\"",
            std::string(kcam::kMaxNonceBytes, 'n')},
        {"Digest nonce=\"" + std::string(kcam::kMaxNonceBytes + 1, 'n') + "\"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.substr(0, 60));
        EXPECT_EQ(kcam::ChallengeNonce(c.header), c.nonce);
    }
}

TEST(MacAddress, DecimalForm)
{
    // The form is six decimal numbers from 0 to 255 with single dots between them. The hex
    // notation 00 80 F0 00 00 01 is refused although it names the same address as 0.128.240.0.0.1.
    struct Case {
        const char* mac;
        bool ok;
    } cases[] = {{"0.128.240.0.0.1", true}, {"255.255.255.255.255.255", true},
        {"0.128.240.0.0", false}, {"0.128.240.0.0.256", false}, {"0.128.240.0..1", false},
        {"00 80 F0 00 00 01", false}, {"0.1.2.3.4.5.", false}, {"1234.0.0.0.0.0", false}};
    for (const auto& c : cases)
        EXPECT_EQ(kcam::IsMacDec(c.mac), c.ok) << c.mac;
}

std::string Part(const std::string& body, bool motion = false)
{
    // Content-Length counts the body alone. For "abc" it says 3 while five bytes follow the blank
    // line, so the parser has to step over the closing line break itself.
    return "--kcamframe\r\nContent-Type: image/jpeg\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nX-Motion: " + (motion ? "1" : "0") + "\r\n\r\n" + body +
        "\r\n";
}

TEST(MultipartParser, PartsSurviveAnySplitOfTheStream)
{
    // This body passes only if the parser counts Content-Length bytes; one that searches for the
    // next boundary would cut it after "first".
    const std::string body1 = "first\r\n--kcamframe\r\nnot a boundary";  // boundary inside data
    const std::string body2(3000, '\xff');
    const std::string stream = Part(body1) + Part(body2, true) + Part("");
    // Pieces of one byte break the stream inside each line end, boundary and header, while
    // stream.size() delivers it in one call. substr shortens the last piece when the stream does
    // not divide evenly.
    for (std::size_t chunk :
        {std::size_t {1}, std::size_t {2}, std::size_t {7}, std::size_t {64}, stream.size()}) {
        SCOPED_TRACE(chunk);
        std::vector<std::pair<std::string, bool>> parts;
        kcam::MultipartParser parser("kcamframe", 4096, [&](const kcam::MultipartParser::Part& p) {
            parts.emplace_back(std::string(p.data), p.motion);
        });
        for (std::size_t i = 0; i < stream.size(); i += chunk)
            ASSERT_TRUE(parser.Feed(std::string_view(stream).substr(i, chunk)));
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0].first, body1);
        EXPECT_FALSE(parts[0].second);
        EXPECT_EQ(parts[1].first, body2);
        EXPECT_TRUE(parts[1].second);
        EXPECT_EQ(parts[2].first, "");
    }
}

TEST(MultipartParser, MalformedStreamsStopTheParser)
{
    // The parser below allows 4096 bytes, so the 5000-byte cases exceed the limit in the body, in
    // the headers and before any boundary line. A closing boundary ends the parser in the same way
    // as a malformed part.
    struct Case {
        const char* what;
        std::string stream;
    } cases[] = {
        {"part larger than allowed", Part(std::string(5000, 'x'))},
        {"no length", "--kcamframe\r\nContent-Type: image/jpeg\r\n\r\nabc\r\n"},
        {"negative length", "--kcamframe\r\nContent-Length: -3\r\n\r\n"},
        {"length with junk", "--kcamframe\r\nContent-Length: 3x\r\n\r\nabc"},
        {"length overflowing", "--kcamframe\r\nContent-Length: 99999999999999999999999\r\n\r\n"},
        {"other boundary", "--other\r\nContent-Length: 1\r\n\r\na"},
        {"header without end", "--kcamframe\r\n" + std::string(5000, 'h')},
        {"no boundary line", std::string(5000, 'b')},
        {"closing boundary", "--kcamframe--\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int parts = 0;
        kcam::MultipartParser parser("kcamframe", 4096, [&](const auto&) { ++parts; });
        EXPECT_FALSE(parser.Feed(c.stream));
        EXPECT_TRUE(parser.Failed());
        // Failure is final: a well-formed part fed afterwards is refused too, and the count stays
        // at 0.
        EXPECT_FALSE(parser.Feed(Part("later")));  // nothing after the failure counts
        EXPECT_EQ(parts, 0);
    }
}

}  // namespace
