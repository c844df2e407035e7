/*
 * Covers how an error travels from a failing call to its caller, and how Invoke's arguments are
 * read. SetError puts an error into a slot that each thread has for itself; GetErrorInfo,
 * TakeErrorInfo and FillExcepInfo each empty it, so an error is seen once. The DispParams tests
 * need no slot: they build DISPPARAMS by hand and check which argument a position or name finds,
 * and which types are accepted.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/com/com.h"

namespace {

TEST(ErrorInfo, RoundTripAndGetClearsTheSlot)
{
    EXPECT_EQ(
        kcom::SetError(IID_IDispatch, "XerbIniFile", "Datei nicht gefunden: ä"), DISP_E_EXCEPTION);
    kcom::ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.Put()), S_OK);
    ASSERT_TRUE(info);
    GUID guid {};
    info->GetGUID(&guid);
    EXPECT_TRUE(guid == IID_IDispatch);
    kcom::Bstr source, description;
    info->GetSource(source.Put());
    info->GetDescription(description.Put());
    EXPECT_EQ(source.ToUtf8(), "XerbIniFile");
    EXPECT_EQ(description.ToUtf8(), "Datei nicht gefunden: ä");
    EXPECT_TRUE(info.As<ICreateErrorInfo>());

    kcom::ComPtr<IErrorInfo> again;
    // S_FALSE still counts as success, so a caller has to look at the pointer or the exact code to
    // learn that there was no error.
    EXPECT_EQ(GetErrorInfo(0, again.Put()), S_FALSE);
    EXPECT_FALSE(again);
}

TEST(ErrorInfo, EachThreadHasItsOwn)
{
    kcom::SetError(IID_NULL, "main", "main thread");
    std::optional<kcom::ErrorText> seenInThread;
    bool threadHadNone = false;
    std::thread worker([&] {
        threadHadNone = !kcom::TakeErrorInfo().has_value();
        kcom::SetError(IID_NULL, "worker", "worker thread");
        seenInThread = kcom::TakeErrorInfo();
        kcom::SetError(IID_NULL, "worker", "left behind");  // released when the thread ends
    });
    // The worker writes threadHadNone and seenInThread by reference, so they may be read only
    // after the join.
    worker.join();
    EXPECT_TRUE(threadHadNone);
    ASSERT_TRUE(seenInThread);
    EXPECT_EQ(seenInThread->description, "worker thread");
    const auto mine = kcom::TakeErrorInfo();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->source, "main");
    EXPECT_EQ(mine->description, "main thread");
}

TEST(ErrorInfo, SetReplacesAndNullClears)
{
    kcom::SetError(IID_NULL, "a", "first");
    kcom::SetError(IID_NULL, "b", "second");
    EXPECT_EQ(kcom::TakeErrorInfo()->description, "second");
    kcom::SetError(IID_NULL, "a", "first");
    SetErrorInfo(0, nullptr);
    EXPECT_FALSE(kcom::TakeErrorInfo());
}

TEST(ErrorInfo, FillExcepInfoTakesTheThreadsError)
{
    // Left uninitialised on purpose of the check: FillExcepInfo has to set the fields without
    // reading or freeing what was there.
    EXCEPINFO info;
    kcom::SetError(IID_IDispatch, "Source", "Description");
    kcom::FillExcepInfo(&info, DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, DISP_E_EXCEPTION);
    EXPECT_EQ(kcom::ToUtf8(info.bstrSource), "Source");
    EXPECT_EQ(kcom::ToUtf8(info.bstrDescription), "Description");
    kcom::ClearExcepInfo(&info);
    EXPECT_EQ(info.bstrSource, nullptr);
    EXPECT_FALSE(kcom::TakeErrorInfo());
    // The first fill used up the thread's error, so only the code is left to report and the
    // description stays null.
    kcom::FillExcepInfo(&info, E_FAIL);
    EXPECT_EQ(info.scode, E_FAIL);
    EXPECT_EQ(info.bstrDescription, nullptr);
}

// Invoke's arguments: named ones first, then positional ones reversed.
TEST(DispParams, ArgumentsByPositionAndName)
{
    kcom::Variant args[3] = {
        kcom::Variant(99), kcom::Variant("second"), kcom::Variant(std::int16_t {1})};
    DISPID named[] = {DISPID_PROPERTYPUT};
    DISPPARAMS params {args, named, 3, 1};
    // Position n is found at index cArgs - 1 - n: 0 gives args[2] and 1 gives args[1]. Position 2
    // would give args[0], but that one is named, so there is no such position.
    EXPECT_EQ(kcom::DispArg(&params, 0), &args[2]);
    EXPECT_EQ(kcom::DispArg(&params, 1), &args[1]);
    EXPECT_EQ(kcom::DispArg(&params, 2), nullptr);
    // A named argument is found by its DISPID, passed in the same unsigned parameter; the negative
    // id becomes a large number that no position reaches.
    EXPECT_EQ(kcom::DispArg(&params, static_cast<UINT>(DISPID_PROPERTYPUT)), &args[0]);
    DISPPARAMS none {nullptr, nullptr, 0, 0};
    EXPECT_EQ(kcom::DispArg(&none, 0), nullptr);
}

TEST(DispParams, GetParamAcceptsTheExactTypeOrAReferenceToIt)
{
    SHORT shortValue = 7;
    kcom::Variant inVariant(std::int16_t {8});
    VARIANT byShort {}, byVariant {};
    byShort.vt = VT_I2 | VT_BYREF;
    byShort.piVal = &shortValue;
    byVariant.vt = VT_VARIANT | VT_BYREF;
    byVariant.pvarVal = &inVariant;
    struct Case {
        const char* name;
        VARIANT arg;
        HRESULT expected;
        SHORT value;
    };
    // The by-reference cases hold pointers to shortValue and inVariant, which must outlive the
    // loop. The last case holds a 6 that would fit a SHORT but is an int: the type has to match
    // and nothing is converted.
    const Case cases[] = {
        {"exact", kcom::Variant(std::int16_t {6}), S_OK, 6},
        {"byref", byShort, S_OK, 7},
        {"variant byref", byVariant, S_OK, 8},
        {"other type", kcom::Variant(6), DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT arg = c.arg;
        DISPPARAMS params {&arg, nullptr, 1, 0};
        kcom::Variant result;
        // Starts at 99 so that the 0 expected on a mismatch must have been written by the call; it
        // is the index of the offending argument.
        UINT argErr = 99;
        EXPECT_EQ(kcom::DispGetParam(&params, 0, VT_I2, &result, &argErr), c.expected);
        if (c.expected == S_OK) {
            EXPECT_EQ(result.vt, VT_I2);
            EXPECT_EQ(result.iVal, c.value);
        } else {
            EXPECT_EQ(argErr, 0u);
        }
    }
    DISPPARAMS empty {nullptr, nullptr, 0, 0};
    kcom::Variant result;
    EXPECT_EQ(kcom::DispGetParam(&empty, 0, VT_I2, &result, nullptr), DISP_E_PARAMNOTFOUND);
}

}  // namespace
