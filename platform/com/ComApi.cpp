/*
 * Turns program ids and class ids into live objects. CoCreateInstance asks CoGetClassObject for a
 * class factory, which looks up the library path in the registry, loads the library through
 * LoadLibraryFor or finds it already loaded, and calls its DllGetClassObject. The registry is
 * loaded afresh for each lookup, while the loaded libraries are shared by the whole process in
 * gLibraries, guarded by gLibrariesMutex. The initialization count and the last load error are
 * kept per thread.
 */
#include "platform/com/ComApi.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/com/OleAuto.h"
#include "platform/com/Registry.h"
#include "platform/com/ServerExports.h"
#include "platform/com/Utf.h"

namespace {

thread_local int tInitCount = 0;
// Written only when a load fails, so a later successful load leaves the older text in place.
thread_local std::string tLoadError;

struct LoadedLibrary {
    std::string path;
    void* handle;
    PFN_DllGetClassObject getClassObject;
    PFN_DllCanUnloadNow canUnloadNow;  // may be null: such a library stays loaded
};

// Recursive: a server's DllGetClassObject may itself create objects.
std::recursive_mutex gLibrariesMutex;
std::vector<LoadedLibrary> gLibraries;

std::string GuidText(REFGUID guid)
{
    // A GUID in braces takes 38 characters: 32 hex digits, 4 hyphens and 2 braces. The 39th place
    // is for the closing NUL, which is left out of the UTF-8 text.
    OLECHAR buffer[39];
    StringFromGUID2(guid, buffer, 39);
    return kcom::ToUtf8(buffer, 38);
}

bool ReadGuid(const std::string& text, GUID* guid)
{
    const std::u16string text16 = kcom::ToUtf16(text);
    return SUCCEEDED(CLSIDFromString(text16.c_str(), guid));
}

std::string FolderOf(const std::string& path)
{
    // "/opt/app/reg" gives "/opt/app" and a bare "reg" gives ".". "/reg" gives an empty text,
    // which still works because the caller adds the slash back.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The caller must hold gLibrariesMutex. The entry returned points into the vector, so it holds
// only until the next library is added or erased. Libraries are matched by exact path text, so two
// spellings of one path make two entries.
HRESULT LoadLibraryFor(const std::string& path, LoadedLibrary** out)
{
    for (LoadedLibrary& lib : gLibraries) {
        if (lib.path == path) {
            *out = &lib;
            return S_OK;
        }
    }
    // Clears any older loader message, so that the one read after a failure belongs to this
    // dlopen.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call into the library.
    // RTLD_LOCAL keeps its symbols from being used to resolve those of libraries loaded later,
    // which matters as every server exports the same entry point names.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        tLoadError = why ? why : path + ": cannot be loaded";
        return CO_E_DLLNOTFOUND;
    }
    auto getClassObject =
        reinterpret_cast<PFN_DllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    if (!getClassObject) {
        tLoadError = path + ": no DllGetClassObject";
        dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    auto canUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    gLibraries.push_back(LoadedLibrary {path, handle, getClassObject, canUnloadNow});
    *out = &gLibraries.back();
    return S_OK;
}

}  // namespace

HRESULT CoInitialize(LPVOID pvReserved)
{
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(LPVOID, DWORD)
{
    return tInitCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Calls without a matching CoInitialize stop at zero; a negative count would make the next
    // first initialization answer S_FALSE.
    if (tInitCount > 0)
        --tInitCount;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid)
{
    if (!lpszProgID || !lpclsid)
        return E_INVALIDARG;
    if (lpszProgID[0] == u'{')
        return CLSIDFromString(lpszProgID, lpclsid);
    const std::string progId = kcom::ToUtf8(std::u16string_view(lpszProgID));
    // A program id is one key name; a backslash would reach other keys.
    if (progId.empty() || progId.find('\\') != std::string::npos)
        return CO_E_CLASSSTRING;
    kcom::Registry registry;
    const HRESULT hr = registry.Load();
    if (FAILED(hr))
        return hr;
    std::optional<std::string> clsid = registry.GetValue(progId + "\\CLSID");
    if (!clsid) {
        // Only one step is followed: the key named by CurVer must have a CLSID itself, and its own
        // CurVer is not read. The name must be a single key, as for the program id above.
        const std::optional<std::string> current = registry.GetValue(progId + "\\CurVer");
        if (current && !current->empty() && current->find('\\') == std::string::npos)
            clsid = registry.GetValue(*current + "\\CLSID");
    }
    if (!clsid || !ReadGuid(*clsid, lpclsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID)
{
    if (!lplpszProgID)
        return E_INVALIDARG;
    *lplpszProgID = nullptr;
    kcom::Registry registry;
    const HRESULT hr = registry.Load();
    if (FAILED(hr))
        return hr;
    const std::optional<std::string> progId =
        registry.GetValue("CLSID\\" + GuidText(clsid) + "\\ProgID");
    if (!progId)
        return REGDB_E_CLASSNOTREG;
    const std::u16string text = kcom::ToUtf16(*progId);
    // One unit more than the text, for the closing NUL; the caller frees the block with
    // CoTaskMemFree.
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!out)
        return E_OUTOFMEMORY;
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    *lplpszProgID = out;
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (!(dwClsContext & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    kcom::Registry registry;
    HRESULT hr = registry.Load();
    if (FAILED(hr))
        return hr;
    std::optional<std::string> path =
        registry.GetValue("CLSID\\" + GuidText(rclsid) + "\\InprocServer32");
    if (!path || path->empty())
        return REGDB_E_CLASSNOTREG;
    if (path->front() != '/')
        *path = FolderOf(registry.Path()) + '/' + *path;

    // Held through the call into the server too, so that no other thread can unload the library
    // between finding it and getting its class factory.
    std::lock_guard lock(gLibrariesMutex);
    LoadedLibrary* library = nullptr;
    hr = LoadLibraryFor(*path, &library);
    if (FAILED(hr))
        return hr;
    // The entry must not be used after this call: the server may create objects of its own, and
    // loading their libraries can move the vector's contents.
    return library->getClassObject(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(
    REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(
        rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    // Guards against a server that reports success without handing out a factory.
    if (!factory)
        return E_UNEXPECTED;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    // The factory is needed for this one creation only, so it is released whether or not that
    // succeeded.
    factory->Release();
    return hr;
}

void CoFreeUnusedLibraries()
{
    std::lock_guard lock(gLibrariesMutex);
    for (auto it = gLibraries.begin(); it != gLibraries.end();) {
        // Each library is asked under the lock, so no class object request can come in from
        // another thread between its answer and the dlclose. Once erased, a library is loaded anew
        // when its path is next asked for.
        if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
            dlclose(it->handle);
            it = gLibraries.erase(it);
        } else {
            ++it;
        }
    }
}

namespace kcom {

HRESULT CreateInstanceByProgId(const char* progId, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (!progId)
        return E_INVALIDARG;
    const std::u16string progId16 = ToUtf16(progId);
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(progId16.c_str(), &clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, riid, ppv);
}

std::string ModulePathOf(const void* address)
{
    Dl_info info {};
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    // The loader may report a relative or symlinked name, so the resolved absolute path is
    // preferred; if it cannot be resolved, the loader's name is returned as it is.
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

std::string LastLoadErrorText()
{
    return tLoadError;
}

std::size_t LoadedLibraryCount()
{
    std::lock_guard lock(gLibrariesMutex);
    return gLibraries.size();
}

std::string HResultText(HRESULT hr)
{
    // The table is searched from the top and the first match wins. A code that is not listed is
    // returned as hex alone.
    struct Name {
        HRESULT code;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {S_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
        {E_POINTER, "E_POINTER"},
        {E_ABORT, "E_ABORT"},
        {E_FAIL, "E_FAIL"},
        {E_UNEXPECTED, "E_UNEXPECTED"},
        {E_ACCESSDENIED, "E_ACCESSDENIED"},
        {E_HANDLE, "E_HANDLE"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
        {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
        {REGDB_E_READREGDB, "REGDB_E_READREGDB"},
        {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB"},
        {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
        {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB"},
        {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
        {CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED"},
        {CO_E_CLASSSTRING, "CO_E_CLASSSTRING"},
        {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND"},
        {CO_E_ERRORINDLL, "CO_E_ERRORINDLL"},
        {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
        {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND"},
        {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
        {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
        {DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE"},
        {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
        {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
        {DISP_E_BADINDEX, "DISP_E_BADINDEX"},
        {DISP_E_ARRAYISLOCKED, "DISP_E_ARRAYISLOCKED"},
        {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
        {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL"},
    };
    char hex[16];
    // Cast to unsigned for the %X format, so failure codes, which are negative, print as eight
    // digits. S_OK becomes "0x00000000 (S_OK)".
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hr));
    for (const Name& n : kNames)
        if (n.code == hr)
            return std::string(hex) + " (" + n.name + ")";
    return hex;
}

}  // namespace kcom
