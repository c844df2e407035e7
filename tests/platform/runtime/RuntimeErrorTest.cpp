#include "platform/runtime/RuntimeError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(RuntimeErrorTest, CarriesNumberDescriptionAndSource)
{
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

TEST(RuntimeErrorTest, PassOverRunsOnAndHandsBackTheError)
{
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
    EXPECT_TRUE(rt::CountsAsMet([]() -> bool { rt::Raise(13); }));
}

}  // namespace
