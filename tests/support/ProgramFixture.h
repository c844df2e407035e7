#pragma once
// The base of every fixture that touches the program's globals: they start
// and end at their start-up values.

#include <gtest/gtest.h>

#include "app/program/modGlobals.h"

namespace kestrum::testing {

class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture() { ResetProgramState(); }
    ~ProgramFixture() override { ResetProgramState(); }
};

}  // namespace kestrum::testing
