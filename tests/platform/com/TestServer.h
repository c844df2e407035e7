#pragma once
// The class the test in-process server provides: a small IDispatch object.

#include "platform/com/ComTypes.h"

// {6B1C2A10-5E3D-4F7A-9C21-00000000C0DE}
inline constexpr CLSID CLSID_TestEcho {
    0x6B1C2A10, 0x5E3D, 0x4F7A, {0x9C, 0x21, 0, 0, 0, 0, 0xC0, 0xDE}};
inline constexpr const char* kTestEchoProgId = "KestrumTest.Echo.1";
inline constexpr const char* kTestEchoIndependentProgId = "KestrumTest.Echo";

// Members reached through Invoke.
inline constexpr DISPID DISPID_TestEcho_Echo = 1;   // method: returns its BSTR argument
inline constexpr DISPID DISPID_TestEcho_Fail = 2;   // method: raises "Echo failed" from "TestEcho"
inline constexpr DISPID DISPID_TestEcho_Value = 3;  // property: a VT_I4
