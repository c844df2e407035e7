#pragma once
// The fixture of acceptance tests whose camera mails its alerts: a simulated
// camera server, an SMTP server and the program's clock, which the test
// moves on.

#include "platform/runtime/Clock.h"
#include "platform/ui/Form.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"
#include "tests/support/SmtpServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum::testing {

class CamsimMailFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    struct App {
        App() { UiTestApp(); }
    } app;
    camtest::CamsimProcess sim {1};
    SmtpServer smtp;
    ShiftedClock clock;
    rt::ScopedClock clockScope {clock};
    QTemporaryDir dir;
    kui::ScriptedModals modals;
};

}  // namespace kestrum::testing
