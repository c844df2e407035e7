/*
 * Expands the member table into a constant array and finds rows by identifier or name, scanning
 * from the front. The pointers and the span refer to that static array, so callers never free
 * them.
 */
#include "platform/camera/Gif89aMembers.h"

#include <algorithm>
#include <cctype>

namespace kcam {

namespace {

constexpr MemberInfo kMembers[] = {
#define KCAM_MEMBER_INFO(name, id, kinds, handler) {DISPID_##name, #name, kinds},
    KCAM_GIF89A_MEMBERS(KCAM_MEMBER_INFO)
#undef KCAM_MEMBER_INFO
};

}  // namespace

std::span<const MemberInfo> Gif89aMembers()
{
    return kMembers;
}

const MemberInfo* FindMember(DISPID id)
{
    for (const auto& m : kMembers)
        if (m.id == id)
            return &m;
    return nullptr;
}

const MemberInfo* FindMember(std::string_view name)
{
    auto same = [name](std::string_view member) {
        // Comparing with both ends given also compares lengths, so "Play" does not match
        // "PlayState".
        return std::equal(
            name.begin(), name.end(), member.begin(), member.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
            });
    };
    for (const auto& m : kMembers)
        if (same(m.name))
            return &m;
    return nullptr;
}

}  // namespace kcam
