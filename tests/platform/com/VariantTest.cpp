/*
 * Tests VARIANT handling, first through the plain functions and then through the kcom::Variant
 * wrapper. OwnedKinds supplies one maker for each kind of value, and the copy test runs them all
 * through copy and clear. By-reference variants, refused types and locked arrays have their own
 * tests. Ownership is followed through the reference count of a CountingUnknown, which has to
 * return to 1 once all variants are cleared.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/com/ComTestSupport.h"
#include "platform/com/com.h"

namespace {

static_assert(sizeof(VARIANT) == 24);
static_assert(offsetof(VARIANT, lVal) == 8);
// The wrapper adds no data of its own, so its address can be passed where a VARIANT* is expected.
static_assert(sizeof(kcom::Variant) == sizeof(VARIANT));

// Each kind of value a variant can own, made fresh for every check.
struct Kind {
    const char* name;
    // Expects an initialised variant and leaves it owning its value; the caller has to clear it.
    std::function<void(VARIANT*)> make;
};

// The DISPATCH maker keeps the plain pointer, so object must outlive the returned list.
std::vector<Kind> OwnedKinds(CountingUnknown* object)
{
    return {
        {"I4",
            [](VARIANT* v) {
                v->vt = VT_I4;
                v->lVal = -7;
            }},
        {"R8",
            [](VARIANT* v) {
                v->vt = VT_R8;
                v->dblVal = 2.5;
            }},
        {"BOOL",
            [](VARIANT* v) {
                v->vt = VT_BOOL;
                v->boolVal = VARIANT_TRUE;
            }},
        {"DATE",
            [](VARIANT* v) {
                v->vt = VT_DATE;
                v->date = 45000.25;
            }},
        {"NULL", [](VARIANT* v) { v->vt = VT_NULL; }},
        {"BSTR",
            [](VARIANT* v) {
                v->vt = VT_BSTR;
                v->bstrVal = SysAllocString(u"text");
            }},
        {"null BSTR",
            [](VARIANT* v) {
                v->vt = VT_BSTR;
                v->bstrVal = nullptr;
            }},
        {"DISPATCH",
            [object](VARIANT* v) {
                v->vt = VT_DISPATCH;
                v->pdispVal = object;
                // Clearing the variant releases the interface, so the variant needs a reference of
                // its own.
                object->AddRef();
            }},
        {"null UNKNOWN",
            [](VARIANT* v) {
                v->vt = VT_UNKNOWN;
                v->punkVal = nullptr;
            }},
        {"BSTR array",
            [](VARIANT* v) {
                v->vt = VT_ARRAY | VT_BSTR;
                v->parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
                // Only the second of two elements is set. The first stays a null string, so
                // copying and clearing meet both cases.
                LONG i = 1;
                kcom::Bstr x("x");
                SafeArrayPutElement(v->parray, &i, x.Get());
            }},
        {"VARIANT array holding a BSTR",
            [](VARIANT* v) {
                v->vt = VT_ARRAY | VT_VARIANT;
                // Lower bound 1 and one element, so 1 is the only valid index. The array stores
                // its own copy of inner, which is freed when the maker returns.
                v->parray = SafeArrayCreateVector(VT_VARIANT, 1, 1);
                kcom::Variant inner("nested");
                LONG i = 1;
                SafeArrayPutElement(v->parray, &i, &inner);
            }},
    };
}

TEST(Variant, CopyIsDeepAndClearFreesEverything)
{
    CountingUnknown object;
    for (const Kind& kind : OwnedKinds(&object)) {
        SCOPED_TRACE(kind.name);
        VARIANT source;
        VariantInit(&source);
        kind.make(&source);
        // Read after make, so for DISPATCH it already includes the source's reference: 2 before
        // the copy and 3 after.
        const ULONG refsBefore = object.refs;
        VARIANT copy;
        VariantInit(&copy);
        ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
        EXPECT_EQ(copy.vt, source.vt);
        // The null BSTR is left out, as source and copy are then both null and cannot differ.
        if (source.vt == VT_BSTR && source.bstrVal) {
            EXPECT_NE(copy.bstrVal, source.bstrVal);
            EXPECT_EQ(std::u16string_view(copy.bstrVal), u"text");
        }
        if (source.vt & VT_ARRAY) {
            EXPECT_NE(copy.parray, source.parray);
        }
        if (source.vt == VT_DISPATCH) {
            EXPECT_EQ(object.refs, refsBefore + 1);
        }
        // The copy goes first. If it shared anything with the source, clearing the source
        // afterwards would free it a second time.
        EXPECT_EQ(VariantClear(&copy), S_OK);
        EXPECT_EQ(copy.vt, VT_EMPTY);
        EXPECT_EQ(VariantClear(&source), S_OK);
    }
    EXPECT_EQ(object.refs, 1u);
}

TEST(Variant, ByRefIsCopiedAsReferenceAndDereferencedByCopyInd)
{
    BSTR text = SysAllocString(u"shared");
    LONG number = 42;
    kcom::Variant target("inside");
    struct Case {
        const char* name;
        VARIANT ref;
        // The type expected once the reference has been followed.
        VARTYPE derefType;
    };
    VARIANT byBstr {}, byLong {}, byVariant {};
    byBstr.vt = VT_BSTR | VT_BYREF;
    byBstr.pbstrVal = &text;
    byLong.vt = VT_I4 | VT_BYREF;
    byLong.plVal = &number;
    byVariant.vt = VT_VARIANT | VT_BYREF;
    // The target holds a string, so following this reference gives a VT_BSTR and not a VT_VARIANT.
    byVariant.pvarVal = &target;
    const Case cases[] = {
        {"BSTR", byBstr, VT_BSTR}, {"I4", byLong, VT_I4}, {"VARIANT", byVariant, VT_BSTR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kcom::Variant copy;
        ASSERT_EQ(VariantCopy(&copy, &c.ref), S_OK);
        EXPECT_EQ(copy.vt, c.ref.vt);
        // The pointer members share storage, so comparing byref covers all three kinds of
        // reference.
        EXPECT_EQ(copy.byref, c.ref.byref);
        copy.Clear();  // frees nothing it does not own
        ASSERT_EQ(VariantCopyInd(&copy, &c.ref), S_OK);
        EXPECT_EQ(copy.vt, c.derefType);
        if (c.derefType == VT_I4) {
            EXPECT_EQ(copy.lVal, 42);
        }
        if (c.derefType == VT_BSTR) {
            EXPECT_NE(copy.bstrVal, text);
        }
    }
    // Still readable because the copies by reference never owned the string and the dereferenced
    // one had its own.
    EXPECT_EQ(std::u16string_view(text), u"shared");
    SysFreeString(text);
}

TEST(Variant, ReferenceToReferenceIsRefused)
{
    kcom::Variant inner;
    inner.vt = VT_VARIANT | VT_BYREF;
    kcom::Variant target(5);
    inner.pvarVal = &target;
    VARIANT outer {};
    // Makes a chain from outer through inner to target. Only a single step is followed, so the
    // copy is refused although there is a proper value at the end.
    outer.vt = VT_VARIANT | VT_BYREF;
    outer.pvarVal = &inner;
    kcom::Variant copy;
    EXPECT_EQ(VariantCopyInd(&copy, &outer), E_INVALIDARG);
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(Variant, UnknownTypesAreRefused)
{
    // Some of these are ordinary types in a wrong combination. VT_VARIANT needs VT_BYREF or
    // VT_ARRAY with it, while an empty value cannot be referred to and null cannot be an element
    // type.
    const VARTYPE bad[] = {VT_DECIMAL, VT_RECORD, 15, 0x0FFF, VT_VARIANT, VT_EMPTY | VT_BYREF,
        VT_NULL | VT_ARRAY, VT_I4 | VT_VECTOR};
    for (VARTYPE vt : bad) {
        SCOPED_TRACE(vt);
        VARIANT v {};
        v.vt = vt;
        // Holds a value beforehand, to show that the source type is checked before the destination
        // is cleared.
        kcom::Variant dest(1);
        EXPECT_EQ(VariantCopy(&dest, &v), DISP_E_BADVARTYPE);
        EXPECT_EQ(dest.vt, VT_I4);  // untouched
        EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
        EXPECT_EQ(v.vt, vt);
    }
}

TEST(Variant, LockedArrayIsNotCleared)
{
    VARIANT v {};
    v.vt = VT_ARRAY | VT_I4;
    v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
    ASSERT_EQ(SafeArrayLock(v.parray), S_OK);
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    // A refused clear keeps type and pointer, so the variant still owns the array and can be
    // cleared after the unlock.
    EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
    SafeArrayUnlock(v.parray);
    EXPECT_EQ(VariantClear(&v), S_OK);
}

TEST(Variant, WrapperConstructorsPickTheWindowsTypes)
{
    struct Case {
        const char* name;
        kcom::Variant value;
        VARTYPE vt;
    };
    // The C++ type of the argument picks the variant type. A date is stored as a double, so AsDate
    // is needed to tell 2.0 as a date from 2.0 as a number.
    const Case cases[] = {
        {"int16", kcom::Variant(std::int16_t {-3}), VT_I2},
        {"int32", kcom::Variant(70000), VT_I4},
        {"uint8", kcom::Variant(std::uint8_t {200}), VT_UI1},
        {"float", kcom::Variant(1.5f), VT_R4},
        {"double", kcom::Variant(1.5), VT_R8},
        {"bool", kcom::Variant(true), VT_BOOL},
        {"date", kcom::Variant(kcom::AsDate, 2.0), VT_DATE},
        {"utf8", kcom::Variant("ä"), VT_BSTR},
        {"utf16", kcom::Variant(std::u16string_view(u"x")), VT_BSTR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.vt, c.vt);
    }
    // Positions 5 and 7 are the "bool" and "utf8" rows, so inserting a row above them means
    // changing these numbers. VARIANT_TRUE is -1, not the 1 a plain conversion from bool would
    // give.
    EXPECT_EQ(cases[5].value.boolVal, VARIANT_TRUE);
    EXPECT_EQ(kcom::ToUtf8(cases[7].value.bstrVal), "ä");
    EXPECT_EQ(kcom::Variant(false).boolVal, VARIANT_FALSE);
}

TEST(Variant, WrapperOwnsInterfacesAndMoves)
{
    CountingUnknown object;
    {
        kcom::Variant a(static_cast<IDispatch*>(&object));
        EXPECT_EQ(object.refs, 2u);
        kcom::Variant b = a;
        EXPECT_EQ(object.refs, 3u);
        // The move hands over b's reference without adding one, so the count stays at 3.
        kcom::Variant c = std::move(b);
        EXPECT_TRUE(b.IsEmpty());
        EXPECT_EQ(object.refs, 3u);
        VARIANT raw;
        // Gives raw a defined type before Detach writes to it, since a VARIANT on the stack starts
        // out with arbitrary contents.
        VariantInit(&raw);
        c.Detach(&raw);
        EXPECT_TRUE(c.IsEmpty());
        kcom::Variant d = kcom::Variant::Take(&raw);
        EXPECT_EQ(raw.vt, VT_EMPTY);
        // The three are the object's own reference and those of a and d. b, c and raw have each
        // passed theirs on and are empty.
        EXPECT_EQ(object.refs, 3u);
    }
    EXPECT_EQ(object.refs, 1u);
}

}  // namespace
