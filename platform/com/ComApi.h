#pragma once
// Creation of objects by class id and program id. Classes are found in the
// registry of our own (see Registry.h): "<ProgID>\CLSID" gives the class id,
// "CLSID\{...}\InprocServer32" the library, which is loaded once, kept, and
// asked for its class factory through DllGetClassObject.

#include <string>

#include "platform/com/Interfaces.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_SERVER =
    CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Bookkeeping only: a count per thread (S_OK the first time, S_FALSE after).
// Creation does not require it, because one process-wide apartment is all
// the program has.
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();

// CO_E_CLASSSTRING when the program id is not registered; follows
// "<ProgID>\CurVer" when the key has no CLSID of its own. A text in braces is
// taken as a class id itself.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// REGDB_E_CLASSNOTREG when the class has no "ProgID" key; the text is from CoTaskMemAlloc.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

// Only CLSCTX_INPROC_SERVER is served. REGDB_E_CLASSNOTREG when the class or
// its InprocServer32 is not registered, CO_E_DLLNOTFOUND when the library
// does not load, CO_E_ERRORINDLL when it lacks DllGetClassObject. A relative
// library path is taken relative to the registry file's folder.
HRESULT CoGetClassObject(
    REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
HRESULT CoCreateInstance(
    REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
// Asks every loaded library's DllCanUnloadNow and unloads those answering S_OK.
void CoFreeUnusedLibraries();

namespace kcom {
// Creates by program id in one step (UTF-8 program id).
HRESULT CreateInstanceByProgId(const char* progId, REFIID riid, void** ppv);
// The path of the shared object (or executable) containing address; empty if unknown.
std::string ModulePathOf(const void* address);
// "0x80020009" and, when known, the code's name: "0x80020009 (DISP_E_EXCEPTION)".
std::string HResultText(HRESULT hr);
// Why the last library load of this thread failed (the loader's message).
std::string LastLoadErrorText();
// Number of libraries CoGetClassObject has loaded and not unloaded.
std::size_t LoadedLibraryCount();
}  // namespace kcom
