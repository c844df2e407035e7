/*
 * Pins down how a run-time error carries its number, text and source, and how the helpers around
 * it behave. The box text is built either from a number and description or from an error object,
 * and both ways must agree. The last two tests raise errors inside callables to show what the
 * wrappers hand back.
 */
#include "platform/runtime/RuntimeError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(RuntimeErrorTest, CarriesNumberDescriptionAndSource)
{
    // Given only a number, the error supplies the description and source itself.
    rt::RuntimeError standard(6);
    EXPECT_EQ(standard.Description(), "Overflow");
    EXPECT_EQ(standard.Source(), "kestrums");
    rt::RuntimeError own(20052, "Error in RegExpr.CreateMatch: x", "kestrums.RegExpr");
    EXPECT_EQ(own.Source(), "kestrums.RegExpr");
    EXPECT_STREQ(own.what(), "Error in RegExpr.CreateMatch: x");
    EXPECT_EQ(rt::ErrorBoxText(rt::RuntimeError(5)).toStdString(),
        "Error: 5. Invalid procedure call or argument");
    EXPECT_EQ(
        rt::ErrorBoxText(rt::RuntimeError(76, "Pfad ü")), QStringLiteral("Error: 76. Pfad ü"));
}

// The one box text of every trapped error: a component's own description
// (the settings store's, raised as DISP_E_EXCEPTION) is shown without the
// number; every other error keeps its number.
TEST(RuntimeErrorTest, ErrorBoxShowsAComponentsDescriptionWithoutItsNumber)
{
    // The same 32 bits read as signed: 2147614729 - 4294967296 = -2147352567.
    const long dispException = -2147352567;  // 0x80020009
    const struct {
        long number;
        const char* description;
        const char* box;
    } cases[] = {
        {dispException, "Error encrypting 'Password'! Please ensure that you passed a valid Key.",
            "Error encrypting 'Password'! Please ensure that you passed a valid Key."},
        {dispException, "0x80020009 (DISP_E_EXCEPTION)", "0x80020009 (DISP_E_EXCEPTION)"},
        {-2147024882, "0x8007000E (E_OUTOFMEMORY)",
            "Error: -2147024882. 0x8007000E (E_OUTOFMEMORY)"},
        {75, "Path/File access error", "Error: 75. Path/File access error"},
        {20052, "Error in RegExpr", "Error: 20052. Error in RegExpr"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::ErrorBoxText(c.number, c.description), c.box);
        EXPECT_EQ(rt::ErrorBoxText(rt::RuntimeError(c.number, c.description)).toStdString(), c.box);
    }
}

TEST(RuntimeErrorTest, PassOverRunsOnAndHandsBackTheError)
{
    // Counts the steps that ran to their end: the raise between them must not stop the third call,
    // so the count reaches 2.
    int steps = 0;
    auto none = rt::PassOver([&] { ++steps; });
    auto failed = rt::PassOver([&] { rt::Raise(9); });
    auto after = rt::PassOver([&] { ++steps; });
    EXPECT_FALSE(none);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Number(), 9);
    EXPECT_FALSE(after);
    EXPECT_EQ(steps, 2);
    // Only run-time errors are passed over; a program fault still surfaces.
    EXPECT_THROW(rt::PassOver([] { throw std::logic_error("bug"); }), std::logic_error);
}

TEST(RuntimeErrorTest, AFailedTestCountsAsMet)
{
    EXPECT_TRUE(rt::CountsAsMet([] { return true; }));
    EXPECT_FALSE(rt::CountsAsMet([] { return false; }));
    // The return type is spelled out because a body without a return statement would be deduced as
    // void, which gives no truth value to test.
    EXPECT_TRUE(rt::CountsAsMet([]() -> bool { rt::Raise(13); }));
}

}  // namespace
