/*
 * Checks the conversion between GUIDs and their braced text in both directions, and the text given
 * for HRESULT codes. Known interface ids are printed through StringFromGUID2, then parsed back
 * with CLSIDFromString in either letter case. Malformed text must fail and leave the output as it
 * was.
 */
#include <gtest/gtest.h>

#include "platform/com/com.h"

namespace {

std::u16string Text(REFGUID guid)
{
    // 39 is 38 visible characters (32 digits, 4 hyphens, 2 braces) plus the closing NUL, and the
    // returned count includes that NUL.
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(guid, buffer, 39), 39);
    return buffer;
}

TEST(Guid, WellKnownInterfaceIds)
{
    EXPECT_EQ(Text(IID_IUnknown), u"{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(Text(IID_IDispatch), u"{00020400-0000-0000-C000-000000000046}");
    EXPECT_EQ(Text(IID_IClassFactory), u"{00000001-0000-0000-C000-000000000046}");
    EXPECT_EQ(Text(IID_ISupportErrorInfo), u"{DF0B3D60-548F-101B-8E65-08002B2BD119}");
    EXPECT_EQ(Text(IID_IErrorInfo), u"{1CF2B120-547D-101B-8E65-08002B2BD119}");
    EXPECT_EQ(Text(IID_ICreateErrorInfo), u"{22F03340-547D-101B-8E65-08002B2BD119}");
    EXPECT_EQ(Text(IID_NULL), u"{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, ParsesTheBracedFormInEitherCase)
{
    CLSID clsid {};
    ASSERT_EQ(CLSIDFromString(u"{df0b3d60-548f-101b-8e65-08002b2bd119}", &clsid), S_OK);
    EXPECT_TRUE(clsid == IID_ISupportErrorInfo);
    ASSERT_EQ(CLSIDFromString(u"{1CF2B120-547D-101B-8E65-08002B2BD119}", &clsid), S_OK);
    EXPECT_TRUE(IsEqualGUID(clsid, IID_IErrorInfo));
}

TEST(Guid, RejectsAnythingElse)
{
    const char16_t* bad[] = {
        u"",
        u"1CF2B120-547D-101B-8E65-08002B2BD119",
        u"{1CF2B120-547D-101B-8E65-08002B2BD119",
        u"{1CF2B120-547D-101B-8E65-08002B2BD119}x",
        u"{1CF2B120-547D-101B-8E65_08002B2BD119}",
        u"{1CF2B12G-547D-101B-8E65-08002B2BD119}",
        u"{1CF2B120-547D-101B-8E65-08002B2BD11}",
    };
    for (const char16_t* text : bad) {
        SCOPED_TRACE(kcom::ToUtf8(std::u16string_view(text)));
        // Starts from a real id rather than zeros, so a parser that wrote part of the result
        // before failing would show up.
        CLSID clsid = IID_IDispatch;
        EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING);
        EXPECT_TRUE(clsid == IID_IDispatch);  // untouched
    }
    CLSID clsid {};
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
}

TEST(Guid, BufferTooSmall)
{
    // One short: the 38 characters would fit but the NUL would not, and the call reports that as
    // 0.
    OLECHAR buffer[38];
    EXPECT_EQ(StringFromGUID2(IID_IUnknown, buffer, 38), 0);
}

TEST(Guid, HResultTextNamesKnownCodes)
{
    EXPECT_EQ(kcom::HResultText(DISP_E_EXCEPTION), "0x80020009 (DISP_E_EXCEPTION)");
    EXPECT_EQ(kcom::HResultText(static_cast<HRESULT>(0x80001234u)), "0x80001234");
}

}  // namespace
