#pragma once
// The camera view's services bound to the fakes, the build's program folder
// and the English language; the caller adds how controls are made.

#include <string>

#include "app/cameraview/frmCam.h"
#include "tests/app/cameraview/BinDir.h"
#include "tests/app/cameraview/FakeCamera.h"

namespace kestrum::testing {

inline frmCamServices ViewServicesForTest(
    FakeRecords& table, FakeProxy& proxy, FixedClock& clock, FakeViewGlobals& globals)
{
    static KeyTexts texts;
    static RecordingSleeper sleeper;
    frmCamServices s;
    s.table = &table;
    s.options = &proxy;
    s.clock = &clock;
    s.globals = &globals;
    s.lang = &texts;
    s.sleeper = &sleeper;
    s.programFolder = [] { return BinDir(); };
    s.languageConfig = [] { return std::string("english"); };
    return s;
}

}  // namespace kestrum::testing
