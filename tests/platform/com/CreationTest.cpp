/*
 * Drives class creation end to end: a ProgID or CLSID is looked up in a registry file, the library
 * named there is loaded, and the object made by its factory is called through IDispatch. Each test
 * gets its own registry file in a temporary folder, filled either by running the registration
 * program or by writing keys through kcom::Registry. The loaded libraries are state of the whole
 * process, so objects and factories must be released before CoFreeUnusedLibraries can bring the
 * count back to zero.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/com/ComTestSupport.h"
#include "tests/platform/com/TestServer.h"
#include "platform/com/com.h"

namespace {

std::string ClsidText(REFCLSID clsid)
{
    // The text form is 38 characters, braces included, so the buffer has one more for the NUL,
    // which the conversion below leaves out.
    OLECHAR buffer[39];
    StringFromGUID2(clsid, buffer, 39);
    return kcom::ToUtf8(buffer, 38);
}

// Runs the registration program in a process of its own, so its results reach the test only
// through the registry file and the exit code. The arguments go through a shell, so callers put
// quotes around paths. An end by signal gives -1, which differs from every exit code.
int RunRegsvr(const std::string& arguments)
{
    const std::string command =
        std::string("'") + KCOM_REGSVR + "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CreationTest : public ::testing::Test {
protected:
    void SetUp() override { kcom::SetRegistryPath(registryPath); }
    void TearDown() override
    {
        // The test body's local pointers are gone by now, so a library they kept alive can be
        // unloaded before the next test starts.
        CoFreeUnusedLibraries();
        kcom::SetRegistryPath("");
    }
    void RegisterTestServer()
    {
        // ASSERT leaves only this helper, not the test that called it; the test goes on and fails
        // at its next step.
        ASSERT_EQ(RunRegsvr("--registry '" + registryPath + "' '" + KCOM_TEST_SERVER + "'"), 0);
    }
    kcom::ComPtr<IDispatch> CreateEcho()
    {
        kcom::ComPtr<IDispatch> echo;
        EXPECT_EQ(
            kcom::CreateInstanceByProgId(kTestEchoProgId, IID_IDispatch, echo.PutVoid()), S_OK);
        return echo;
    }

    // Must stay declared before registryPath, whose initializer calls dir.File.
    TempDir dir;
    std::string registryPath = dir.File("kestrum.reg");
};

// Takes the arguments in reading order, by value because they are turned round in place: Invoke
// expects the last one first. For a property put the new value, last in the list, thus lands at
// index 0, where the one named id, DISPID_PROPERTYPUT, refers to it. The flags are compared as a
// whole, so a put combined with another flag would not get that name.
HRESULT Call(IDispatch* object, DISPID id, WORD flags, std::vector<kcom::Variant> args,
    VARIANT* result, EXCEPINFO* excepInfo = nullptr)
{
    std::reverse(args.begin(), args.end());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params {args.data(), flags == DISPATCH_PROPERTYPUT ? &putId : nullptr,
        static_cast<UINT>(args.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    UINT argErr = 0;
    return object->Invoke(
        id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, excepInfo, &argErr);
}

TEST_F(CreationTest, CreatesByProgIdAndInvokesByDispid)
{
    RegisterTestServer();
    CLSID clsid {};
    ASSERT_EQ(CLSIDFromProgID(u"KestrumTest.Echo.1", &clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_TestEcho);
    ASSERT_EQ(CLSIDFromProgID(u"kestrumtest.echo", &clsid), S_OK);  // through CurVer
    EXPECT_TRUE(clsid == CLSID_TestEcho);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_TestEcho, &progId), S_OK);
    EXPECT_EQ(std::u16string_view(progId), u"KestrumTest.Echo.1");
    CoTaskMemFree(progId);

    kcom::ComPtr<IDispatch> echo = CreateEcho();
    ASSERT_TRUE(echo);
    OLECHAR name[] = u"Value";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    ASSERT_EQ(echo->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, DISPID_TestEcho_Value);

    kcom::Variant result;
    ASSERT_EQ(
        Call(echo.Get(), DISPID_TestEcho_Echo, DISPATCH_METHOD, {kcom::Variant("hallo")}, &result),
        S_OK);
    EXPECT_EQ(kcom::ToUtf8(result.bstrVal), "hallo");
    ASSERT_EQ(
        Call(echo.Get(), DISPID_TestEcho_Value, DISPATCH_PROPERTYPUT, {kcom::Variant(17)}, nullptr),
        S_OK);
    ASSERT_EQ(
        Call(echo.Get(), DISPID_TestEcho_Value, DISPATCH_PROPERTYGET, {}, result.Put()), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 17);
    EXPECT_EQ(
        Call(echo.Get(), DISPID_TestEcho_Echo, DISPATCH_METHOD, {kcom::Variant(1)}, result.Put()),
        DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(echo.Get(), 77, DISPATCH_METHOD, {}, result.Put()), DISP_E_MEMBERNOTFOUND);

    // With an EXCEPINFO the source and description come back as BSTRs that belong to the caller,
    // hence the ClearExcepInfo below.
    EXCEPINFO excepInfo {};
    EXPECT_EQ(Call(echo.Get(), DISPID_TestEcho_Fail, DISPATCH_METHOD, {}, result.Put(), &excepInfo),
        DISP_E_EXCEPTION);
    EXPECT_EQ(kcom::ToUtf8(excepInfo.bstrSource), "TestEcho");
    EXPECT_EQ(kcom::ToUtf8(excepInfo.bstrDescription), "Echo failed");
    kcom::ClearExcepInfo(&excepInfo);
    // Without an EXCEPINFO the server's error stays in the thread's slot, which
    // the server library and this program share.
    EXPECT_EQ(Call(echo.Get(), DISPID_TestEcho_Fail, DISPATCH_METHOD, {}, result.Put()),
        DISP_E_EXCEPTION);
    const auto error = kcom::TakeErrorInfo();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, "Echo failed");
}

TEST_F(CreationTest, LibraryIsUnloadedOnlyWhenNothingIsAlive)
{
    RegisterTestServer();
    kcom::ComPtr<IDispatch> echo = CreateEcho();
    ASSERT_TRUE(echo);
    EXPECT_EQ(kcom::LoadedLibraryCount(), 1u);
    // The factory is fetched while echo lives and is held on purpose, to be the last reference
    // left once both objects are gone.
    kcom::ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestEcho, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                  factory.PutVoid()),
        S_OK);
    kcom::ComPtr<IDispatch> second = CreateEcho();
    EXPECT_EQ(kcom::LoadedLibraryCount(), 1u);  // loaded once

    CoFreeUnusedLibraries();
    EXPECT_EQ(kcom::LoadedLibraryCount(), 1u);
    echo = std::move(second);  // releases the first object
    EXPECT_FALSE(second);
    echo.Reset();
    CoFreeUnusedLibraries();
    EXPECT_EQ(kcom::LoadedLibraryCount(), 1u);  // the factory still counts
    // The lock is taken before the factory is released, so at no moment is the library without
    // something that holds it.
    factory->LockServer(TRUE);
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_EQ(kcom::LoadedLibraryCount(), 1u);  // and so does a lock
    // The lock outlives the pointer it was set through; undoing it needs a factory again, and any
    // factory of this class will do.
    ASSERT_EQ(CoGetClassObject(CLSID_TestEcho, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                  factory.PutVoid()),
        S_OK);
    factory->LockServer(FALSE);
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_EQ(kcom::LoadedLibraryCount(), 0u);

    EXPECT_TRUE(CreateEcho());  // loads again
}

TEST_F(CreationTest, FailuresHaveClearCodes)
{
    const CLSID registeredElsewhere {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
    const CLSID noLibrary {0x11111111, 0x2222, 0x3333, {5, 5, 5, 5, 5, 5, 5, 5}};
    const CLSID missingLibrary {0x11111111, 0x2222, 0x3333, {6, 6, 6, 6, 6, 6, 6, 6}};
    const CLSID notAServer {0x11111111, 0x2222, 0x3333, {7, 7, 7, 7, 7, 7, 7, 7}};
    const CLSID unknownToServer {0x11111111, 0x2222, 0x3333, {8, 8, 8, 8, 8, 8, 8, 8}};
    {
        // Writes one entry for each way to fail. The class registeredElsewhere gets no key at all,
        // while noLibrary gets a key without InprocServer32. Nothing reaches the file until Save.
        kcom::Registry reg;
        reg.SetValue("NoLibrary.Class\\CLSID", "", ClsidText(noLibrary));
        reg.SetValue("BadClsid.Class\\CLSID", "", "{not a guid}");
        reg.CreateKey("CLSID\\" + ClsidText(noLibrary));
        reg.SetValue(
            "CLSID\\" + ClsidText(missingLibrary) + "\\InprocServer32", "", dir.File("missing.so"));
        reg.SetValue(
            "CLSID\\" + ClsidText(notAServer) + "\\InprocServer32", "", KCOM_NOEXPORT_SERVER);
        reg.SetValue(
            "CLSID\\" + ClsidText(unknownToServer) + "\\InprocServer32", "", KCOM_TEST_SERVER);
        ASSERT_EQ(reg.Save(), S_OK);
    }
    struct ProgIdCase {
        const char16_t* progId;
        HRESULT expected;
    };
    // NoLibrary.Class succeeds because this lookup needs only a well-formed CLSID value, not a
    // library. The name with a backslash would be a path into the CLSID branch and must not be
    // followed as a ProgID.
    for (const ProgIdCase& c : {ProgIdCase {u"No.Such.Class", CO_E_CLASSSTRING},
             ProgIdCase {u"BadClsid.Class", CO_E_CLASSSTRING},
             ProgIdCase {u"CLSID\\"
                         u"{x}",
                 CO_E_CLASSSTRING},
             ProgIdCase {u"", CO_E_CLASSSTRING}, ProgIdCase {u"NoLibrary.Class", S_OK}}) {
        SCOPED_TRACE(kcom::ToUtf8(std::u16string_view(c.progId)));
        CLSID clsid {};
        EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.expected);
    }
    struct CreateCase {
        const char* name;
        CLSID clsid;
        HRESULT expected;
    };
    const CreateCase cases[] = {
        {"not registered", registeredElsewhere, REGDB_E_CLASSNOTREG},
        {"no InprocServer32", noLibrary, REGDB_E_CLASSNOTREG},
        {"library missing", missingLibrary, CO_E_DLLNOTFOUND},
        {"no DllGetClassObject", notAServer, CO_E_ERRORINDLL},
        {"class unknown to the library", unknownToServer, CLASS_E_CLASSNOTAVAILABLE},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a non-null dummy, so the check for nullptr proves that a failed creation
        // clears the caller's pointer.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            c.expected);
        EXPECT_EQ(object, nullptr);
    }
    // Read after the whole table has run, so the text must still mention the entry point when the
    // last case is over.
    EXPECT_NE(kcom::LastLoadErrorText().find("DllGetClassObject"), std::string::npos);
    void* object = nullptr;
    // The class is registered in-process only. Asking for a local server gives "not registered"
    // instead of the CLASS_E_CLASSNOTAVAILABLE seen above with the same CLSID.
    EXPECT_EQ(
        CoCreateInstance(unknownToServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(
        CoCreateInstance(unknownToServer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
        E_POINTER);
}

TEST_F(CreationTest, AggregationGivesTheInnerUnknownOnly)
{
    RegisterTestServer();
    CountingUnknown outer;
    void* object = nullptr;
    // An aggregated object may only be asked for IUnknown at creation, because the outer object
    // needs the inner one's own IUnknown to control its life.
    EXPECT_EQ(
        CoCreateInstance(CLSID_TestEcho, &outer, CLSCTX_INPROC_SERVER, IID_IDispatch, &object),
        CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);

    kcom::ComPtr<IUnknown> inner;
    ASSERT_EQ(CoCreateInstance(
                  CLSID_TestEcho, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, inner.PutVoid()),
        S_OK);
    // Still the initial 1: the inner object keeps a pointer to its outer one without counting it,
    // as a counted one would form a cycle.
    EXPECT_EQ(outer.refs, 1u);
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ(
        outer.refs, 2u);  // references to the inner object's interfaces count on the outer one
    void* viaDispatch = nullptr;
    // The call lands in outer's QueryInterface, which adds a reference and brings the count to 3.
    // The two releases below take it to 2 and then back to 1, the second by way of the inner
    // object's delegating Release.
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, &viaDispatch), S_OK);
    EXPECT_EQ(viaDispatch, static_cast<IDispatch*>(&outer));  // delegated to the outer object
    outer.Release();
    dispatch->Release();
    EXPECT_EQ(outer.refs, 1u);
    // Drops the inner object's own IUnknown, the last thing that keeps it and its library alive.
    inner.Reset();
    CoFreeUnusedLibraries();
    EXPECT_EQ(kcom::LoadedLibraryCount(), 0u);
}

TEST_F(CreationTest, LibraryPathRelativeToTheRegistry)
{
    // Relative to the folder that holds the registry file. The leading dot confirms that the path
    // climbs out of it with ".." and is not absolute.
    const std::string relative = std::filesystem::relative(KCOM_TEST_SERVER, dir.Path()).string();
    ASSERT_EQ(relative.front(), '.');
    kcom::Registry reg;
    reg.SetValue("CLSID\\" + ClsidText(CLSID_TestEcho) + "\\InprocServer32", "", relative);
    ASSERT_EQ(reg.Save(), S_OK);
    kcom::ComPtr<IDispatch> echo;
    EXPECT_EQ(CoCreateInstance(
                  CLSID_TestEcho, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, echo.PutVoid()),
        S_OK);
}

TEST_F(CreationTest, RegsvrRegistersAndUnregisters)
{
    RegisterTestServer();
    {
        kcom::Registry reg;
        ASSERT_EQ(reg.Load(), S_OK);
        // The stored path is the canonical one, so it does not depend on the folder the program
        // was started in.
        EXPECT_EQ(reg.GetValue("CLSID\\" + ClsidText(CLSID_TestEcho) + "\\InprocServer32"),
            std::filesystem::canonical(KCOM_TEST_SERVER).string());
    }
    ASSERT_EQ(RunRegsvr("-u --registry '" + registryPath + "' '" + KCOM_TEST_SERVER + "'"), 0);
    CLSID clsid {};
    EXPECT_EQ(CLSIDFromProgID(u"KestrumTest.Echo.1", &clsid), CO_E_CLASSSTRING);
    // A fresh Registry is loaded because the removal took place in another process and shows only
    // in the file.
    kcom::Registry reg;
    ASSERT_EQ(reg.Load(), S_OK);
    EXPECT_FALSE(reg.KeyExists("CLSID\\" + ClsidText(CLSID_TestEcho)));

    // Three ways to fail: a library without the needed exports, a file that does not exist, and no
    // arguments at all.
    EXPECT_NE(
        RunRegsvr("--registry '" + registryPath + "' '" + std::string(KCOM_NOEXPORT_SERVER) + "'"),
        0);
    EXPECT_NE(RunRegsvr("--registry '" + registryPath + "' '" + dir.File("missing.so") + "'"), 0);
    EXPECT_NE(RunRegsvr(""), 0);
}

}  // namespace
