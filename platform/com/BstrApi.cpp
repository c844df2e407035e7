#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/com/OleAuto.h"

namespace {

// The 4-byte length sits just before the text; the block starts 4 bytes
// earlier still so that the text is 8-byte aligned, as on 64-bit Windows.
constexpr std::size_t kPrefix = 8;

std::uint32_t* LengthField(BSTR s)
{
    return reinterpret_cast<std::uint32_t*>(s) - 1;
}
char* BlockOf(BSTR s)
{
    return reinterpret_cast<char*>(s) - kPrefix;
}

// byteLength bytes of text (copied from source when given) plus two NUL bytes.
BSTR Allocate(const void* source, std::size_t byteLength)
{
    if (byteLength > std::numeric_limits<std::uint32_t>::max() - kPrefix - 2)
        return nullptr;
    char* block = static_cast<char*>(std::malloc(kPrefix + byteLength + 2));
    if (!block)
        return nullptr;
    char* text = block + kPrefix;
    const std::uint32_t length = static_cast<std::uint32_t>(byteLength);
    std::memcpy(text - 4, &length, 4);
    std::memset(block, 0, 4);
    if (source)
        std::memcpy(text, source, byteLength);
    else
        std::memset(text, 0, byteLength);
    text[byteLength] = 0;
    text[byteLength + 1] = 0;
    return reinterpret_cast<BSTR>(text);
}

std::size_t Length(const OLECHAR* psz)
{
    std::size_t n = 0;
    while (psz[n])
        ++n;
    return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz)
{
    if (!psz)
        return nullptr;
    return Allocate(psz, Length(psz) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui)
{
    return Allocate(strIn, static_cast<std::size_t>(ui) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len)
{
    return Allocate(psz, len);
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz)
{
    if (!pbstr)
        return 0;
    if (!psz) {
        SysFreeString(*pbstr);
        *pbstr = nullptr;
        return 1;
    }
    return SysReAllocStringLen(pbstr, psz, static_cast<UINT>(Length(psz)));
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len)
{
    if (!pbstr)
        return 0;
    // psz may point into *pbstr, so the new string is made before the old one goes.
    BSTR fresh = SysAllocStringLen(psz, len);
    if (!fresh)
        return 0;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return 1;
}

void SysFreeString(BSTR bstrString)
{
    if (bstrString)
        std::free(BlockOf(bstrString));
}

UINT SysStringLen(BSTR pbstr)
{
    return pbstr ? *LengthField(pbstr) / sizeof(OLECHAR) : 0;
}

UINT SysStringByteLen(BSTR bstr)
{
    return bstr ? *LengthField(bstr) : 0;
}
