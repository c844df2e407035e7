#pragma once
// The functions an in-process server library exports (defined by the server,
// found by CoGetClassObject and regsvr through dlsym).

#include "platform/com/Interfaces.h"

// Exported even from a library built with hidden visibility: a definition
// takes the visibility of this declaration.
#define KCOM_SERVER_EXPORT __attribute__((visibility("default")))

extern "C" {
KCOM_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK when no object, class factory or lock is alive; S_FALSE otherwise.
KCOM_SERVER_EXPORT HRESULT DllCanUnloadNow();
KCOM_SERVER_EXPORT HRESULT DllRegisterServer();
KCOM_SERVER_EXPORT HRESULT DllUnregisterServer();
}

using PFN_DllGetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();
