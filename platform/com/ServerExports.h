#pragma once
// The functions an in-process server library exports (defined by the server,
// found by CoGetClassObject and regsvr through dlsym).

#include "platform/com/Interfaces.h"

extern "C" {
HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK when no object, class factory or lock is alive; S_FALSE otherwise.
HRESULT DllCanUnloadNow();
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}

using PFN_DllGetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();
