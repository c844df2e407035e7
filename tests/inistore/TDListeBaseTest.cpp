// The entry list: where sorted insertion puts an item, and that misuse is
// raised as Fehler rather than corrupting the list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inistore/IniDocument.h"

namespace xerbini {
namespace {

IniEntry* Entry(std::string_view name, int v)
{
    return new IniEntry(MakeInternalKey("S", name), true, IniValue::I4(v), OwnedString());
}

std::vector<std::string> Order(const IniEntryList& list)
{
    std::vector<std::string> out;
    for (auto* node = list.First(); node; node = node->next)
        out.push_back(std::string(node->item->Name()) + std::to_string(node->item->value.integer));
    return out;
}

TEST(EntryList, SortedInsertionGoesBeforeTheFirstItemNotLess)
{
    IniEntryList list;
    list.Append(Entry("m", 1));
    list.Append(Entry("b", 2));  // appended out of order: the list is never re-sorted
    // The walk stops at m1, which is not less than the new item, so the newer of two equal names
    // comes first.
    list.InsertSorted(Entry("m", 3));
    // No item is found that is not less than "z", so it goes to the end, behind the misplaced "b".
    list.InsertSorted(Entry("z", 4));
    list.InsertSorted(Entry("A", 5));
    EXPECT_EQ(Order(list), (std::vector<std::string> {"A5", "m3", "m1", "b2", "z4"}));
    EXPECT_EQ(list.Count(), 5u);
    EXPECT_EQ(list.Last()->previous->item->Name(), "b");
}

TEST(EntryList, RemovalKeepsTheLinksAndMisuseRaisesFehler)
{
    IniEntryList list;
    EXPECT_THROW(list.RemoveCurrent(), Fehler);
    list.Append(Entry("a", 1));
    list.Append(Entry("b", 2));
    list.Append(Entry("c", 3));
    // Find also makes its match the current item, which RemoveCurrent then acts on; Position
    // counts from 1, so "b" is 2.
    ASSERT_NE(list.Find([](const IniEntry& e) { return e.Name() == "b"; }), nullptr);
    EXPECT_EQ(list.Position(), 2u);
    list.RemoveCurrent();
    EXPECT_EQ(Order(list), (std::vector<std::string> {"a1", "c3"}));
    EXPECT_EQ(list.Last()->previous, list.First());
    list.RemoveCurrent();  // "c" became current
    EXPECT_EQ(Order(list), (std::vector<std::string> {"a1"}));
    // Removing the last item leaves nothing current; the list does not step back to "a", which
    // stays in place.
    EXPECT_THROW(list.RemoveCurrent(), Fehler) << "nothing is current any more";
    EXPECT_EQ(list.Count(), 1u);
}

TEST(EntryList, UnknownOperatorRaisesFehler)
{
    IniEntryList list;
    IniEntry a(MakeInternalKey("S", "a"), true, IniValue(), OwnedString());
    IniEntry b(MakeInternalKey("S", "b"), true, IniValue(), OwnedString());
    EXPECT_TRUE(list.Compare(a, b, "<"));
    EXPECT_TRUE(list.Compare(a, a, "<="));
    EXPECT_TRUE(list.Compare(b, a, ">="));
    EXPECT_TRUE(list.Compare(a, b, "!="));
    // Operators are passed as text, so an unknown one can only be noticed at run time, by the
    // throw.
    EXPECT_THROW(list.Compare(a, b, "<>"), Fehler);
}

}  // namespace
}  // namespace xerbini
