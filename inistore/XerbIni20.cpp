// The library's exports: the class factory, the unload test and the
// self-registration into the registry of our own.

#include <string>

#include "inistore/XerbIniFile.h"
#include "inistore/XerbIniTypeLib.h"
#include "platform/com/ComApi.h"
#include "platform/com/Registry.h"
#include "platform/com/ServerExports.h"
#include "platform/com/Utf.h"

namespace xerbini {
namespace {

// A GUID in braces takes 38 characters and a NUL, so 40 units are enough; the view ends at that
// NUL.
std::string GuidText(REFGUID guid)
{
    OLECHAR text[40] = {};
    StringFromGUID2(guid, text, 40);
    return kcom::ToUtf8(std::u16string_view(text));
}

// The registration script: each line a key, a value name ("" the default
// value, null for a key without values) and the value, "%MODULE%" standing
// for the library's full path. Keys marked replaceWhole are removed first.
struct ScriptLine {
    const char* key;
    const char* name;
    const char* value;
    bool replaceWhole;
};

// Rows are applied from top to bottom. The CLSID\%CLSID% row removes its whole tree, so it has to
// stay above the rows that write subkeys there, or it would delete what they had just set.
constexpr ScriptLine kRegistrationScript[] = {
    {"XerbCom.XerbIniFile.20", "", "XerbIniFile 2.0 Class", false},
    {"XerbCom.XerbIniFile.20\\CLSID", "", "%CLSID%", false},
    {"XerbCom.XerbIniFile", "", "XerbIniFile Class", false},
    {"XerbCom.XerbIniFile\\CLSID", "", "%CLSID%", false},
    {"XerbCom.XerbIniFile\\CurVer", "", "XerbCom.XerbIniFile.20", false},
    {"CLSID\\%CLSID%", "", "XerbIniFile 2.0 Class", true},
    {"CLSID\\%CLSID%\\ProgID", "", "XerbCom.XerbIniFile.20", false},
    {"CLSID\\%CLSID%\\VersionIndependentProgID", "", "XerbCom.XerbIniFile", false},
    {"CLSID\\%CLSID%\\Programmable", nullptr, nullptr, true},
    {"CLSID\\%CLSID%\\InprocServer32", "", "%MODULE%", false},
    {"CLSID\\%CLSID%\\InprocServer32", "ThreadingModel", "Apartment", false},
    {"CLSID\\%CLSID%\\TypeLib", "", "%LIBID%", false},
    {"CLSID\\%CLSID%\\Version", "", "2.0", false},
};

// Keys that unregistration removes; the CLSID branch itself stays.
constexpr const char* kRegisteredTrees[] = {
    "XerbCom.XerbIniFile.20", "XerbCom.XerbIniFile", "CLSID\\%CLSID%"};

// Replaces each mark wherever it occurs, in a key as well as in a value.
std::string Expand(std::string text, const std::string& module)
{
    // The module path goes last, so a path that happens to contain another mark's text is not
    // expanded in turn.
    const std::pair<const char*, std::string> marks[] = {{"%CLSID%", GuidText(CLSID_XerbIniFile)},
        {"%LIBID%", GuidText(LIBID_XerbIniFileLib)}, {"%MODULE%", module}};
    // The search resumes behind the inserted value, so a value containing its own mark can't loop
    // forever.
    for (const auto& [mark, value] : marks) {
        for (auto at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, std::string(mark).size(), value);
    }
    return text;
}

// The address of one of this library's own exports tells the lookup which loaded module is meant.
// DllRegisterServer treats an empty path as failure.
std::string ModulePath()
{
    return kcom::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
}

// Major and minor version form the last key part, so numbers 2 and 0 would end the key in "\2.0".
std::string TypeLibKey()
{
    return "TypeLib\\" + GuidText(LIBID_XerbIniFileLib) + "\\" +
        std::to_string(kTypeLib.majorVersion) + "." + std::to_string(kTypeLib.minorVersion);
}

std::string InterfaceKey()
{
    return "Interface\\" + GuidText(IID_IXerbIniFile);
}

// The library's version resource has no home on this platform; its facts are
// kept as values of the type library's key, where a registry viewer shows them.
bool RegisterVersionFacts(kcom::Registry& registry, const std::string& lib)
{
    const auto dotted = [](const std::uint16_t(&v)[4]) {
        return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) +
            "." + std::to_string(v[3]);
    };
    // The chain stops at the first value that can't be set. With oleSelfRegister off, the last
    // term is true without writing anything.
    return registry.SetValue(lib, "FileVersion", dotted(kVersion.fileVersion)) &&
        registry.SetValue(lib, "ProductVersion", dotted(kVersion.productVersion)) &&
        registry.SetValue(lib, "FileDescription", kVersion.fileDescription) &&
        registry.SetValue(lib, "ProductName", kVersion.productName) &&
        (!kVersion.oleSelfRegister || registry.SetValue(lib, "OLESelfRegister", ""));
}

// Writes the type library's key and the interface's key, which refer to each other through the
// library id and version. A false return makes DllRegisterServer leave before its Save.
bool RegisterTypeLib(kcom::Registry& registry, const std::string& module)
{
    const std::string lib = TypeLibKey();
    char lcid[16];
    // The locale is a key name in hexadecimal without prefix or leading zeros: 0x409 becomes
    // "409".
    std::snprintf(lcid, sizeof lcid, "%x", kTypeLib.lcid);
    // Keeps the trailing slash: "/opt/lib/x.so" gives "/opt/lib/". Without a slash, rfind's npos
    // plus 1 wraps to 0 and the folder is empty.
    const std::string folder = module.substr(0, module.rfind('/') + 1);
    const std::string version =
        std::to_string(kTypeLib.majorVersion) + "." + std::to_string(kTypeLib.minorVersion);
    // The proxy class id is the standard OLE Automation marshaler, which works from the type
    // library; this is why the interface key must name the library and its version.
    return registry.SetValue(lib, "", kTypeLib.helpString) &&
        registry.SetValue(lib + "\\" + lcid + "\\win32", "", module) &&
        registry.SetValue(lib + "\\FLAGS", "", "0") &&
        registry.SetValue(lib + "\\HELPDIR", "", folder) && RegisterVersionFacts(registry, lib) &&
        registry.SetValue(InterfaceKey(), "", kTypeLib.interfaceName) &&
        registry.SetValue(
            InterfaceKey() + "\\ProxyStubClsid32", "", "{00020424-0000-0000-C000-000000000046}") &&
        registry.SetValue(InterfaceKey() + "\\TypeLib", "", GuidText(LIBID_XerbIniFileLib)) &&
        registry.SetValue(InterfaceKey() + "\\TypeLib", "Version", version);
}

void UnregisterTypeLib(kcom::Registry& registry)
{
    registry.DeleteTree(TypeLibKey());
    registry.DeleteTree("TypeLib\\" + GuidText(LIBID_XerbIniFileLib));
    registry.DeleteTree(InterfaceKey());
}

}  // namespace
}  // namespace xerbini

using namespace xerbini;

// Clears the result before any check on the class id, so a refused request leaves null behind. The
// factory gets the same module count that the objects are constructed with.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(
    REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_XerbIniFile))
        return CLASS_E_CLASSNOTAVAILABLE;
    return kcom::ClassFactory::Create(&XerbIniFile::Create, &XerbIniModule(), riid, ppv);
}

// Answers from the count shared by the factory and the objects, so both have to use
// XerbIniModule() for the answer to hold.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return XerbIniModule().CanUnloadNow();
}

// Loads the registry, applies the script and then the type library's keys, and saves once at the
// end. Each failure returns before that Save; the type library's part has its own error code.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    const std::string module = ModulePath();
    if (module.empty())
        return SELFREG_E_CLASS;
    kcom::Registry registry;
    if (FAILED(registry.Load()))
        return SELFREG_E_CLASS;
    for (const ScriptLine& line : kRegistrationScript) {
        const std::string key = Expand(line.key, module);
        if (line.replaceWhole)
            registry.DeleteTree(key);
        // A null name asks for the bare key, as the Programmable row does; an empty name sets the
        // key's default value.
        const bool ok = line.name ? registry.SetValue(key, line.name, Expand(line.value, module))
                                  : registry.CreateKey(key);
        if (!ok)
            return SELFREG_E_CLASS;
    }
    if (!RegisterTypeLib(registry, module))
        return SELFREG_E_TYPELIB;
    return SUCCEEDED(registry.Save()) ? S_OK : SELFREG_E_CLASS;
}

// Deletion results are ignored, so keys that are already gone don't stop the rest; only loading
// and saving decide the outcome.
extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    kcom::Registry registry;
    if (FAILED(registry.Load()))
        return SELFREG_E_CLASS;
    // The module path can stay empty because none of these trees contains %MODULE%.
    for (const char* tree : kRegisteredTrees)
        registry.DeleteTree(Expand(tree, {}));
    UnregisterTypeLib(registry);
    return SUCCEEDED(registry.Save()) ? S_OK : SELFREG_E_CLASS;
}
