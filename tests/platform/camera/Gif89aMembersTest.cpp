// The member table of the camera control: every member once, found by its
// identifier and by its name in any case.

#include "platform/camera/Gif89aMembers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Gif89aMembers, EveryMemberOnceAndFoundBothWays)
{
    std::set<DISPID> ids;
    std::set<std::string> names;
    for (const kcam::MemberInfo& m : kcam::Gif89aMembers()) {
        EXPECT_TRUE(ids.insert(m.id).second) << m.name;
        EXPECT_TRUE(names.insert(m.name).second) << m.name;
        EXPECT_NE(m.kinds, 0u) << m.name;
        EXPECT_EQ(kcam::FindMember(m.id), &m);
        EXPECT_EQ(kcam::FindMember(std::string_view(m.name)), &m);
    }
    EXPECT_EQ(kcam::FindMember("serveraddress")->id, kcam::DISPID_ServerAddress);
    EXPECT_EQ(kcam::FindMember(DISPID {9999}), nullptr);
    EXPECT_EQ(kcam::FindMember("NoSuchMember"), nullptr);
}

}  // namespace
