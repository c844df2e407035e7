/*
 * Implements automation arrays: a heap descriptor with a hidden type prefix, and a separate zeroed
 * block of elements. Bounds are stored in reverse, last dimension first, and functions that take
 * dimension numbers or index lists mirror them. The feature bits set at creation decide how a cell
 * is copied and cleared: strings are duplicated, interfaces reference counted, variants handled by
 * their own functions, and other types copied as bytes. The lock count ties the calls together,
 * since destroying and resizing are refused while it is above zero.
 */
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/com/OleAuto.h"
#include "platform/com/ValueSize.h"

namespace {

// The element type lives in the four bytes before the descriptor (as on
// Windows with FADF_HAVEVARTYPE); the block keeps 16 bytes there so that the
// descriptor stays aligned.
constexpr std::size_t kPrefix = 16;

using kcom::detail::ValueSize;

// 0 means that the cells own nothing and can be copied and dropped as plain bytes.
USHORT TypeFeature(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_DISPATCH;
    case VT_VARIANT:
        return FADF_VARIANT;
    default:
        return 0;
    }
}

// The descriptor is allocated with room for cDims bounds, so this pointer may be indexed up to
// cDims - 1.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa)
{
    return reinterpret_cast<SAFEARRAYBOUND*>(
        reinterpret_cast<char*>(psa) + offsetof(SAFEARRAY, rgsabound));
}

// The address calloc returned, which is the one that must go to free; psa itself points kPrefix
// bytes into the block.
char* BlockOf(SAFEARRAY* psa)
{
    return reinterpret_cast<char*>(psa) - kPrefix;
}

// Meaningful only when FADF_HAVEVARTYPE is set, which SafeArrayGetVartype checks first.
VARTYPE StoredVartype(SAFEARRAY* psa)
{
    DWORD vt;
    std::memcpy(&vt, reinterpret_cast<char*>(psa) - 4, 4);
    return static_cast<VARTYPE>(vt);
}

// Number of elements, or false when it overflows.
bool CountElements(USHORT cDims, const SAFEARRAYBOUND* bounds, ULONG cbElements, std::size_t* count)
{
    std::size_t total = 1;
    for (USHORT i = 0; i < cDims; ++i) {
        const std::size_t n = bounds[i].cElements;
        // Divides instead of multiplying so that the test itself cannot overflow. A dimension of
        // zero elements skips the division and makes the total 0.
        if (n != 0 && total > std::numeric_limits<std::size_t>::max() / n)
            return false;
        total *= n;
    }
    // The count is in elements, but its size in bytes must fit too; later products of count and
    // cbElements depend on this.
    if (cbElements != 0 && total > std::numeric_limits<std::size_t>::max() / cbElements)
        return false;
    *count = total;
    return true;
}

std::size_t TotalElements(SAFEARRAY* psa)
{
    // Stays 0 if the count overflows, as CountElements then leaves its output alone.
    std::size_t total = 0;
    CountElements(psa->cDims, Bounds(psa), psa->cbElements, &total);
    return total;
}

// Descriptor with bounds stored as given (already in internal order).
SAFEARRAY* AllocateDescriptor(VARTYPE vt, USHORT cDims)
{
    // cDims must be at least 1. The structure already has one bound, so three dimensions add two
    // more.
    const std::size_t size = kPrefix + sizeof(SAFEARRAY) + (cDims - 1u) * sizeof(SAFEARRAYBOUND);
    // Zeroed memory gives a lock count of 0 and a null pvData.
    char* block = static_cast<char*>(std::calloc(1, size));
    if (!block)
        return nullptr;
    auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
    const DWORD storedVt = vt;
    std::memcpy(block + kPrefix - 4, &storedVt, 4);
    psa->cDims = cDims;
    psa->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | TypeFeature(vt));
    psa->cbElements = ValueSize(vt);
    return psa;
}

void FreeDescriptor(SAFEARRAY* psa)
{
    std::free(BlockOf(psa));
}

// Releases what the cells from first up to but not including end own, and leaves them empty. The
// memory itself stays allocated, so SafeArrayRedim can use this for a cut-off tail.
void ClearElements(SAFEARRAY* psa, std::size_t first, std::size_t end)
{
    if (!psa->pvData)
        return;
    char* data = static_cast<char*>(psa->pvData);
    for (std::size_t i = first; i < end; ++i) {
        char* cell = data + i * psa->cbElements;
        if (psa->fFeatures & FADF_BSTR) {
            BSTR* s = reinterpret_cast<BSTR*>(cell);
            SysFreeString(*s);
            *s = nullptr;
        } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
            IUnknown** p = reinterpret_cast<IUnknown**>(cell);
            if (*p)
                (*p)->Release();
            *p = nullptr;
        } else if (psa->fFeatures & FADF_VARIANT) {
            VariantClear(reinterpret_cast<VARIANT*>(cell));
        }
    }
}

// Deep copy of one element from src cell to a zeroed or cleared dst cell.
HRESULT CopyElement(USHORT features, ULONG size, char* dst, const char* src)
{
    if (features & FADF_BSTR) {
        const BSTR s = *reinterpret_cast<const BSTR*>(src);
        BSTR copy = nullptr;
        if (s) {
            // Copies by byte length, so embedded nulls and an odd number of bytes survive. A null
            // string stays null.
            copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        *reinterpret_cast<BSTR*>(dst) = copy;
    } else if (features & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* p = *reinterpret_cast<IUnknown* const*>(src);
        if (p)
            p->AddRef();
        *reinterpret_cast<IUnknown**>(dst) = p;
    } else if (features & FADF_VARIANT) {
        // VariantCopy clears its destination first, so the destination must be a valid empty
        // variant; from SafeArrayGetElement it is the caller's memory with unknown content.
        VariantInit(reinterpret_cast<VARIANT*>(dst));
        return VariantCopy(reinterpret_cast<VARIANT*>(dst), reinterpret_cast<const VARIANT*>(src));
    } else {
        std::memcpy(dst, src, size);
    }
    return S_OK;
}

// Offset in elements of rgIndices (first dimension first, fastest varying).
HRESULT CellIndex(SAFEARRAY* psa, const LONG* rgIndices, std::size_t* index)
{
    const SAFEARRAYBOUND* bounds = Bounds(psa);
    std::size_t offset = 0;
    std::size_t stride = 1;
    for (USHORT d = 0; d < psa->cDims; ++d) {
        // Indices come first dimension first and bounds are stored last first, hence the mirrored
        // subscript. With sizes 3 and 4, lower bounds 0 and indices {2, 1}, the offset is 2 * 1 +
        // 1 * 3 = 5.
        const SAFEARRAYBOUND& b = bounds[psa->cDims - 1 - d];
        // Widened because the difference can exceed a LONG: index 2147483647 with lower bound -1
        // gives 2147483648.
        const long long relative = static_cast<long long>(rgIndices[d]) - b.lLbound;
        // A dimension without elements rejects any index, so an array with a null pvData is never
        // addressed.
        if (relative < 0 || relative >= static_cast<long long>(b.cElements))
            return DISP_E_BADINDEX;
        offset += static_cast<std::size_t>(relative) * stride;
        stride *= b.cElements;
    }
    *index = offset;
    return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound)
{
    // The dimension count is stored in a USHORT, and an element size of 0 marks a type that cannot
    // be held.
    if (cDims == 0 || cDims > 0xFFFF || !rgsabound || ValueSize(vt) == 0)
        return nullptr;
    SAFEARRAY* psa = AllocateDescriptor(vt, static_cast<USHORT>(cDims));
    if (!psa)
        return nullptr;
    SAFEARRAYBOUND* bounds = Bounds(psa);
    // Turns the caller's order, first dimension first, into the internal one.
    for (UINT i = 0; i < cDims; ++i)
        bounds[i] = rgsabound[cDims - 1 - i];
    std::size_t count = 0;
    if (!CountElements(psa->cDims, bounds, psa->cbElements, &count)) {
        FreeDescriptor(psa);
        return nullptr;
    }
    // An array without elements is valid and keeps a null pvData.
    if (count > 0) {
        // Zeroed cells are already valid empty elements: null strings, null interfaces and
        // VT_EMPTY variants.
        psa->pvData = std::calloc(count, psa->cbElements);
        if (!psa->pvData) {
            FreeDescriptor(psa);
            return nullptr;
        }
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    SAFEARRAYBOUND bound {cElements, lLbound};
    SAFEARRAY* psa = SafeArrayCreate(vt, 1, &bound);
    if (psa)
        psa->fFeatures |= FADF_FIXEDSIZE;
    return psa;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa)
        return S_OK;
    // Refused while someone may still hold a pointer into the data.
    if (psa->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    // The elements go first, since clearing them needs both the data block and the descriptor's
    // feature bits.
    ClearElements(psa, 0, TotalElements(psa));
    std::free(psa->pvData);
    FreeDescriptor(psa);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* psa)
{
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt)
{
    if (!psa || !pvt)
        return E_INVALIDARG;
    // The stored type is the exact one. Without the flag the type is inferred from the feature
    // bits, and a plain type cannot be told, so the call fails.
    if (psa->fFeatures & FADF_HAVEVARTYPE)
        *pvt = StoredVartype(psa);
    else if (psa->fFeatures & FADF_BSTR)
        *pvt = VT_BSTR;
    else if (psa->fFeatures & FADF_DISPATCH)
        *pvt = VT_DISPATCH;
    else if (psa->fFeatures & FADF_UNKNOWN)
        *pvt = VT_UNKNOWN;
    else if (psa->fFeatures & FADF_VARIANT)
        *pvt = VT_VARIANT;
    else
        return E_INVALIDARG;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (!psa || !plLbound)
        return E_INVALIDARG;
    // nDim counts from 1. With three dimensions, 1 reads bounds[2] and 3 reads bounds[0].
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    *plLbound = Bounds(psa)[psa->cDims - nDim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    // Lower bound 5 with 10 elements gives 14. An empty dimension gives one less than its lower
    // bound, so 0 becomes -1.
    const SAFEARRAYBOUND& b = Bounds(psa)[psa->cDims - nDim];
    *plUbound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

// A nesting count, not a mutex: it keeps SafeArrayDestroy and SafeArrayRedim off the array but
// does not make other callers wait. Each success needs one SafeArrayUnlock.
HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks >= 0xFFFF)
        return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

// Success leaves the array locked until SafeArrayUnaccessData. The pointer may be null even then,
// when there are no elements.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (!psa || !ppvData)
        return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(psa);
    *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    return SafeArrayUnlock(psa);
}

// Takes no lock itself. The pointer leads into the array's own storage and is good until a resize
// or destroy, so callers hold a lock while they use it.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData)
{
    if (!psa || !rgIndices || !ppvData)
        return E_INVALIDARG;
    std::size_t index = 0;
    const HRESULT hr = CellIndex(psa, rgIndices, &index);
    if (FAILED(hr))
        return hr;
    *ppvData = static_cast<char*>(psa->pvData) + index * psa->cbElements;
    return S_OK;
}

namespace {

// Holds a lock for the duration of an element access, so that a Release or a
// VariantClear run from inside it cannot destroy or resize the array.
class ScopedLock {
public:
    explicit ScopedLock(SAFEARRAY* psa) : psa_(psa), hr_(SafeArrayLock(psa)) { }
    // Unlocks only what the constructor locked; otherwise a failed lock would take away another
    // holder's count.
    ~ScopedLock()
    {
        if (SUCCEEDED(hr_))
            SafeArrayUnlock(psa_);
    }
    // A copy would unlock a second time for a single lock.
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    HRESULT Result() const { return hr_; }

private:
    SAFEARRAY* psa_;
    HRESULT hr_;
};

// Expects the caller to hold the lock. For strings and interfaces pv is the value itself and may
// be null; for other types it is the address of the value.
HRESULT PutElementLocked(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    void* cell = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
    if (FAILED(hr))
        return hr;
    char* dst = static_cast<char*>(cell);
    if (psa->fFeatures & FADF_BSTR) {
        // The BSTR itself is passed, not its address.
        BSTR copy = nullptr;
        if (pv) {
            // Copied before the old string is freed, so a failed allocation leaves the element as
            // it was, and pv may be the very string stored in the cell.
            copy = SysAllocStringByteLen(
                static_cast<LPCSTR>(pv), SysStringByteLen(static_cast<BSTR>(pv)));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        SysFreeString(*reinterpret_cast<BSTR*>(dst));
        *reinterpret_cast<BSTR*>(dst) = copy;
        return S_OK;
    }
    if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        auto* fresh = static_cast<IUnknown*>(pv);
        // AddRef comes before the Release below, so storing the object that is already there
        // cannot drop its last reference.
        if (fresh)
            fresh->AddRef();
        IUnknown*& slot = *reinterpret_cast<IUnknown**>(dst);
        if (slot)
            slot->Release();
        slot = fresh;
        return S_OK;
    }
    // Checked only here because null is a legal value for the string and interface cases above.
    if (!pv)
        return E_INVALIDARG;
    if (psa->fFeatures & FADF_VARIANT)
        return VariantCopy(reinterpret_cast<VARIANT*>(dst), static_cast<VARIANT*>(pv));
    std::memcpy(dst, pv, psa->cbElements);
    return S_OK;
}

}  // namespace

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (!psa || !rgIndices)
        return E_INVALIDARG;
    const ScopedLock lock(psa);
    if (FAILED(lock.Result()))
        return lock.Result();
    return PutElementLocked(psa, rgIndices, pv);
}

// The caller gets its own copy and must free or release it. Whatever pv held before is overwritten
// without being freed.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (!psa || !rgIndices || !pv)
        return E_INVALIDARG;
    const ScopedLock lock(psa);
    if (FAILED(lock.Result()))
        return lock.Result();
    void* cell = nullptr;
    const HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
    if (FAILED(hr))
        return hr;
    return CopyElement(
        psa->fFeatures, psa->cbElements, static_cast<char*>(pv), static_cast<char*>(cell));
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (!ppsaOut)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa)
        return S_OK;
    VARTYPE vt = VT_EMPTY;
    HRESULT hr = SafeArrayGetVartype(psa, &vt);
    if (FAILED(hr))
        return hr;
    SAFEARRAY* copy = AllocateDescriptor(vt, psa->cDims);
    if (!copy)
        return E_OUTOFMEMORY;
    // Only the bits that describe the element type are carried over, so a copy of a vector is not
    // marked FADF_FIXEDSIZE.
    copy->fFeatures = static_cast<USHORT>(psa->fFeatures &
        (FADF_HAVEVARTYPE | FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT));
    copy->cbElements = psa->cbElements;
    // Both sides use the internal order, so no reversal is needed.
    std::memcpy(Bounds(copy), Bounds(psa), psa->cDims * sizeof(SAFEARRAYBOUND));
    const std::size_t count = TotalElements(psa);
    if (count > 0) {
        copy->pvData = std::calloc(count, copy->cbElements);
        if (!copy->pvData) {
            FreeDescriptor(copy);
            return E_OUTOFMEMORY;
        }
        const char* src = static_cast<const char*>(psa->pvData);
        char* dst = static_cast<char*>(copy->pvData);
        for (std::size_t i = 0; i < count; ++i) {
            hr = CopyElement(copy->fFeatures, copy->cbElements, dst + i * copy->cbElements,
                src + i * copy->cbElements);
            if (FAILED(hr)) {
                // Works on a half-filled copy: cells not reached yet are zero, and clearing those
                // does nothing.
                SafeArrayDestroy(copy);
                return hr;
            }
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew)
{
    if (!psa || !psaboundNew)
        return E_INVALIDARG;
    if (psa->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    SAFEARRAYBOUND* bounds = Bounds(psa);
    const std::size_t oldCount = TotalElements(psa);
    const SAFEARRAYBOUND oldLast = bounds[0];
    // Only the last dimension can change, and it is stored at index 0.
    bounds[0] = *psaboundNew;
    std::size_t newCount = 0;
    if (!CountElements(psa->cDims, bounds, psa->cbElements, &newCount)) {
        // Puts the old bound back so that the descriptor still matches its data.
        bounds[0] = oldLast;
        return E_OUTOFMEMORY;
    }
    // The new lower bound has already been stored; the data needs no change.
    if (newCount == oldCount)
        return S_OK;
    // The last dimension varies slowest, so the kept elements stay in place.
    if (newCount < oldCount) {
        // Going from 3 by 4 to 3 by 2 cuts 12 elements to 6, so cells 6 to 11 are cleared before
        // their memory goes.
        ClearElements(psa, newCount, oldCount);
        // Handled apart because realloc with size 0 has no dependable result.
        if (newCount == 0) {
            std::free(psa->pvData);
            psa->pvData = nullptr;
            return S_OK;
        }
    }
    // Also covers growth from an empty array, as realloc on a null pointer allocates. On failure
    // the old block remains valid and still belongs to psa.
    void* data = std::realloc(psa->pvData, newCount * psa->cbElements);
    if (!data) {
        // After a failed growth the old bound is right again. After a failed shrink the new one
        // stays, because the tail is already cleared.
        if (newCount > oldCount)
            bounds[0] = oldLast;
        return E_OUTOFMEMORY;
    }
    // realloc leaves the added part undefined, and a later clear would take stray bytes there for
    // strings or interfaces.
    if (newCount > oldCount)
        std::memset(static_cast<char*>(data) + oldCount * psa->cbElements, 0,
            (newCount - oldCount) * psa->cbElements);
    psa->pvData = data;
    return S_OK;
}
