// The settings store as a client sees it: created by program id from the
// built library through a registry of the test's own, called through the
// vtable and late-bound through Invoke.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "inistore/IXerbIniFile.h"
#include "platform/com/ComApi.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/com/ServerExports.h"
#include "platform/com/Utf.h"
#include "platform/com/Variant.h"
#include "platform/com/Bstr.h"

namespace fs = std::filesystem;
using kcom::Bstr;
using kcom::ComPtr;
using kcom::Variant;

namespace {

// Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened reads as an
// empty string, so a comparison with expected text fails instead of crashing.
std::string ReadFile(const fs::path& path)
{
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement and the bytes are there for the library's next call.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The variable must be set before the tests start: getenv gives null for an unset one, and a
// std::string cannot be built from null. The same holds for SourceDir.
std::string BinDir()
{
    return std::getenv("KESTRUM_BIN_DIR");
}
std::string SourceDir()
{
    return std::getenv("KESTRUM_SOURCE_DIR");
}

std::string LibraryPath()
{
    return BinDir() + "/libXerbIni20.so";
}

// The library loaded the way the registry's entry loads it, for its exports.
struct Library {
    // Opened while the fixture is being constructed; a failure shows as a null handle, which SetUp
    // asserts on. RTLD_NOW resolves the symbols here rather than at a first call, and RTLD_LOCAL
    // keeps them out of the global scope, so exports are looked up through this handle.
    void* handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
    // F has to match the export's real signature, because the cast checks nothing. A name the
    // library does not export gives a null pointer.
    template <typename F>
    F Entry(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

// Gives a test its own directory, registry file and store object. The order in SetUp matters: the
// registry path is set first, then the library registers itself into that file, and only then can
// the object be created by its program id.
class XerbIniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/xerbini-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        kcom::SetRegistryPath((dir / "test.reg").string());
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        ASSERT_EQ(lib.Entry<PFN_DllRegisterServer>("DllRegisterServer")(), S_OK);
        ASSERT_EQ(
            kcom::CreateInstanceByProgId("XerbCom.XerbIniFile", IID_IXerbIniFile, ini.PutVoid()),
            S_OK);
    }
    void TearDown() override
    {
        // The object goes first, while the library's code is still held open by lib and before the
        // directory is deleted.
        ini = nullptr;
        // Drops the path into the directory that is about to vanish, so that a later test does not
        // inherit it.
        kcom::SetRegistryPath("");
        // The overload with an error code does not throw when something cannot be removed, so
        // cleaning up cannot fail a test that passed.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // The failure of the last call as error information: "source|description".
    static std::string LastError()
    {
        // A call that left no error information reads as "(none)", which shows up as a plain
        // mismatch instead of a null dereference.
        auto error = kcom::TakeErrorInfo();
        return error ? error->source + "|" + error->description : "(none)";
    }

    // A null key reaches EntryCreate as a null pointer, meaning no key. A pointer to an empty
    // VARIANT is passed on as a key of the wrong type, which the store refuses. The copies are
    // needed because the member takes non-const pointers.
    HRESULT Create(
        const char* section, const char* name, VARIANT value, const VARIANT* key = nullptr)
    {
        Variant v(value);
        Variant k;
        if (key)
            k = *key;
        return ini->EntryCreate(Bstr(section).Get(), Bstr(name).Get(), &v, key ? &k : nullptr);
    }
    // Without hr the call itself is expected to succeed, and a missing entry then shows as
    // VT_EMPTY. A test that provokes a failure passes hr and checks the code on its own.
    Variant Get(
        const char* section, const char* name, const char* key = nullptr, HRESULT* hr = nullptr)
    {
        Variant out;
        Variant k = key ? Variant(key) : Variant();
        const HRESULT result =
            ini->EntryGet(Bstr(section).Get(), Bstr(name).Get(), key ? &k : nullptr, out.Put());
        if (hr)
            *hr = result;
        else
            EXPECT_EQ(result, S_OK);
        return out;
    }
    // SaveAs also makes the path the store's current file name. Tests that call Load right after
    // this helper rely on that to read back the file they have just written.
    std::string Saved(const fs::path& path)
    {
        EXPECT_EQ(ini->SaveAs(Bstr(path.string()).Get()), S_OK) << LastError();
        return ReadFile(path);
    }

    fs::path dir;
    // Declared before ini so that it is destroyed after it: the last reference to the object must
    // go while the library handle is still open.
    Library lib;
    ComPtr<IXerbIniFile> ini;
};

// Compares the type first, so an I2 of 7 and an I4 of 7 differ. Floating values are compared
// exactly, since the store is expected to hand back the same value and not a rounded one. Types
// without a case, arrays among them, count as different even from themselves.
bool SameValue(const VARIANT& a, const VARIANT& b)
{
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
    case VT_EMPTY:
        return true;
    case VT_I2:
        return a.iVal == b.iVal;
    case VT_I4:
        return a.lVal == b.lVal;
    case VT_UI1:
        return a.bVal == b.bVal;
    case VT_R4:
        return a.fltVal == b.fltVal;
    case VT_R8:
        return a.dblVal == b.dblVal;
    case VT_BOOL:
        return a.boolVal == b.boolVal;
    case VT_BSTR:
        return kcom::ToUtf8(a.bstrVal) == kcom::ToUtf8(b.bstrVal);
    default:
        return false;
    }
}

// The COM form of an optional argument that was left out. It is not the same as an empty Variant:
// as a key this one means no key, while VT_EMPTY is refused as a type mismatch.
Variant Missing()
{
    Variant v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// ---- Registration and the library's life ----------------------------------

TEST_F(XerbIniFileTest, RegistrationWritesTheClassEntriesAndUnregistrationRemovesThem)
{
    kcom::Registry reg;
    // reg is a copy of the registry file taken at this moment. Changes the library makes later are
    // seen only after another Load, hence the repeated loads below.
    ASSERT_EQ(reg.Load(), S_OK);
    const std::string clsid = "CLSID\\{6E1F3A52-8C4D-4B7E-9A21-3F5D7C8B2E41}";
    struct Expected {
        std::string key, name, value;
    };
    // An empty name stands for the key's default value. The class, the type library and the
    // interface have ids that differ in the last digits of the first group: 52, 51 and 53.
    const Expected entries[] = {
        {"XerbCom.XerbIniFile.20", "", "XerbIniFile 2.0 Class"},
        {"XerbCom.XerbIniFile.20\\CLSID", "", "{6E1F3A52-8C4D-4B7E-9A21-3F5D7C8B2E41}"},
        {"XerbCom.XerbIniFile", "", "XerbIniFile Class"},
        {"XerbCom.XerbIniFile\\CLSID", "", "{6E1F3A52-8C4D-4B7E-9A21-3F5D7C8B2E41}"},
        {"XerbCom.XerbIniFile\\CurVer", "", "XerbCom.XerbIniFile.20"},
        {clsid, "", "XerbIniFile 2.0 Class"},
        {clsid + "\\ProgID", "", "XerbCom.XerbIniFile.20"},
        {clsid + "\\VersionIndependentProgID", "", "XerbCom.XerbIniFile"},
        {clsid + "\\InprocServer32", "", fs::canonical(LibraryPath()).string()},
        {clsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {clsid + "\\TypeLib", "", "{6E1F3A51-8C4D-4B7E-9A21-3F5D7C8B2E41}"},
        {clsid + "\\Version", "", "2.0"},
        {"TypeLib\\{6E1F3A51-8C4D-4B7E-9A21-3F5D7C8B2E41}\\2.0", "",
            "XerbIniFile 2.0 Type Library"},
        {"TypeLib\\{6E1F3A51-8C4D-4B7E-9A21-3F5D7C8B2E41}\\2.0", "FileVersion", "2.0.0.4"},
        {"TypeLib\\{6E1F3A51-8C4D-4B7E-9A21-3F5D7C8B2E41}\\2.0", "FileDescription",
            "XerbIniFile Module"},
        {"TypeLib\\{6E1F3A51-8C4D-4B7E-9A21-3F5D7C8B2E41}\\2.0", "OLESelfRegister", ""},
        {"Interface\\{6E1F3A53-8C4D-4B7E-9A21-3F5D7C8B2E41}", "", "IXerbIniFile"},
    };
    // The fallback text separates a value that is absent from one that is present but empty, such
    // as OLESelfRegister.
    for (const Expected& e : entries)
        EXPECT_EQ(reg.GetValue(e.key, e.name).value_or("(missing)"), e.value) << e.key;
    // Programmable is a bare marker: the key must exist and carry no value, not even a default
    // one.
    EXPECT_TRUE(reg.KeyExists(clsid + "\\Programmable"));
    EXPECT_TRUE(reg.ValueNames(clsid + "\\Programmable").empty());

    ASSERT_EQ(lib.Entry<PFN_DllUnregisterServer>("DllUnregisterServer")(), S_OK);
    ASSERT_EQ(reg.Load(), S_OK);
    for (const Expected& e : entries)
        EXPECT_FALSE(reg.KeyExists(e.key)) << e.key;
    // Unregistering takes away the class's own keys but must leave the shared parent, under which
    // other classes are registered.
    EXPECT_TRUE(reg.KeyExists("CLSID"));
    ComPtr<IXerbIniFile> none;
    EXPECT_TRUE(FAILED(
        kcom::CreateInstanceByProgId("XerbCom.XerbIniFile", IID_IXerbIniFile, none.PutVoid())));

    // Registering again over an edited class key replaces the key whole.
    reg.SetValue(clsid + "\\Stale", "", "x");
    // The library works on the registry file, so the stale subkey has to be saved before
    // registering, or there would be nothing for the library to clear away.
    ASSERT_EQ(reg.Save(), S_OK);
    ASSERT_EQ(lib.Entry<PFN_DllRegisterServer>("DllRegisterServer")(), S_OK);
    ASSERT_EQ(reg.Load(), S_OK);
    EXPECT_FALSE(reg.KeyExists(clsid + "\\Stale"));
    EXPECT_EQ(
        kcom::CreateInstanceByProgId("XerbCom.XerbIniFile.20", IID_IXerbIniFile, none.PutVoid()),
        S_OK);
}

// The build registers the library beside the program; that registry alone
// must be enough to create the object.
TEST(BuildRegistration, TheProgramsRegistryCreatesTheObject)
{
    kcom::SetRegistryPath(BinDir() + "/kestrum.reg");
    ComPtr<IXerbIniFile> object;
    const HRESULT hr =
        kcom::CreateInstanceByProgId("XerbCom.XerbIniFile", IID_IXerbIniFile, object.PutVoid());
    // Reset before the assertion, because a failing ASSERT leaves the test at once and the path
    // would stay set for the tests that follow.
    kcom::SetRegistryPath("");
    ASSERT_EQ(hr, S_OK);
    // VARIANT_TRUE is -1 and VARIANT_FALSE is 0, so starting from 5 shows whether the call wrote
    // to its out parameter at all. Other tests in this file use the same trick.
    VARIANT_BOOL sorted = 5;
    EXPECT_EQ(object->get_Sorted(&sorted), S_OK);
    EXPECT_EQ(sorted, VARIANT_FALSE);
}

TEST_F(XerbIniFileTest, CanUnloadOnlyWhenNothingIsAlive)
{
    auto canUnload = lib.Entry<PFN_DllCanUnloadNow>("DllCanUnloadNow");
    auto getClass = lib.Entry<PFN_DllGetClassObject>("DllGetClassObject");
    // The live object here is the one SetUp created.
    EXPECT_EQ(canUnload(), S_FALSE) << "an object is alive";
    ini = nullptr;
    EXPECT_EQ(canUnload(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClass(CLSID_XerbIniFile, IID_IClassFactory, factory.PutVoid()), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE) << "a factory is alive";
    // The lock is counted by the library and not by the factory, so it outlives the factory
    // released on the next line. A second factory can therefore take it back with LockServer(0).
    factory->LockServer(1);
    factory = nullptr;
    EXPECT_EQ(canUnload(), S_FALSE) << "a lock is held";
    ASSERT_EQ(getClass(CLSID_XerbIniFile, IID_IClassFactory, factory.PutVoid()), S_OK);
    factory->LockServer(0);
    factory = nullptr;
    EXPECT_EQ(canUnload(), S_OK);
    void* other = nullptr;
    // An interface id passed as the class id stands for a class that the library does not serve.
    EXPECT_EQ(getClass(IID_IXerbIniFile, IID_IClassFactory, &other), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(XerbIniFileTest, AnswersItsInterfacesAndErrorInfoSupport)
{
    ComPtr<IDispatch> dispatch;
    ComPtr<IUnknown> unknown;
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(ini->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
    ASSERT_EQ(ini->QueryInterface(IID_IUnknown, unknown.PutVoid()), S_OK);
    ASSERT_EQ(ini->QueryInterface(IID_ISupportErrorInfo, support.PutVoid()), S_OK);
    // S_OK promises error information for the store's own interface; S_FALSE is the answer for an
    // interface without it, and is not a failure code.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IXerbIniFile), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    void* none = nullptr;
    EXPECT_EQ(ini->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
}

// An outer object that counts the references its inner object delegates.
class Outer final : public IUnknown {
public:
    // COM identity: a query for IUnknown must lead to the outer object itself, whichever interface
    // it came through. The other ids are passed to the inner object, and before one is attached
    // there is nothing to ask.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Counts without deleting, because the object lives on the test's stack. The count starts at 1
    // for the test's own hold.
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
    IUnknown* inner = nullptr;
};

TEST_F(XerbIniFileTest, CanBeAggregated)
{
    Outer outer;
    void* refused = nullptr;
    // With an outer object the caller may ask for IUnknown only, since it needs the inner object's
    // own IUnknown to control its lifetime. Asking for IXerbIniFile directly is therefore refused.
    EXPECT_EQ(CoCreateInstance(
                  CLSID_XerbIniFile, &outer, CLSCTX_INPROC_SERVER, IID_IXerbIniFile, &refused),
        CLASS_E_NOAGGREGATION);
    ASSERT_EQ(CoCreateInstance(CLSID_XerbIniFile, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                  reinterpret_cast<void**>(&outer.inner)),
        S_OK);
    IXerbIniFile* inner = nullptr;
    ASSERT_EQ(
        outer.inner->QueryInterface(IID_IXerbIniFile, reinterpret_cast<void**>(&inner)), S_OK);
    // One reference is the test's, the other was added by handing out the interface: 1 + 1 = 2.
    EXPECT_EQ(outer.refs, 2u) << "the interface counts on the outer object";
    IUnknown* controlling = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&controlling)), S_OK);
    // The query went in through the inner interface and came back with the outer object, which
    // took the count to 3. The two releases below bring it to 2 and then to 1.
    EXPECT_EQ(controlling, &outer);
    controlling->Release();
    inner->Release();
    EXPECT_EQ(outer.refs, 1u);
    // This pointer is the inner object's own IUnknown, whose references are not delegated, so
    // releasing it ends the inner object and leaves outer.refs alone.
    outer.inner->Release();
}

// ---- Members through the vtable --------------------------------------------

TEST_F(XerbIniFileTest, CreateIniFilenameAndFilename)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The text is cut at its last dot, wherever that is, and ".ini" is added: "a.b.c" gives
    // "a.b.ini". A dot in a directory name counts too, so "/opt/k.d/kestrums" becomes
    // "/opt/k.ini". Without a dot nothing is cut.
    const Case cases[] = {{"/opt/kestrum/kestrums.exe", "/opt/kestrum/kestrums.ini"},
        {"kestrums", "kestrums.ini"}, {"/opt/k.d/kestrums", "/opt/k.ini"}, {"a.b.c", "a.b.ini"}};
    for (const Case& c : cases) {
        Bstr out;
        ASSERT_EQ(ini->CreateIniFilename(Bstr(c.in).Get(), out.Put()), S_OK);
        EXPECT_EQ(out.ToUtf8(), c.out);
    }
    Bstr name;
    ASSERT_EQ(ini->get_Filename(name.Put()), S_OK);
    EXPECT_EQ(name.ToUtf8(), "");
    // Setting the name does not touch the disk, so a path that does not exist is accepted and read
    // back unchanged.
    ASSERT_EQ(ini->put_Filename(Bstr("/no/such.ini").Get()), S_OK);
    ASSERT_EQ(ini->get_Filename(name.Put()), S_OK);
    EXPECT_EQ(name.ToUtf8(), "/no/such.ini");
}

TEST_F(XerbIniFileTest, EntryCreateRefusesWhatTheStoreCannotKeep)
{
    const std::string source = "XerbCom.XerbIniFile.20|";
    Variant date(kcom::AsDate, 45000.5);
    Variant variants;
    // The array message reports the element type without the VT_ARRAY bit: VT_ARRAY | VT_VARIANT
    // is 8204, but the text says 12. VT_DATE is 7, both as a single value and as an element.
    variants.vt = VT_ARRAY | VT_VARIANT;
    variants.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    Variant dates;
    dates.vt = VT_ARRAY | VT_DATE;
    dates.parray = SafeArrayCreateVector(VT_DATE, 0, 1);
    // Left as VT_EMPTY and passed by address, this counts as a key that was given, with the wrong
    // type. The null key in the cases above it means that no key was given.
    Variant emptyKey;
    Variant numberKey(std::int32_t {5});
    struct Case {
        const VARIANT* value;
        const VARIANT* key;
        std::string error;
    };
    const Variant text("x");
    const Case cases[] = {
        {&date, nullptr,
            source +
                "Illegal Variant Type (7)! Please pass only Integer, Decimal, Boolean or String "
                "types."},
        {&variants, nullptr,
            source +
                "Illegal Variant Array Type (12)! Please pass only ByteArrays, LongArrays, "
                "DecimalArrays, or "
                "StringArray types."},
        {&dates, nullptr,
            source +
                "Illegal Variant Array Type (7)! Please pass only ByteArrays, LongArrays, "
                "DecimalArrays, or "
                "StringArray types."},
        {&text, &emptyKey, source + "Type mismatch 'EncryptionKey'. String value required!"},
        {&text, &numberKey, source + "Type mismatch 'EncryptionKey'. String value required!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Create("S", "K", *c.value, c.key), DISP_E_EXCEPTION);
        EXPECT_EQ(LastError(), c.error);
    }
    EXPECT_EQ(Get("S", "K").vt, VT_EMPTY) << "nothing was created";
    Variant out;
    Variant wrongKey;
    // No entry K exists at this point, so the refusal of the key's type does not depend on finding
    // an entry.
    EXPECT_EQ(
        ini->EntryGet(Bstr("S").Get(), Bstr("K").Get(), &wrongKey, out.Put()), DISP_E_EXCEPTION);
    EXPECT_EQ(LastError(), source + "Type mismatch 'EncryptionKey'. String value required!");
}

TEST_F(XerbIniFileTest, EntryGetGivesTheStoredValueAndItsType)
{
    Variant byRefTarget(std::int32_t {42});
    // A by-reference value points into byRefTarget, which has to stay alive until EntryCreate has
    // read it. The store keeps the number and drops the reference, so Get answers with plain
    // VT_I4.
    Variant byRef;
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &byRefTarget.lVal;
    // In memory a value keeps its exact type: a byte stays VT_UI1 and a float stays VT_R4. The
    // last one, an empty value, reads the same as an entry that does not exist.
    const Variant values[] = {Variant(std::int16_t {-2}), Variant(std::int32_t {7}),
        Variant(std::uint8_t {200}), Variant(1.25f), Variant(2.5), Variant(true),
        Variant("t\u00e9xt"), Variant()};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const std::string name = "K" + std::to_string(i);
        ASSERT_EQ(Create("S", name.c_str(), values[i]), S_OK);
        // Read through "s" although it was created in "S", so the loop also covers the section's
        // case.
        const Variant back = Get("s", name.c_str());
        EXPECT_EQ(back.vt, values[i].vt) << i;
        EXPECT_TRUE(SameValue(back, values[i])) << i;
    }
    ASSERT_EQ(Create("S", "Ref", byRef), S_OK);
    EXPECT_EQ(Get("S", "REF").vt, VT_I4);
    EXPECT_EQ(Get("S", "Ref").lVal, 42);
    EXPECT_EQ(Get("S", "Missing").vt, VT_EMPTY);
}

TEST_F(XerbIniFileTest, ArraysKeepTheirShapeInMemoryAndComeBackFromAFileWithBoundZero)
{
    // A bound is the element count followed by the lower index: the first dimension has 2 elements
    // from index 1, the second 3 from index 0, which makes 2 * 3 = 6 in storage.
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};
    Variant grid;
    grid.vt = VT_ARRAY | VT_I4;
    grid.parray = SafeArrayCreate(VT_I4, 2, bounds);
    std::int32_t* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(grid.parray, reinterpret_cast<void**>(&data)), S_OK);
    for (int i = 0; i < 6; ++i)
        data[i] = i + 1;
    SafeArrayUnaccessData(grid.parray);
    ASSERT_EQ(Create("S", "Grid", grid), S_OK);
    Variant back = Get("S", "Grid");
    ASSERT_EQ(back.vt, VT_ARRAY | VT_I4);
    EXPECT_EQ(SafeArrayGetDim(back.parray), 2u);
    LONG lower = 0;
    SafeArrayGetLBound(back.parray, 1, &lower);
    EXPECT_EQ(lower, 1);

    Variant strings;
    strings.vt = VT_ARRAY | VT_BSTR;
    // Two strings at indexes 3 and 4. Only index 3 is filled; the untouched one is written to the
    // file as an empty pair of quotes.
    strings.parray = SafeArrayCreateVector(VT_BSTR, 3, 2);
    LONG index = 3;
    SafeArrayPutElement(strings.parray, &index, Bstr("a\"b").Get());
    ASSERT_EQ(Create("S", "Names", strings), S_OK);
    const std::string file = Saved(dir / "arrays.ini");
    // The file form has a single length. The grid is written with the 2 elements of its first
    // dimension, the stored values 1 and 2; the values 3 to 6 and the second dimension exist in
    // memory only. The string holding a double quote is put in single quotes.
    EXPECT_EQ(file, "[S]\r\n\tGrid = a 2 n 1 2 \r\n\tNames = a 2 s 'a\"b' \"\" \r\n");
    ASSERT_EQ(ini->Load(), S_OK);
    back = Get("S", "Names");
    ASSERT_EQ(back.vt, VT_ARRAY | VT_BSTR);
    SafeArrayGetLBound(back.parray, 1, &lower);
    // The lower bound 3 is not part of the file form, so the array read back starts at 0 and index
    // has to be reset before the element is fetched.
    EXPECT_EQ(lower, 0);
    BSTR first = nullptr;
    index = 0;
    ASSERT_EQ(SafeArrayGetElement(back.parray, &index, &first), S_OK);
    EXPECT_EQ(kcom::ToUtf8(first), "a\"b");
    // SafeArrayGetElement hands out a copy of the string, which belongs to the caller.
    SysFreeString(first);
}

TEST_F(XerbIniFileTest, ReplaceMovesTheEntryToTheEndAndReportsTheDeletion)
{
    ASSERT_EQ(Create("A", "One", Variant(std::int32_t {1})), S_OK);
    ASSERT_EQ(Create("A", "Two", Variant(std::int32_t {2})), S_OK);
    ASSERT_EQ(Create("B", "Three", Variant(std::int32_t {3})), S_OK);
    VARIANT_BOOL deleted = 5;
    Variant ten(std::int32_t {10});
    ASSERT_EQ(
        ini->EntryCreateOrReplace(Bstr("a").Get(), Bstr("ONE").Get(), &ten, nullptr, &deleted),
        S_OK);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    // An omitted key, in the form a late-bound client sends it, is taken as no key; compare the
    // VT_EMPTY key that EntryCreate refuses.
    Variant missing = Missing();
    ASSERT_EQ(
        ini->EntryCreateOrReplace(Bstr("C").Get(), Bstr("New").Get(), &ten, &missing, &deleted),
        S_OK);
    EXPECT_EQ(deleted, VARIANT_FALSE);
    // One was first in the list. It was found without regard to case, removed, and added again
    // behind Three under the spelling of the new call. Its section text "a" differs from the "B"
    // before it, so the writer starts a new section line.
    EXPECT_EQ(Saved(dir / "r.ini"),
        "[A]\r\n\tTwo = n2\r\n[B]\r\n\tThree = n3\r\n[a]\r\n\tONE = n10\r\n[C]\r\n\tNew = n10\r\n");
}

TEST_F(XerbIniFileTest, RefusedReplaceChangesNothing)
{
    ASSERT_EQ(Create("S", "K", Variant("keep")), S_OK);
    Variant date(kcom::AsDate, 1.0);
    VARIANT_BOOL deleted = 5;
    EXPECT_EQ(ini->EntryCreateOrReplace(Bstr("S").Get(), Bstr("K").Get(), &date, nullptr, &deleted),
        DISP_E_EXCEPTION);
    // The value's type is checked before the old entry is removed. In the opposite order a refused
    // call would lose "keep". The key's type is held to the same rule below.
    EXPECT_EQ(deleted, VARIANT_FALSE);
    EXPECT_EQ(LastError(),
        "XerbCom.XerbIniFile.20|Illegal Variant Type (7)! Please pass only Integer, Decimal, "
        "Boolean or String types.");
    Variant text("new");
    Variant badKey;
    EXPECT_EQ(ini->EntryCreateOrReplace(Bstr("S").Get(), Bstr("K").Get(), &text, &badKey, &deleted),
        DISP_E_EXCEPTION);
    EXPECT_EQ(deleted, VARIANT_FALSE);
    EXPECT_EQ(kcom::ToUtf8(Get("S", "K").bstrVal), "keep");
}

TEST_F(XerbIniFileTest, DeleteTakesTheFirstMatchOnly)
{
    ASSERT_EQ(Create("S", "K", Variant(std::int32_t {1})), S_OK);
    ASSERT_EQ(Create("S", "K", Variant(std::int32_t {2})), S_OK);
    EXPECT_EQ(Get("S", "K").lVal, 1) << "the first of two duplicates";
    VARIANT_BOOL deleted = 5;
    ASSERT_EQ(ini->EntryDelete(Bstr("s").Get(), Bstr("k").Get(), &deleted), S_OK);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    EXPECT_EQ(Get("S", "K").lVal, 2);
    ASSERT_EQ(ini->EntryDelete(Bstr("S").Get(), Bstr("K").Get(), &deleted), S_OK);
    ASSERT_EQ(ini->EntryDelete(Bstr("S").Get(), Bstr("K").Get(), &deleted), S_OK);
    // Nothing is left to delete, and that is no error: the call returns S_OK and reports it
    // through the flag alone.
    EXPECT_EQ(deleted, VARIANT_FALSE);
}

TEST_F(XerbIniFileTest, LookupIgnoresOnlyAsciiCase)
{
    ASSERT_EQ(Create("General", "UserName", Variant("u")), S_OK);
    ASSERT_EQ(Create("\u00c9t\u00e9", "X", Variant("e")), S_OK);
    EXPECT_EQ(Get("general", "USERNAME").vt, VT_BSTR);
    // The two spellings differ only in the accent letter's case, U+00C9 against U+00E9. Folding
    // covers A to Z alone, so they are different sections.
    EXPECT_EQ(Get("\u00e9t\u00e9", "X").vt, VT_EMPTY);
    // A trailing blank is part of the name and is not trimmed for the lookup.
    EXPECT_EQ(Get("General", "UserName ").vt, VT_EMPTY);
}

TEST_F(XerbIniFileTest, SortedInsertsByteWiseAndOnlyMinusOneTurnsItOn)
{
    VARIANT_BOOL sorted = 5;
    // Any other number that C++ would call true is not enough: 1 is not VARIANT_TRUE, so sorting
    // stays off.
    ASSERT_EQ(ini->put_Sorted(1), S_OK);
    ASSERT_EQ(ini->get_Sorted(&sorted), S_OK);
    EXPECT_EQ(sorted, VARIANT_FALSE);
    ASSERT_EQ(ini->put_Sorted(VARIANT_TRUE), S_OK);
    ASSERT_EQ(ini->get_Sorted(&sorted), S_OK);
    EXPECT_EQ(sorted, VARIANT_TRUE);
    ASSERT_EQ(Create("S", "apple", Variant(std::int32_t {1})), S_OK);
    ASSERT_EQ(Create("S", "Zebra", Variant(std::int32_t {2})), S_OK);
    ASSERT_EQ(Create("S", "apple", Variant(std::int32_t {3})), S_OK);
    ASSERT_EQ(ini->EntryCreateComment(Bstr("S").Get(), Bstr(" note").Get()), S_OK);
    // By byte value ';' is 0x3B, 'Z' is 0x5A and 'a' is 0x61, so the comment comes first and Zebra
    // precedes apple. The second apple is put before its equal, which is why n3 stands above n1.
    EXPECT_EQ(Saved(dir / "s.ini"),
        "[S]\r\n\t; note\r\n\tZebra = n2\r\n\tapple = n3\r\n\tapple = n1\r\n");
    // Loading keeps the file's order whatever the switch says.
    WriteFile(dir / "order.ini", "b = n1\r\na = n2\r\n");
    ASSERT_EQ(ini->LoadNew(Bstr((dir / "order.ini").string()).Get()), S_OK);
    // Entries ahead of the first section line belong to the section with the empty name. It is
    // written as "[]", and its entries have no tab before them.
    EXPECT_EQ(Saved(dir / "order2.ini"), "[]\r\nb = n1\r\na = n2\r\n");
}

TEST_F(XerbIniFileTest, CommentsAreWrittenAsLinesAndReplacedByTheirText)
{
    ASSERT_EQ(ini->EntryCreateComment(Bstr("S").Get(), Bstr(" first").Get()), S_OK);
    ASSERT_EQ(Create("S", "K", Variant(std::int32_t {1})), S_OK);
    VARIANT_BOOL deleted = 5;
    // A comment is stored under a name made of ';' and its text, so replacing means finding the
    // same text. The match is removed and the new comment goes to the end, behind K.
    ASSERT_EQ(
        ini->EntryCreateOrReplaceComment(Bstr("S").Get(), Bstr(" first").Get(), &deleted), S_OK);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    ASSERT_EQ(
        ini->EntryCreateOrReplaceComment(Bstr("S").Get(), Bstr(" other").Get(), &deleted), S_OK);
    EXPECT_EQ(deleted, VARIANT_FALSE);
    // A comment has no value, so asking for it by its stored name gives VT_EMPTY.
    EXPECT_EQ(Get("S", "; first").vt, VT_EMPTY);
    EXPECT_EQ(Saved(dir / "c.ini"), "[S]\r\n\tK = n1\r\n\t; first\r\n\t; other\r\n");
    ASSERT_EQ(ini->Load(), S_OK);
    // The two names must differ: c.ini is the file that was loaded, c2.ini is what the store
    // writes from it, and equal bytes show that comments survive the round trip.
    EXPECT_EQ(ReadFile(dir / "c.ini"), Saved(dir / "c2.ini"));
}

// ---- Files -------------------------------------------------------------------

TEST_F(XerbIniFileTest, LoadFailuresKeepTheEntries)
{
    ASSERT_EQ(Create("S", "K", Variant(std::int32_t {1})), S_OK);
    WriteFile(dir / "zero.ini", "");
    // Line ends that an editor turned into LF, and a NUL between lines: the
    // reading would leave the rest of the file unread.
    WriteFile(dir / "lf.ini", "[General]\n\tUserName = s\"admin\"\n\tNumOfCamera = n2\n");
    WriteFile(dir / "nul.ini",
        std::string("[0]\r\n\tSysName = s\"Gate\"\r\n") + '\0' + "\r\n\tLoginUser = s\"x\"\r\n");
    // One line of a CR LF file that ends in LF alone would take the next line
    // into its own, and a save would make the loss permanent.
    WriteFile(dir / "onelf.ini",
        "[Camera]\r\n\tNumOfCamera = n1\n[0]\r\n\tSysIPAddress = s\"10.0.0.5\"\r\n");
    // A single name of 450 characters is longer than Linux file systems commonly allow, so opening
    // fails. The message shows only the first 400 characters of the path, whereas Filename keeps
    // it whole.
    const std::string longName = (dir / std::string(450, 'n')).string();
    struct Case {
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {(dir / "missing.ini").string(),
            "Error opening Ini-File '" + (dir / "missing.ini").string() + "'!"},
        {(dir / "zero.ini").string(),
            "Error parsing Ini-File '" + (dir / "zero.ini").string() + "'!"},
        {(dir / "lf.ini").string(),
            "Error parsing Ini-File '" + (dir / "lf.ini").string() +
                "'! The text from line 1 on was not read (a line there ends without CR LF, or a "
                "quote is not closed). End each line with CR LF."},
        {(dir / "nul.ini").string(),
            "Error parsing Ini-File '" + (dir / "nul.ini").string() +
                "'! The text after the NUL byte in line 3 was not read."},
        {(dir / "onelf.ini").string(),
            "Error parsing Ini-File '" + (dir / "onelf.ini").string() +
                "'! Line 2 ends in LF alone, without CR: the text after it would not be read as "
                "written. End the line with CR LF."},
        {dir.string(), "Error opening Ini-File '" + dir.string() + "'!"},
        {longName, "Error opening Ini-File '" + longName.substr(0, 400) + "'!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini->LoadNew(Bstr(c.file).Get()), DISP_E_EXCEPTION);
        EXPECT_EQ(LastError(), "XerbCom.XerbIniFile.20|" + c.error);
        Bstr name;
        ini->get_Filename(name.Put());
        EXPECT_EQ(name.ToUtf8(), c.file) << "the new name stays";
        // A failed load must not leave a half-filled store: the entry created before the loop is
        // still there after every case, although the file name has already moved on.
        EXPECT_EQ(Get("S", "K").lVal, 1);
    }
}

TEST_F(XerbIniFileTest, SaveFailsWhenTheFileCannotBeWritten)
{
    ASSERT_EQ(Create("S", "K", Variant(std::int32_t {1})), S_OK);
    // The system's reason follows the name.
    const struct {
        fs::path target;
        const char* reason;
    } cases[] = {
        {dir / "no" / "such.ini", "No such file or directory"},
        {dir, "Is a directory"},
    };
    // The first target's parent directory does not exist, the second is itself a directory. Both
    // must fail with the system's text for that case and leave the entries in memory alone.
    for (const auto& c : cases) {
        EXPECT_EQ(ini->SaveAs(Bstr(c.target.string()).Get()), DISP_E_EXCEPTION);
        EXPECT_EQ(LastError(),
            "XerbCom.XerbIniFile.20|Error saving to file '" + c.target.string() + "': " + c.reason);
    }
    EXPECT_EQ(Get("S", "K").lVal, 1);
}

TEST_F(XerbIniFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    const fs::path target = dir / "main.ini";
    WriteFile(target, "[S]\r\n\tOld = n1\r\n");
    // At 5000 characters the value is well above the limit of 1000 bytes set below, so the write
    // is certain to break off before the end.
    ASSERT_EQ(Create("S", "Big", Variant(std::string(5000, 'x'))), S_OK);
    // A file-size limit makes the write fail part-way, as a full disk would.
    struct sigaction ignore {
    }, previous {};
    // By default SIGXFSZ ends the process when the limit is hit. Ignored, it lets the write return
    // an error, which becomes the "File too large" in the message.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is only kept here; the limit and the signal handler are restored before it is
    // checked. Otherwise the test's own output to a file would fall under the limit, and a failing
    // assertion would leave it in force.
    const HRESULT hr = ini->SaveAs(Bstr(target.string()).Get());
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(LastError(),
        "XerbCom.XerbIniFile.20|Error saving to file '" + target.string() + "': File too large");
    EXPECT_EQ(ReadFile(target), "[S]\r\n\tOld = n1\r\n");
    // The two files are main.ini and the test.reg that SetUp put in the same directory; a leftover
    // temporary file would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
        << "no temporary file is left";
}

TEST_F(XerbIniFileTest, SaveKeepsOwnerAndModeAndClearsWhatKilledSavesLeft)
{
    const fs::path target = dir / "main.ini";
    WriteFile(target, "[S]\r\n\tOld = n1\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // Only root may give a file to another user, so the ownership part runs only then. The ids are
    // numbers unlike root's own, which makes a file that was merely created anew stand out.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    }
    // Two saves killed between writing and renaming, and look-alikes.
    const char* stale[] = {"main.ini.0badf00d~", "main.ini.12345678~"};
    // A leftover is recognised by the target's name, a dot, eight hex digits and a tilde. These
    // miss by one feature each: seven digits, a 'g' among the digits, another file's name, no
    // tilde, and an extra letter in front. Deleting any of them would destroy a file that is not
    // the store's.
    const char* kept[] = {"main.ini.1234567~", "main.ini.1234567g~", "other.ini.12345678~",
        "main.ini.12345678", "xmain.ini.12345678~"};
    for (const char* name : stale)
        WriteFile(dir / name, "Password = a 20 1 00 \r\n");
    for (const char* name : kept)
        WriteFile(dir / name, "x");

    ASSERT_EQ(ini->LoadNew(Bstr(target.string()).Get()), S_OK);
    ASSERT_EQ(Create("S", "New", Variant(std::int32_t {2})), S_OK);
    // Save does three things checked below: it writes the new content, carries over the old file's
    // mode and owner, and deletes the leftovers.
    ASSERT_EQ(ini->Save(), S_OK);
    EXPECT_EQ(ReadFile(target), "[S]\r\n\tOld = n1\r\n\tNew = n2\r\n");
    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    struct stat info { };
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask 07777 drops the file-type bits of st_mode and keeps the permission bits together
    // with set-user, set-group and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 4322u);
    }

    // A new settings file is its owner's alone, whatever the umask.
    const mode_t previous = ::umask(0);
    const HRESULT hr = ini->SaveAs(Bstr((dir / "new.kst").string()).Get());
    ::umask(previous);
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(::stat((dir / "new.kst").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A string holding both quotes, which no form of the dialect keeps, fails
// SaveAs as it fails Save: before anything is written, so that an existing
// file stays byte for byte and no new one is made.
TEST_F(XerbIniFileTest, AStringWithBothQuotesFailsSaveAsAndWritesNothing)
{
    ASSERT_EQ(Create("S", "A", Variant("it's \"x\"")), S_OK);
    ASSERT_EQ(Create("S", "B", Variant(std::int32_t {2})), S_OK);
    const fs::path existing = dir / "q.ini";
    WriteFile(existing, "[S]\r\n\tA = s\"old\"\r\n");
    // Run once against a file that exists and once against one that does not, since the refusal
    // has to come before either is opened for writing.
    for (const fs::path& target : {existing, dir / "new.ini"}) {
        EXPECT_EQ(ini->SaveAs(Bstr(target.string()).Get()), DISP_E_EXCEPTION);
        EXPECT_EQ(LastError(),
            "XerbCom.XerbIniFile.20|Error writing 'A'! A string can not be saved when it holds "
            "both a single and a double quote.");
    }
    EXPECT_EQ(ReadFile(existing), "[S]\r\n\tA = s\"old\"\r\n");
    EXPECT_FALSE(fs::exists(dir / "new.ini"));
    // q.ini and test.reg are the two files expected here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
        << "no temporary file is left";
    EXPECT_EQ(kcom::ToUtf8(Get("S", "A").bstrVal), "it's \"x\"") << "memory keeps the text";
}

// A damaged array is charged only the elements it read: the arrays after it
// load, here the password record of a short main.ini.
TEST_F(XerbIniFileTest, ADamagedArrayLeavesTheArraysAfterIt)
{
    const fs::path target = dir / "main.ini";
    // MotionMask announces 130 elements of type 1, but its only element, "0G", is not a hex
    // number. Password after it is a complete record of 20 bytes.
    WriteFile(target,
        "[General]\r\n\tUserName = s\"admin\"\r\n\tMotionMask = a 130 1 0G\r\n"
        "\tPassword = a 20 1 CC 1D 21 F3 34 1E F8 06 55 1F 0B A0 95 8C F5 24 5C C3 96 2E \r\n");
    ASSERT_EQ(ini->LoadNew(Bstr(target.string()).Get()), S_OK) << LastError();
    // The damaged entry does not fail the load; it ends up without a usable value and reads as
    // empty.
    EXPECT_EQ(Get("General", "MotionMask").vt, VT_EMPTY);
    EXPECT_EQ(kcom::ToUtf8(Get("General", "Password", "7e41").bstrVal), "admin");
}

TEST_F(XerbIniFileTest, ReleasingWithoutSaveLeavesTheFile)
{
    const fs::path target = dir / "keep.ini";
    WriteFile(target, "A = n1\r\n");
    ASSERT_EQ(ini->LoadNew(Bstr(target.string()).Get()), S_OK);
    ASSERT_EQ(Create("S", "K", Variant(std::int32_t {1})), S_OK);
    // Dropping the last reference discards unsaved changes. Only a call to Save or SaveAs writes
    // the file.
    ini = nullptr;
    EXPECT_EQ(ReadFile(target), "A = n1\r\n");
}

TEST_F(XerbIniFileTest, FixtureLoadsAndSavesByteForByte)
{
    const fs::path fixture = fs::path(SourceDir()) / "tests/fixtures/inistore/profile.ini";
    ASSERT_EQ(ini->LoadNew(Bstr(fixture.string()).Get()), S_OK);
    // Equal bytes mean that the reader and the writer agree on every form the fixture uses,
    // including blanks, quotes and line ends.
    EXPECT_EQ(Saved(dir / "copy.ini"), ReadFile(fixture));
    EXPECT_EQ(kcom::ToUtf8(Get("General", "Password", "7e41").bstrVal), "admin");
    EXPECT_EQ(Get("0", "SysGetImagePort").lVal, 8481);
}

// ---- Enciphered values ---------------------------------------------------------

TEST_F(XerbIniFileTest, AKeyedStringIsEncipheredBySaveAndDecipheredByGet)
{
    const Variant key("7e41");
    ASSERT_EQ(Create("General", "Password", Variant("secret"), &key), S_OK);
    HRESULT hr = S_OK;
    // A key given to EntryCreate is only remembered until the save. Until then the value is plain
    // text, so deciphering it fails, while the read without a key further down gives "secret".
    Get("General", "Password", "7e41", &hr);
    EXPECT_EQ(hr, DISP_E_EXCEPTION) << "not enciphered before Save";
    EXPECT_EQ(LastError(),
        "XerbCom.XerbIniFile.20|Error decrypting 'General##__##Password'! Please ensure that you "
        "passed a valid Key");
    EXPECT_EQ(kcom::ToUtf8(Get("General", "Password").bstrVal), "secret");

    const std::string file = Saved(dir / "main.ini");
    ASSERT_EQ(file.rfind("[General]\r\n\tPassword = a 20 1 ", 0), 0u) << file;
    // A byte takes three characters, two hex digits and a blank, so 20 bytes take 60; CR LF adds
    // 2. The prefix already ends in a blank.
    EXPECT_EQ(file.size(), std::string("[General]\r\n\tPassword = a 20 1 ").size() + 20 * 3 + 2);
    // Saving replaces the plain text in memory by the record. From here on a read without the key
    // gives the raw bytes, and the text needs the key.
    const Variant record = Get("General", "Password");
    EXPECT_EQ(record.vt, VT_ARRAY | VT_UI1);
    // The key is read as hex digits, so "7E41" and "7e41" are the same key.
    EXPECT_EQ(kcom::ToUtf8(Get("General", "Password", "7E41").bstrVal), "secret");
    // The value is already a record by now, so a second save must write it as it is and not
    // encipher it again.
    EXPECT_EQ(Saved(dir / "again.ini"), file) << "a later Save writes the same bytes";

    // A second object shares no memory with the first, so what it returns can only have come from
    // the file.
    ComPtr<IXerbIniFile> other;
    ASSERT_EQ(
        kcom::CreateInstanceByProgId("XerbCom.XerbIniFile", IID_IXerbIniFile, other.PutVoid()),
        S_OK);
    ASSERT_EQ(other->LoadNew(Bstr((dir / "main.ini").string()).Get()), S_OK);
    ASSERT_EQ(other->SaveAs(Bstr((dir / "reloaded.ini").string()).Get()), S_OK);
    EXPECT_EQ(ReadFile(dir / "reloaded.ini"), file);
    Variant plain;
    Variant k("7e41");
    ASSERT_EQ(
        other->EntryGet(Bstr("General").Get(), Bstr("Password").Get(), &k, plain.Put()), S_OK);
    EXPECT_EQ(kcom::ToUtf8(plain.bstrVal), "secret");
    Variant bad("zz");
    // "zz" is a string, so it passes the type check, but it holds no hex digits and deciphering
    // fails.
    EXPECT_EQ(other->EntryGet(Bstr("General").Get(), Bstr("Password").Get(), &bad, plain.Put()),
        DISP_E_EXCEPTION);
    // plain still held "secret" from the call before; a failing call has to clear it, so that a
    // client cannot take an old text for the answer.
    EXPECT_EQ(plain.vt, VT_EMPTY);
    // Takes away the error information of the failed call, so that it is not left for a later
    // reader.
    kcom::TakeErrorInfo();
}

// A value that cannot be written so that it reads back stops Save before
// anything is written: the old file stays, no temporary file is left, and no
// value in memory changes (a keyed string stays plain).
TEST_F(XerbIniFileTest, WhatCannotBeWrittenFailsSaveBeforeAnythingIsWritten)
{
    const std::string source = "XerbCom.XerbIniFile.20|";
    const std::string encipherError = source +
        "Error encrypting '%'! Please ensure that you passed a valid Key. Only Strings can be "
        "encrypted.";
    // Puts the entry's name in place of the first '%'. The text is taken by value, so
    // encipherError stays usable for the next case. It must contain a '%', as replace throws when
    // find gives npos.
    auto named = [](std::string text, const std::string& name) {
        return text.replace(text.find('%'), 1, name);
    };
    // EntryCreate accepts this key because it checks only that the key is a string. That it is not
    // hex comes out when Save tries to encipher with it.
    const Variant badKey("not hex");
    const Variant goodKey("7e41");
    Variant tooLong;
    tooLong.vt = VT_ARRAY | VT_I4;
    // One element more than the reader's limit of 1048576.
    tooLong.parray = SafeArrayCreateVector(VT_I4, 0, 1048577);
    struct Case {
        const char* name;
        Variant value;
        const VARIANT* key;
        std::string error;
    };
    // LongText is exactly 1048576 characters long, within the limit as such. Enciphered it becomes
    // an array of 1048596 bytes, 20 too many, so the check has to use the size of the record and
    // not of the text.
    const Case cases[] = {
        {"Text", Variant("plain"), &badKey, named(encipherError, "Text")},
        {"Number", Variant(std::int32_t {5}), &goodKey, named(encipherError, "Number")},
        {"Long", tooLong, nullptr,
            source +
                "Error writing 'Long'! An array of 1048577 elements can not be read back; an "
                "array can hold at most 1048576."},
        {"SysName", Variant("Gate's \"A\""), nullptr,
            source +
                "Error writing 'SysName'! A string can not be saved when it holds both a single "
                "and a double quote."},
        {"LongText", Variant(std::string(1048576, 'x')), &goodKey,
            source +
                "Error writing 'LongText'! An array of 1048596 elements can not be read back; an "
                "array can hold at most 1048576."},
    };
    const fs::path target = dir / "e.ini";
    const std::string old = "[S]\r\n\tOld = n1\r\n";
    for (const Case& c : cases) {
        // Writing the file anew and loading it replaces the whole list, so the entry of the case
        // before does not disturb this one.
        WriteFile(target, old);
        ASSERT_EQ(ini->LoadNew(Bstr(target.string()).Get()), S_OK);
        // This entry could be enciphered without trouble and stands before the one that fails.
        // Reading it as plain "secret" after the failed save shows that no record was put into
        // memory early.
        ASSERT_EQ(Create("S", "Password", Variant("secret"), &goodKey), S_OK);
        ASSERT_EQ(Create("S", c.name, c.value, c.key), S_OK);
        EXPECT_EQ(ini->Save(), DISP_E_EXCEPTION) << c.name;
        EXPECT_EQ(LastError(), c.error);
        EXPECT_EQ(ReadFile(target), old) << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
            << "no temporary file is left";
        EXPECT_EQ(kcom::ToUtf8(Get("S", "Password").bstrVal), "secret") << c.name;
    }
    EXPECT_EQ(kcom::ToUtf8(Get("S", "LongText").bstrVal).size(), 1048576u);

    // Without the value that cannot be written the save goes through.
    VARIANT_BOOL deleted = VARIANT_FALSE;
    // Only LongText has to go: the other failing entries were dropped when the last case loaded
    // its file.
    ASSERT_EQ(ini->EntryDelete(Bstr("S").Get(), Bstr("LongText").Get(), &deleted), S_OK);
    ASSERT_EQ(ini->Save(), S_OK) << LastError();
    EXPECT_EQ(ReadFile(target).rfind(old + "\tPassword = a 20 1 ", 0), 0u);
}

// A section or name that the reader would not read back as given is refused
// by every member that creates, before anything changes; everything the
// reader does read back is taken and comes back from the file.
TEST_F(XerbIniFileTest, NamesTheReaderCannotReadBackAreRefused)
{
    const std::string source = "XerbCom.XerbIniFile.20|";
    auto badName = [&](const std::string& name) {
        return source + "Illegal Entry Name '" + name +
            "'! A name can not be empty, begin with '[', or hold a blank, a tab, a line break or "
            "'='.";
    };
    auto badSection = [&](const std::string& section) {
        return source + "Illegal Section Name '" + section +
            "'! A section can not hold ']' or a CR, nor a line feed before what reads as a line "
            "of its own.";
    };
    struct Case {
        std::string section;
        std::string name;
        std::string error;
    };
    // The names are refused for what the reader would make of the written line. "Cam\n[era" shows
    // the rule for line feeds: the rest, "[era", would be taken for the start of a section line.
    const Case refused[] = {
        {"Camera1", "My Name", badName("My Name")},
        {"Camera1", "", badName("")},
        {"Camera1", "a=b", badName("a=b")},
        {"Camera1", "[x", badName("[x")},
        {"Camera1", "Tab\tName", badName("Tab\tName")},
        {"Camera1", "Two\r\nLines", badName("Two\r\nLines")},
        {"Cam]era", "K", badSection("Cam]era")},
        {"Cam\rera", "K", badSection("Cam\rera")},
        {"Cam\n[era", "K", badSection("Cam\n[era")},
        // Written as section "a" and name "[b##__##K", which reads as a section line.
        {"a##__##[b", "K", badName("K")},
        // Written as section "a" and a comment ";b##__##K", without the value.
        {"a##__##;b", "K",
            source +
                "Illegal Section Name 'a##__##;b'! An entry can not be saved in a section whose "
                "name holds '##__##' and then ';': it would be written as a comment, without its "
                "value."},
    };
    // A file may name a section like the writer's old start marker, first or
    // later; what the store loads it saves so that it reads back the same.
    const fs::path loaded = dir / "loaded.ini";
    WriteFile(loaded,
        "[##_undefined_##]\r\n\tK = n5\r\n[Camera1]\r\n\tSysIPAddress = s\"10.0.0.7\"\r\n"
        "[##_undefined_##]\r\n\tL = n6\r\n");
    ASSERT_EQ(ini->LoadNew(Bstr(loaded.string()).Get()), S_OK);
    for (const Case& c : refused) {
        // Taken before the calls, so that the comparison after them shows that neither member
        // created or changed an entry under this name.
        const Variant before = Get(c.section.c_str(), c.name.c_str());
        EXPECT_EQ(
            Create(c.section.c_str(), c.name.c_str(), Variant(std::int32_t {1})), DISP_E_EXCEPTION);
        EXPECT_EQ(LastError(), c.error);
        Variant value(std::int32_t {1});
        // Starts as true, so that the false expected below has to be written by the refused call.
        VARIANT_BOOL deleted = VARIANT_TRUE;
        EXPECT_EQ(ini->EntryCreateOrReplace(
                      Bstr(c.section).Get(), Bstr(c.name).Get(), &value, nullptr, &deleted),
            DISP_E_EXCEPTION);
        EXPECT_EQ(LastError(), c.error);
        EXPECT_EQ(deleted, VARIANT_FALSE) << c.section << "/" << c.name;
        EXPECT_TRUE(SameValue(Get(c.section.c_str(), c.name.c_str()), before))
            << c.section << "/" << c.name;
    }
    VARIANT_BOOL deleted = VARIANT_TRUE;
    const std::string cannotHold =
        "'! A comment can not hold a CR, nor a line feed before what reads as a line of its own.";
    // In the second case the text after the line feed, a tab and "K = n1", would load as an entry
    // of its own. The messages show the comment with the ';' it is stored under.
    const Case refusedComments[] = {
        {"Camera1", "one\rtwo", source + "Illegal Comment ';one\rtwo" + cannotHold},
        {"Camera1", "one\n\tK = n1", source + "Illegal Comment ';one\n\tK = n1" + cannotHold},
        // Written as section "a" and an entry "b##__##;c".
        {"a##__##b", "c",
            source +
                "Illegal Comment ';c'! A comment can not be saved in a section whose name holds "
                "'##__##'."},
    };
    for (const auto& [section, comment, badComment] : refusedComments) {
        EXPECT_EQ(
            ini->EntryCreateComment(Bstr(section).Get(), Bstr(comment).Get()), DISP_E_EXCEPTION);
        EXPECT_EQ(LastError(), badComment);
        deleted = VARIANT_TRUE;
        EXPECT_EQ(
            ini->EntryCreateOrReplaceComment(Bstr(section).Get(), Bstr(comment).Get(), &deleted),
            DISP_E_EXCEPTION);
        EXPECT_EQ(LastError(), badComment);
        EXPECT_EQ(deleted, VARIANT_FALSE);
    }

    // The loaded file saves as it was.
    const std::string file = ReadFile(loaded);
    // Beyond the round trip, this shows that none of the refused calls above left an entry behind.
    ASSERT_EQ(ini->Save(), S_OK) << LastError();
    EXPECT_EQ(ReadFile(loaded), file);

    // These look risky but read back. "a##__##b" with K is written as section "a" and name
    // "b##__##K", and both splits join to the same key. In "Line\nFeed" the text after the line
    // feed does not read as a line of its own, so the section stays whole.
    const std::pair<const char*, const char*> taken[] = {
        {" General ", "K"},
        {"S", "a[b;c"},
        {"S", "quote\"d"},
        {"a##__##b", "K"},
        {"Line\nFeed", "K"},
        {"", "Unnamed"},
        {"##_undefined_##", "M"},
    };
    // An entry's value is its own name, so the check after reloading can tell them apart without a
    // second table.
    for (const auto& [section, name] : taken)
        ASSERT_EQ(Create(section, name, Variant(name)), S_OK) << LastError();
    // Added after the other sections, so Camera1 appears twice in the file; both parts have to
    // load under the one section name.
    ASSERT_EQ(Create("Camera1", "LoginUser", Variant("admin")), S_OK);
    const std::string names = Saved(dir / "names.ini");
    ComPtr<IXerbIniFile> other;
    ASSERT_EQ(
        kcom::CreateInstanceByProgId("XerbCom.XerbIniFile", IID_IXerbIniFile, other.PutVoid()),
        S_OK);
    ASSERT_EQ(other->LoadNew(Bstr((dir / "names.ini").string()).Get()), S_OK);
    // Get works on ini, so the second object takes its place for the checks below. The first one
    // is released here.
    ini = other;
    EXPECT_EQ(kcom::ToUtf8(Get("Camera1", "SysIPAddress").bstrVal), "10.0.0.7") << names;
    EXPECT_EQ(kcom::ToUtf8(Get("Camera1", "LoginUser").bstrVal), "admin") << names;
    EXPECT_EQ(Get("##_undefined_##", "K").lVal, 5) << names;
    EXPECT_EQ(Get("##_undefined_##", "L").lVal, 6) << names;
    for (const auto& [section, name] : taken)
        EXPECT_EQ(kcom::ToUtf8(Get(section, name).bstrVal), name) << names;

    // A file's section named with the separator and then ';' loads as
    // written, but the writer would turn its entries into comments: Save
    // refuses and the file stays as it was.
    const fs::path split = dir / "split.ini";
    const std::string splitText = "[a##__##;b]\r\n\tk = n7\r\n";
    WriteFile(split, splitText);
    ASSERT_EQ(ini->LoadNew(Bstr(split.string()).Get()), S_OK);
    EXPECT_EQ(Get("a##__##;b", "k").lVal, 7);
    EXPECT_EQ(ini->Save(), DISP_E_EXCEPTION);
    EXPECT_EQ(LastError(),
        source +
            "Illegal Section Name 'a##__##;b'! An entry can not be saved in a section whose name "
            "holds '##__##' and then ';': it would be written as a comment, without its value.");
    EXPECT_EQ(ReadFile(split), splitText);
}

// The program calls slots 9, 10, 12, 13, 15 and 17 by position; a reordered
// declaration would break it without any compiler noticing.
TEST_F(XerbIniFileTest, TheProgramsSlotsSitWhereItCallsThem)
{
    // The first word of the object points to its table of functions. Slots 0 to 2 are IUnknown's
    // and 3 to 6 are IDispatch's, so the interface's own members start at 7. The function types
    // below take the object as an ordinary first argument.
    void** slots = *reinterpret_cast<void***>(ini.Get());
    using PutName = HRESULT (*)(IXerbIniFile*, BSTR);
    using NoArgs = HRESULT (*)(IXerbIniFile*);
    using Replace = HRESULT (*)(IXerbIniFile*, BSTR, BSTR, VARIANT*, VARIANT*, VARIANT_BOOL*);
    using GetEntry = HRESULT (*)(IXerbIniFile*, BSTR, BSTR, VARIANT*, VARIANT*);
    const std::string path = (dir / "slots.ini").string();
    // Slots 9 and 13 have the same signature, so swapping them would still run. Only the effects
    // tell them apart: 9 sets the name without writing, 13 writes at once.
    ASSERT_EQ(reinterpret_cast<PutName>(slots[9])(ini.Get(), Bstr(path).Get()), S_OK);
    Variant value(std::int32_t {9});
    VARIANT_BOOL deleted = 5;
    ASSERT_EQ(reinterpret_cast<Replace>(slots[15])(
                  ini.Get(), Bstr("S").Get(), Bstr("K").Get(), &value, nullptr, &deleted),
        S_OK);
    EXPECT_EQ(deleted, VARIANT_FALSE);
    ASSERT_EQ(reinterpret_cast<NoArgs>(slots[12])(ini.Get()), S_OK);
    ASSERT_EQ(reinterpret_cast<PutName>(slots[13])(ini.Get(), Bstr(path + "2").Get()), S_OK);
    // The SaveAs before this made the second file current, so the entry read below comes from
    // there.
    ASSERT_EQ(reinterpret_cast<NoArgs>(slots[10])(ini.Get()), S_OK);
    Variant back;
    ASSERT_EQ(reinterpret_cast<GetEntry>(slots[17])(
                  ini.Get(), Bstr("S").Get(), Bstr("K").Get(), nullptr, back.Put()),
        S_OK);
    EXPECT_EQ(back.vt, VT_I4);
    EXPECT_EQ(back.lVal, 9);
    // Written by slot 12 under the name set through slot 9, and not touched by the SaveAs to the
    // other path.
    EXPECT_EQ(ReadFile(path), "[S]\r\n\tK = n9\r\n");
}

// ---- Late binding ---------------------------------------------------------------

class Invoker {
public:
    // Keeps the pointer without adding a reference, so the caller's own reference has to outlive
    // this object.
    explicit Invoker(IDispatch* d) : dispatch(d) { }
    // Arguments left to right; the result and the exception are kept.
    HRESULT Call(const char* name, WORD flags, std::vector<Variant> args)
    {
        std::u16string wide = kcom::ToUtf16(name);
        LPOLESTR names[] = {wide.data()};
        DISPID id = 0;
        // An unknown name returns here, before result and excep are touched; they then still hold
        // what the previous call left.
        HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr))
            return hr;
        // Invoke expects its arguments from last to first, so ("S", "K", 3) goes in as 3, "K",
        // "S".
        std::vector<Variant> reversed(args.rbegin(), args.rend());
        // A property put must name its new value with this special id and count it as one named
        // argument. The comparison is with the exact flag, so a combination of flags is treated as
        // an ordinary call.
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS params {reversed.data(), flags == DISPATCH_PROPERTYPUT ? &putId : nullptr,
            static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        // Frees the strings of the previous exception before the structure is filled again; the
        // destructor does the same for the last one.
        kcom::ClearExcepInfo(&excep);
        UINT argErr = 0;
        return dispatch->Invoke(
            id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.Put(), &excep, &argErr);
    }
    std::string Exception() const
    {
        return kcom::ToUtf8(excep.bstrSource) + "|" + kcom::ToUtf8(excep.bstrDescription);
    }
    ~Invoker() { kcom::ClearExcepInfo(&excep); }

    IDispatch* dispatch;
    Variant result;
    EXCEPINFO excep {};
};

TEST_F(XerbIniFileTest, NamesMapToTheirDispids)
{
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(ini->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
    // The lower-case entry shows that names are matched without regard to case. The ids go from 12
    // to 14 and 13 belongs to no member, which the Invoke call at the end of the test relies on.
    const std::pair<const char*, DISPID> names[] = {{"CreateIniFilename", 1}, {"Filename", 2},
        {"Load", 3}, {"LoadNew", 4}, {"Save", 5}, {"SaveAs", 6}, {"EntryCreate", 7},
        {"entrycreateorreplace", 8}, {"EntryDelete", 9}, {"EntryGet", 10}, {"Sorted", 11},
        {"EntryCreateComment", 12}, {"EntryCreateOrReplaceComment", 14}};
    for (const auto& [name, expected] : names) {
        std::u16string wide = kcom::ToUtf16(name);
        LPOLESTR list[] = {wide.data()};
        DISPID id = 0;
        ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, list, 1, LOCALE_USER_DEFAULT, &id), S_OK)
            << name;
        EXPECT_EQ(id, expected) << name;
    }
    std::u16string wide = u"Nothing";
    LPOLESTR list[] = {wide.data()};
    DISPID id = 0;
    EXPECT_EQ(
        dispatch->GetIDsOfNames(IID_NULL, list, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
    // The id is turned down before the arguments matter, so null pointers will do for the rest.
    EXPECT_EQ(
        dispatch->Invoke(13, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
        DISP_E_MEMBERNOTFOUND);
}

TEST_F(XerbIniFileTest, MembersWorkLateBound)
{
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(ini->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
    Invoker call(dispatch.Get());
    const std::string file = (dir / "late.ini").string();

    ASSERT_EQ(call.Call("Filename", DISPATCH_PROPERTYPUT, {Variant(file)}), S_OK);
    ASSERT_EQ(call.Call("Filename", DISPATCH_PROPERTYGET, {}), S_OK);
    EXPECT_EQ(kcom::ToUtf8(call.result.bstrVal), file);
    ASSERT_EQ(call.Call("Sorted", DISPATCH_PROPERTYPUT, {Variant(true)}), S_OK);
    ASSERT_EQ(call.Call("Sorted", DISPATCH_PROPERTYGET, {}), S_OK);
    EXPECT_EQ(call.result.vt, VT_BOOL);
    EXPECT_EQ(call.result.boolVal, VARIANT_TRUE);
    // Switched off again so that the entries below are appended. Sorted, the comment would come
    // before K, since ';' is 0x3B and 'K' is 0x4B, and the file expected further down would not
    // match.
    ASSERT_EQ(call.Call("Sorted", DISPATCH_PROPERTYPUT, {Variant(false)}), S_OK);

    ASSERT_EQ(call.Call("EntryCreate", DISPATCH_METHOD,
                  {Variant("S"), Variant("K"), Variant(std::int32_t {3})}),
        S_OK);
    // Both flags together are what automation clients send when they use a method's result in an
    // expression. The deleted flag, an out parameter in the vtable, becomes the call's result
    // here.
    ASSERT_EQ(call.Call("EntryCreateOrReplace", DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                  {Variant("S"), Variant("K"), Variant("v"), Missing()}),
        S_OK);
    EXPECT_EQ(call.result.vt, VT_BOOL);
    EXPECT_EQ(call.result.boolVal, VARIANT_TRUE);
    ASSERT_EQ(
        call.Call("EntryCreateComment", DISPATCH_METHOD, {Variant("S"), Variant(" c")}), S_OK);
    // Only two arguments are passed: the key at the end is optional and may be left off as well as
    // sent in its missing form.
    ASSERT_EQ(call.Call("EntryGet", DISPATCH_METHOD, {Variant("s"), Variant("k")}), S_OK);
    EXPECT_EQ(kcom::ToUtf8(call.result.bstrVal), "v");
    ASSERT_EQ(call.Call("Save", DISPATCH_METHOD, {}), S_OK);
    EXPECT_EQ(ReadFile(file), "[S]\r\n\tK = s\"v\"\r\n\t; c\r\n");
    ASSERT_EQ(call.Call("EntryDelete", DISPATCH_METHOD, {Variant("S"), Variant("K")}), S_OK);
    EXPECT_EQ(call.result.boolVal, VARIANT_TRUE);
    ASSERT_EQ(
        call.Call("EntryCreateOrReplaceComment", DISPATCH_METHOD, {Variant("S"), Variant(" c")}),
        S_OK);
    EXPECT_EQ(call.result.boolVal, VARIANT_TRUE);
    ASSERT_EQ(call.Call("LoadNew", DISPATCH_METHOD, {Variant(file)}), S_OK);
    ASSERT_EQ(call.Call("CreateIniFilename", DISPATCH_METHOD, {Variant("x.exe")}), S_OK);
    EXPECT_EQ(kcom::ToUtf8(call.result.bstrVal), "x.ini");

    // Late bound, the failure of a member arrives in the exception structure, with the same source
    // and text that a vtable caller finds in the error information.
    EXPECT_EQ(call.Call("EntryCreate", DISPATCH_METHOD,
                  {Variant("S"), Variant("D"), Variant(kcom::AsDate, 2.0)}),
        DISP_E_EXCEPTION);
    EXPECT_EQ(call.Exception(),
        "XerbCom.XerbIniFile.20|Illegal Variant Type (7)! Please pass only Integer, Decimal, "
        "Boolean or String types.");
    EXPECT_EQ(call.excep.scode, DISP_E_EXCEPTION);
    // An empty Variant is an argument that was given, so it is refused as a key, unlike the
    // Missing() passed to EntryCreateOrReplace above.
    EXPECT_EQ(call.Call("EntryGet", DISPATCH_METHOD, {Variant("S"), Variant("K"), Variant()}),
        DISP_E_EXCEPTION);
    EXPECT_EQ(call.Exception(),
        "XerbCom.XerbIniFile.20|Type mismatch 'EncryptionKey'. String value required!");
    EXPECT_EQ(call.Call("SaveAs", DISPATCH_METHOD, {Variant((dir / "none" / "x.ini").string())}),
        DISP_E_EXCEPTION);
    EXPECT_EQ(call.Exception(),
        "XerbCom.XerbIniFile.20|Error saving to file '" + (dir / "none" / "x.ini").string() +
            "': No such file or directory");
    // A number is not converted to a section name. The code is not DISP_E_EXCEPTION because the
    // call is turned down over its arguments, before the store could raise an error of its own.
    EXPECT_EQ(call.Call("EntryGet", DISPATCH_METHOD, {Variant(std::int32_t {1}), Variant("K")}),
        DISP_E_TYPEMISMATCH);
    // The entry's name is required, so leaving it out is an error of the call, whereas a missing
    // key was accepted above.
    EXPECT_EQ(call.Call("EntryGet", DISPATCH_METHOD, {Variant("S")}), DISP_E_PARAMNOTFOUND);
}

}  // namespace
