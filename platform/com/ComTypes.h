/*
 * Defines the fixed-width types, result codes and GUID values that the COM code shares, and
 * declares the GUID text conversions and the task allocator. A call reports its outcome as an
 * HRESULT whose sign tells success from failure, and the constants below supply the usual values.
 * Interface and class identifiers are plain GUID values compared field by field, so a
 * QueryInterface can test the requested identifier against the constants here. Text returned
 * through an LPOLESTR* comes from the task allocator and must go back through CoTaskMemFree.
 */
#pragma once
// The basic COM types, result codes and GUIDs, with the Windows names and
// numeric values, so that code written against those names reads the same.

#include <cstddef>
#include <cstdint>

using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;  // the same alias as the window messages use
using INT = std::int32_t;
using CHAR = char;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using FLOAT = float;
using DOUBLE = double;
using BOOL = std::int32_t;
// Macros, as on Windows, so that a C header defining them the same way agrees.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
using LCID = DWORD;
using DISPID = LONG;
using MEMBERID = DISPID;
using PVOID = void*;
using LPVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

// Days since 1899-12-30; the fraction is the time of day.
using DATE = double;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
// True has all 16 bits set, so a bitwise Not turns it into VARIANT_FALSE and back. It is not equal
// to TRUE, which is 1, so test a VARIANT_BOOL against VARIANT_FALSE rather than against TRUE.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Currency: a 64-bit integer scaled by 10,000.
struct CY {
    // The amount times 10,000: 1.5 is held as 15000.
    LONGLONG int64;
};

// ---- Result codes ---------------------------------------------------------

constexpr bool SUCCEEDED(HRESULT hr)
{
    // The severity is the top bit, so success means non-negative. S_FALSE (1) passes as well; a
    // caller that must tell it from S_OK has to compare with S_OK, as the users of GetErrorInfo
    // do.
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// Packs severity into bit 31, the facility from bit 16 and the code into the low 16 bits: (1, 7,
// 5) gives 0x80070005, which is E_ACCESSDENIED. Nothing is masked, so a code above 0xFFFF would
// run into the facility bits.
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code)
{
    return static_cast<HRESULT>((severity << 31) | (facility << 16) | code);
}
inline constexpr unsigned FACILITY_ITF = 4;
inline constexpr unsigned FACILITY_WIN32 = 7;
constexpr HRESULT HRESULT_FROM_WIN32(unsigned long error)
{
    // Zero passes through and stays S_OK. A plain error code gets the failure bit and the Win32
    // facility: ERROR_DISK_FULL, 112 or 0x70, becomes 0x80070070.
    return static_cast<long>(error) <= 0
        ? static_cast<HRESULT>(error)
        : static_cast<HRESULT>((error & 0x0000FFFFu) | (FACILITY_WIN32 << 16) | 0x80000000u);
}
constexpr unsigned HRESULT_CODE(HRESULT hr)
{
    // Drops severity and facility, so E_ACCESSDENIED gives 5, the value of ERROR_ACCESS_DENIED.
    // Codes of different facilities can give the same number.
    return static_cast<unsigned>(hr) & 0xFFFFu;
}

inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_DISK_FULL = 112;

// The listed values have bit 31 set, so the cast to a signed 32-bit type makes them negative,
// which is what FAILED looks for. The macro is undefined after the list to keep it from reaching
// includers.
#define KCOM_HR(value) static_cast<HRESULT>(value##u)
inline constexpr HRESULT S_OK = 0;
// A success code with a different answer, such as GetErrorInfo finding no error object.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = KCOM_HR(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = KCOM_HR(0x80004002);
inline constexpr HRESULT E_POINTER = KCOM_HR(0x80004003);
inline constexpr HRESULT E_ABORT = KCOM_HR(0x80004004);
inline constexpr HRESULT E_FAIL = KCOM_HR(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = KCOM_HR(0x8000FFFF);
// The 0x8007 codes are Win32 errors in HRESULT form: this one equals
// HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED).
inline constexpr HRESULT E_ACCESSDENIED = KCOM_HR(0x80070005);
inline constexpr HRESULT E_HANDLE = KCOM_HR(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = KCOM_HR(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = KCOM_HR(0x80070057);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = KCOM_HR(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = KCOM_HR(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = KCOM_HR(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = KCOM_HR(0x80040151);
inline constexpr HRESULT REGDB_E_KEYMISSING = KCOM_HR(0x80040152);
inline constexpr HRESULT REGDB_E_INVALIDVALUE = KCOM_HR(0x80040153);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = KCOM_HR(0x80040154);
inline constexpr HRESULT SELFREG_E_TYPELIB = KCOM_HR(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = KCOM_HR(0x80040201);
inline constexpr HRESULT CO_E_NOTINITIALIZED = KCOM_HR(0x800401F0);
inline constexpr HRESULT CO_E_CLASSSTRING = KCOM_HR(0x800401F3);
inline constexpr HRESULT CO_E_IIDSTRING = KCOM_HR(0x800401F4);
inline constexpr HRESULT CO_E_DLLNOTFOUND = KCOM_HR(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = KCOM_HR(0x800401F9);
inline constexpr HRESULT CO_E_OBJNOTCONNECTED = KCOM_HR(0x800401FD);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = KCOM_HR(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = KCOM_HR(0x80020003);
// Also serves as a value: a VT_ERROR variant holding it stands for an omitted optional argument,
// which is what IsMissing tests.
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = KCOM_HR(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = KCOM_HR(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = KCOM_HR(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = KCOM_HR(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = KCOM_HR(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = KCOM_HR(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = KCOM_HR(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = KCOM_HR(0x8002000B);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = KCOM_HR(0x8002000C);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = KCOM_HR(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = KCOM_HR(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = KCOM_HR(0x8002000F);
inline constexpr HRESULT DISP_E_BADCALLEE = KCOM_HR(0x80020010);
inline constexpr HRESULT DISP_E_NOTACOLLECTION = KCOM_HR(0x80020011);
inline constexpr HRESULT DISP_E_DIVBYZERO = KCOM_HR(0x80020012);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = KCOM_HR(0x8002802B);
#undef KCOM_HR

// ---- GUID -----------------------------------------------------------------

struct GUID {
    // The first three fields are integers in the machine's byte order and Data4 is a run of bytes,
    // so the memory of a GUID does not match its text form byte for byte.
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    // In the text form the first two bytes make the fourth group and the other six make the last
    // group.
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using LPGUID = GUID*;
using LPIID = IID*;
using LPCLSID = CLSID*;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Compares fields in a constexpr loop, so identifiers can also be compared at compile time.
constexpr bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
constexpr bool IsEqualIID(REFIID a, REFIID b)
{
    return IsEqualGUID(a, b);
}
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return IsEqualGUID(a, b);
}
// IID and CLSID are aliases of GUID, so this one operator serves them too, as in riid ==
// IID_IUnknown.
constexpr bool operator==(REFGUID a, REFGUID b)
{
    return IsEqualGUID(a, b);
}

inline constexpr GUID GUID_NULL {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr CLSID CLSID_NULL = GUID_NULL;
// In text this is {00000000-0000-0000-C000-000000000046}; the next two identifiers differ from it
// only in Data1.
inline constexpr IID IID_IUnknown {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ISupportErrorInfo {
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_IErrorInfo {
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// ---- Text forms of GUIDs ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}") ----------

// CO_E_CLASSSTRING for anything but the braced form (hex digits in either case).
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
// Accepts the same form as CLSIDFromString but reports malformed text as CO_E_IIDSTRING. On
// failure *iid is left unchanged.
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
// Writes the braced form with its NUL; returns the characters written
// including the NUL (39), or 0 when cchMax is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);
// The braced form in memory from CoTaskMemAlloc.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
// As StringFromCLSID; the caller frees the text with CoTaskMemFree.
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);

// A size of zero still asks for a one-byte block, so null means that memory ran out.
void* CoTaskMemAlloc(std::size_t size);
// A size of zero shrinks the block instead of freeing it. When this returns null the old block is
// still valid and still the caller's, so keep the old pointer until the result is checked.
void* CoTaskMemRealloc(void* block, std::size_t size);
// Accepts null. A BSTR must go to SysFreeString instead, since it points past its length prefix
// and not at the start of a block.
void CoTaskMemFree(void* block);
