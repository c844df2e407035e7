/*
 * Tests the SAFEARRAY functions: layout, bounds, element access, ownership of elements, locking
 * and resizing. Most arrays are held by an ArrayPtr, which destroys them at scope end, and many
 * tests use the three-dimensional array from ThreeDims. Elements that own something are checked
 * through pointer comparison and reference counts, which show whether a copy was made and whether
 * it was released. Destroying or resizing a locked array is refused, so each lock taken here is
 * released before the array goes.
 */
#include <gtest/gtest.h>

#include <utility>

#include "tests/platform/com/ComTestSupport.h"
#include "platform/com/com.h"

namespace {

// The fixed fields before the data pointer take 12 bytes and are padded to 16 for the 8-byte
// pointer; the bounds follow it at 24.
static_assert(offsetof(SAFEARRAY, pvData) == 16);
static_assert(offsetof(SAFEARRAY, rgsabound) == 24);

struct SafeArrayDeleter {
    // The result is dropped. An array still locked here would be refused and stay allocated.
    void operator()(SAFEARRAY* psa) const { SafeArrayDestroy(psa); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDeleter>;

// Dim a(1 To 2, 5 To 7, -1 To 0) As Long
ArrayPtr ThreeDims()
{
    // Each bound is an element count followed by a lower bound, so {3, 5} covers 5 to 7. They are
    // passed in declaration order, first dimension first.
    SAFEARRAYBOUND bounds[] = {{2, 1}, {3, 5}, {2, -1}};
    return ArrayPtr(SafeArrayCreate(VT_I4, 3, bounds));
}

TEST(SafeArray, BoundsAreStoredReversedAndReadByDimensionNumber)
{
    ArrayPtr a = ThreeDims();
    ASSERT_TRUE(a);
    EXPECT_EQ(SafeArrayGetDim(a.get()), 3u);
    EXPECT_EQ(SafeArrayGetElemsize(a.get()), 4u);
    // rgsabound[0] is the last dimension, as on Windows.
    EXPECT_EQ(a->rgsabound[0].lLbound, -1);
    struct Case {
        UINT dim;
        LONG lower, upper;
    };
    // The upper bound is lower plus count minus one: 5 + 3 - 1 = 7 for the second dimension.
    for (const Case& c : {Case {1, 1, 2}, Case {2, 5, 7}, Case {3, -1, 0}}) {
        SCOPED_TRACE(c.dim);
        LONG lb = 0, ub = 0;
        ASSERT_EQ(SafeArrayGetLBound(a.get(), c.dim, &lb), S_OK);
        ASSERT_EQ(SafeArrayGetUBound(a.get(), c.dim, &ub), S_OK);
        EXPECT_EQ(lb, c.lower);
        EXPECT_EQ(ub, c.upper);
    }
    LONG bound = 0;
    // Dimension numbers start at 1, so both 0 and 4 fall outside a three-dimensional array.
    EXPECT_EQ(SafeArrayGetLBound(a.get(), 0, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(a.get(), 4, &bound), DISP_E_BADINDEX);
}

TEST(SafeArray, FirstDimensionVariesFastestInMemory)
{
    ArrayPtr a = ThreeDims();
    for (LONG k = -1; k <= 0; ++k)
        for (LONG j = 5; j <= 7; ++j)
            for (LONG i = 1; i <= 2; ++i) {
                LONG index[] = {i, j, k};
                // The value spells out its index, which lets the raw memory below be matched to
                // cells: {2, 6, 0} stores 260.
                LONG value = i * 100 + j * 10 + k;
                ASSERT_EQ(SafeArrayPutElement(a.get(), index, &value), S_OK);
            }
    LONG* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a.get(), reinterpret_cast<void**>(&data)), S_OK);
    // With 2, 3 and 2 elements per dimension, cell {i, j, k} sits at (i - 1) + 2 * (j - 5) + 6 *
    // (k + 1). Thus {1, 6, -1} is at 2, {1, 5, 0} at 6 and {2, 7, 0} at 11.
    EXPECT_EQ(data[0], 100 + 50 - 1);
    EXPECT_EQ(data[1], 200 + 50 - 1);
    EXPECT_EQ(data[2], 100 + 60 - 1);
    EXPECT_EQ(data[6], 100 + 50 + 0);
    EXPECT_EQ(data[11], 200 + 70 + 0);
    // Accessing the data took a lock, so the array refuses to be destroyed while the raw pointer
    // is in use.
    EXPECT_EQ(SafeArrayDestroy(a.get()), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(a.get()), S_OK);
    // The single lock is already gone, and a call without a matching lock is an error rather than
    // a count below zero.
    EXPECT_EQ(SafeArrayUnaccessData(a.get()), E_UNEXPECTED);

    LONG index[] = {2, 6, 0};
    LONG value = 0;
    ASSERT_EQ(SafeArrayGetElement(a.get(), index, &value), S_OK);
    EXPECT_EQ(value, 260);
}

TEST(SafeArray, IndexOutOfBounds)
{
    ArrayPtr a = ThreeDims();
    // Each row steps just outside one bound, below or above, while the other two indices stay
    // valid.
    const LONG bad[][3] = {{0, 5, 0}, {3, 5, 0}, {1, 4, 0}, {1, 8, 0}, {1, 5, -2}, {1, 5, 1}};
    for (const auto& b : bad) {
        LONG index[] = {b[0], b[1], b[2]};
        LONG value = 1;
        void* cell = nullptr;
        EXPECT_EQ(SafeArrayPutElement(a.get(), index, &value), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayGetElement(a.get(), index, &value), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayPtrOfIndex(a.get(), index, &cell), DISP_E_BADINDEX);
    }
}

TEST(SafeArray, ElementTypesAndTheirSizes)
{
    struct Case {
        VARTYPE vt;
        UINT size;
    };
    const Case cases[] = {{VT_UI1, 1}, {VT_I2, 2}, {VT_I4, 4}, {VT_R4, 4}, {VT_R8, 8}, {VT_BSTR, 8},
        {VT_BOOL, 2}, {VT_VARIANT, 24}, {VT_DATE, 8}, {VT_DISPATCH, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vt);
        ArrayPtr a(SafeArrayCreateVector(c.vt, 0, 4));
        ASSERT_TRUE(a);
        // Strings and interfaces are stored as 8-byte pointers, variants in full as 24 bytes.
        EXPECT_EQ(SafeArrayGetElemsize(a.get()), c.size);
        EXPECT_EQ(
            a->fFeatures & (FADF_HAVEVARTYPE | FADF_FIXEDSIZE), FADF_HAVEVARTYPE | FADF_FIXEDSIZE);
        VARTYPE vt = 0;
        ASSERT_EQ(SafeArrayGetVartype(a.get(), &vt), S_OK);
        EXPECT_EQ(vt, c.vt);
    }
    // Types that cannot be elements give a null pointer, as there is no HRESULT to return.
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_DECIMAL, 0, 1), nullptr);
}

// Descriptors made elsewhere (static arrays) carry no stored type; the
// feature flags are all there is to go by.
TEST(SafeArray, VartypeOfADescriptorWithoutStoredType)
{
    struct Case {
        USHORT features;
        HRESULT result;
        VARTYPE vt;
    };
    const Case cases[] = {
        {FADF_STATIC | FADF_DISPATCH, S_OK, VT_DISPATCH},
        {FADF_STATIC | FADF_UNKNOWN, S_OK, VT_UNKNOWN},
        {FADF_STATIC, E_INVALIDARG, VT_EMPTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features);
        // Built by hand on the stack without FADF_HAVEVARTYPE, so the type has to be worked out
        // from the flags alone. FADF_STATIC by itself says nothing about it, and vt then stays
        // VT_EMPTY.
        SAFEARRAY descriptor {};
        descriptor.cDims = 1;
        descriptor.fFeatures = c.features;
        VARTYPE vt = VT_EMPTY;
        EXPECT_EQ(SafeArrayGetVartype(&descriptor, &vt), c.result);
        EXPECT_EQ(vt, c.vt);
    }
}

TEST(SafeArray, StringsVariantsAndInterfacesAreCopiedDeeply)
{
    // Outside the inner scope, so it outlives the arrays and its count can be checked once they
    // are gone.
    CountingUnknown object;
    {
        ArrayPtr strings(SafeArrayCreateVector(VT_BSTR, 0, 2));
        ArrayPtr variants(SafeArrayCreateVector(VT_VARIANT, 0, 2));
        ArrayPtr objects(SafeArrayCreateVector(VT_DISPATCH, 0, 1));
        LONG i = 0;
        kcom::Bstr text("abc");
        // A string is passed as the BSTR itself, and an interface below as the interface pointer.
        // Other types, such as the variant, are passed by the address of the value.
        ASSERT_EQ(SafeArrayPutElement(strings.get(), &i, text.Get()), S_OK);
        kcom::Variant v("in a variant");
        ASSERT_EQ(SafeArrayPutElement(variants.get(), &i, &v), S_OK);
        ASSERT_EQ(SafeArrayPutElement(objects.get(), &i, static_cast<IDispatch*>(&object)), S_OK);
        EXPECT_EQ(object.refs, 2u);
        ASSERT_EQ(SafeArrayPutElement(objects.get(), &i, static_cast<IDispatch*>(&object)), S_OK);
        EXPECT_EQ(object.refs, 2u);  // the replaced reference was released

        // The array hands out a copy that the caller must free. The original remains in the array.
        BSTR out = nullptr;
        ASSERT_EQ(SafeArrayGetElement(strings.get(), &i, &out), S_OK);
        EXPECT_NE(out, text.Get());
        EXPECT_EQ(kcom::ToUtf8(out), "abc");
        SysFreeString(out);
        kcom::Variant got;
        ASSERT_EQ(SafeArrayGetElement(variants.get(), &i, &got), S_OK);
        EXPECT_EQ(kcom::ToUtf8(got.bstrVal), "in a variant");
        EXPECT_NE(got.bstrVal, v.bstrVal);

        SAFEARRAY* copy = nullptr;
        ASSERT_EQ(SafeArrayCopy(objects.get(), &copy), S_OK);
        // One reference each for the object itself, the array and its copy.
        EXPECT_EQ(object.refs, 3u);
        SafeArrayDestroy(copy);
        ASSERT_EQ(SafeArrayCopy(variants.get(), &copy), S_OK);
        SafeArrayDestroy(copy);
    }
    EXPECT_EQ(object.refs, 1u);
}

// An element whose last Release tries to destroy the array holding it.
class DestroysItsArray final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        // Nothing is deleted at zero, since the object lives on the test's stack. The array
        // pointer is cleared before the call, so a nested Release cannot try to destroy it twice.
        if (--refs == 0 && array)
            destroyResult = SafeArrayDestroy(std::exchange(array, nullptr));
        return refs;
    }
    virtual ~DestroysItsArray() = default;

    ULONG refs = 1;
    SAFEARRAY* array = nullptr;
    HRESULT destroyResult = S_OK;
};

// Replacing an element releases the old one, and that Release may run code that reaches back to
// the array. The lock held during the access makes the nested destroy fail instead of freeing the
// memory in use.
TEST(SafeArray, ElementAccessKeepsTheArrayLocked)
{
    ArrayPtr a(SafeArrayCreateVector(VT_UNKNOWN, 0, 1));
    LONG i = 0;
    DestroysItsArray old;
    ASSERT_EQ(SafeArrayPutElement(a.get(), &i, static_cast<IUnknown*>(&old)), S_OK);
    old.Release();  // the array holds the only reference now
    // Set only after the array holds the last reference, so the attempt comes from inside the next
    // SafeArrayPutElement.
    old.array = a.get();
    CountingUnknown fresh;
    ASSERT_EQ(SafeArrayPutElement(a.get(), &i, static_cast<IDispatch*>(&fresh)), S_OK);
    EXPECT_EQ(old.destroyResult, DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(a->cLocks, 0u);
    IUnknown* got = nullptr;
    ASSERT_EQ(SafeArrayGetElement(a.get(), &i, &got), S_OK);
    EXPECT_EQ(a->cLocks, 0u);
    got->Release();
    // Destroyed explicitly, both to check the count and because fresh, declared later, would
    // otherwise end its life before the array that refers to it.
    a.reset();
    EXPECT_EQ(fresh.refs, 1u);
}

TEST(SafeArray, RedimChangesTheLastDimensionAndKeepsValues)
{
    SAFEARRAYBOUND bounds[] = {{2, 0}, {2, 1}};  // (0 To 1, 1 To 2) As String
    ArrayPtr a(SafeArrayCreate(VT_BSTR, 2, bounds));
    for (LONG j = 1; j <= 2; ++j)
        for (LONG i = 0; i <= 1; ++i) {
            LONG index[] = {i, j};
            // The text is the two indices side by side, so "12" belongs to cell {1, 2}.
            kcom::Bstr s(std::to_string(i) + std::to_string(j));
            ASSERT_EQ(SafeArrayPutElement(a.get(), index, s.Get()), S_OK);
        }
    // Replaces only the bound of the last dimension, 1 To 2 becoming 1 To 4. That dimension varies
    // slowest, so the existing cells keep their positions and the new ones follow.
    SAFEARRAYBOUND grown {4, 1};
    ASSERT_EQ(SafeArrayRedim(a.get(), &grown), S_OK);
    LONG ub = 0;
    SafeArrayGetUBound(a.get(), 2, &ub);
    EXPECT_EQ(ub, 4);
    SafeArrayGetUBound(a.get(), 1, &ub);
    EXPECT_EQ(ub, 1);
    auto at = [&](LONG i, LONG j) {
        LONG index[] = {i, j};
        BSTR s = nullptr;
        EXPECT_EQ(SafeArrayGetElement(a.get(), index, &s), S_OK);
        // Attach takes over the string that SafeArrayGetElement returned, so it is freed after the
        // conversion.
        return kcom::Bstr::Attach(s).ToUtf8();
    };
    EXPECT_EQ(at(1, 2), "12");
    EXPECT_EQ(at(0, 1), "01");
    EXPECT_EQ(at(1, 4), "");  // new elements are empty strings
    SAFEARRAYBOUND shrunk {1, 1};
    ASSERT_EQ(SafeArrayRedim(a.get(), &shrunk), S_OK);  // frees the dropped strings
    EXPECT_EQ(at(1, 1), "11");
    // This cell held "02" before the shrink to a single column and is now beyond the upper bound.
    LONG index[] = {0, 2};
    BSTR s = nullptr;
    EXPECT_EQ(SafeArrayGetElement(a.get(), index, &s), DISP_E_BADINDEX);

    SafeArrayLock(a.get());
    EXPECT_EQ(SafeArrayRedim(a.get(), &grown), DISP_E_ARRAYISLOCKED);
    SafeArrayUnlock(a.get());
}

TEST(SafeArray, EmptyArrayAndNullArguments)
{
    ArrayPtr empty(SafeArrayCreateVector(VT_I4, 0, 0));
    ASSERT_TRUE(empty);
    LONG ub = 0;
    // No elements gives 0 + 0 - 1 = -1, an upper bound below the lower one, which is how a loop
    // over the array runs zero times.
    SafeArrayGetUBound(empty.get(), 1, &ub);
    EXPECT_EQ(ub, -1);
    SAFEARRAY* copy = nullptr;
    // A null source is copied successfully as null, so callers need no special case for an array
    // never allocated.
    EXPECT_EQ(SafeArrayCopy(nullptr, &copy), S_OK);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, nullptr), nullptr);
}

}  // namespace
