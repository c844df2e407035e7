/*
 * Converts GUIDs to and from the braced text form and implements the task allocator on top of
 * malloc. Parsing checks the length and punctuation first, then reads each group of hex digits at
 * its fixed offset. Writing uses the same offsets, so text from StringFromGUID2 parses back to the
 * same GUID.
 */
#include <cstdlib>
#include <cstring>

#include "platform/com/ComTypes.h"

namespace {

int HexValue(OLECHAR c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false on anything else.
template <class T>
bool ReadHex(LPCOLESTR text, int pos, int digits, T* out)
{
    // Gathers the digits in 32 bits, so up to eight fit. T must be wide enough for the count: two
    // digits for a byte, four for a 16-bit field.
    std::uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = HexValue(text[pos + i]);
        if (v < 0)
            return false;
        value = (value << 4) | static_cast<std::uint32_t>(v);
    }
    *out = static_cast<T>(value);
    return true;
}

bool ParseGuid(LPCOLESTR text, GUID* guid)
{
    if (!text)
        return false;
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters, then the end.
    for (int i = 0; i < 38; ++i)
        if (text[i] == 0)
            return false;
    // The loop above has shown that the first 38 characters are not NUL, so reading text[38] stays
    // within the terminated string.
    if (text[38] != 0 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' ||
        text[14] != u'-' || text[19] != u'-' || text[24] != u'-')
        return false;
    // Parsed into a local so that a bad digit in a late group leaves *guid untouched.
    GUID g {};
    if (!ReadHex(text, 1, 8, &g.Data1) || !ReadHex(text, 10, 4, &g.Data2) ||
        !ReadHex(text, 15, 4, &g.Data3) || !ReadHex(text, 20, 2, &g.Data4[0]) ||
        !ReadHex(text, 22, 2, &g.Data4[1]))
        return false;
    // The last group is six bytes of two digits each, at offsets 25, 27 and so on up to 35.
    for (int i = 0; i < 6; ++i)
        if (!ReadHex(text, 25 + 2 * i, 2, &g.Data4[2 + i]))
            return false;
    *guid = g;
    return true;
}

void WriteHex(LPOLESTR out, std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Fills from the right, lowest digit first, and pads with zeros: 0x1A in four digits gives
    // 001A. No NUL is written.
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<OLECHAR>(kDigits[value & 0xF]);
        value >>= 4;
    }
}

HRESULT AllocatedText(REFGUID guid, LPOLESTR* text)
{
    // Also allocates room for the NUL: 39 characters of two bytes, 78 bytes in all.
    if (!text)
        return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!*text)
        return E_OUTOFMEMORY;
    StringFromGUID2(guid, *text, 39);
    return S_OK;
}

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    return ParseGuid(text, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid)
{
    if (!iid)
        return E_INVALIDARG;
    return ParseGuid(text, iid) ? S_OK : CO_E_IIDSTRING;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax)
{
    // 38 visible characters and the NUL; a smaller buffer is left untouched.
    if (!buffer || cchMax < 39)
        return 0;
    buffer[0] = u'{';
    WriteHex(buffer + 1, guid.Data1, 8);
    buffer[9] = u'-';
    WriteHex(buffer + 10, guid.Data2, 4);
    buffer[14] = u'-';
    WriteHex(buffer + 15, guid.Data3, 4);
    buffer[19] = u'-';
    WriteHex(buffer + 20, guid.Data4[0], 2);
    WriteHex(buffer + 22, guid.Data4[1], 2);
    buffer[24] = u'-';
    for (int i = 0; i < 6; ++i)
        WriteHex(buffer + 25 + 2 * i, guid.Data4[2 + i], 2);
    buffer[37] = u'}';
    buffer[38] = 0;
    return 39;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text)
{
    return AllocatedText(clsid, text);
}
HRESULT StringFromIID(REFIID iid, LPOLESTR* text)
{
    return AllocatedText(iid, text);
}

void* CoTaskMemAlloc(std::size_t size)
{
    // malloc(0) may return null, which callers would take for a lack of memory.
    return std::malloc(size ? size : 1);
}
void* CoTaskMemRealloc(void* block, std::size_t size)
{
    // A null block makes this a plain allocation, as realloc does.
    return std::realloc(block, size ? size : 1);
}
void CoTaskMemFree(void* block)
{
    std::free(block);
}
