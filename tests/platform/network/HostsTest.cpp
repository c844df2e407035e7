/*
 * Checks that plain names, IPv4 addresses and bracketed IPv6 addresses pass as hosts, while
 * separators, blanks, zone suffixes, empty text and unclosed brackets are refused.
 */
#include "platform/network/Hosts.h"

#include <gtest/gtest.h>

namespace {

TEST(Hosts, OnlyNamesAndAddressesThatCannotChangeTheUrlPass)
{
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},
        {"mail.example-1.local", true},
        {"smtp_relay", true},
        {"[::1]", true},
        {"[fe80::1%eth0]", false},
        {"[]", false},
        {"", false},
        {"host/evil", false},
        {"user@host", false},
        {"host:25", false},
        {"host name", false},
        {"host?x", false},
        {"[::1", false},
    };
    for (const auto& [host, plain] : cases)
        EXPECT_EQ(knet::IsPlainHost(host), plain) << host;
    // DNS allows at most 253 characters in a written name, so 254 is the first length beyond it.
    EXPECT_FALSE(knet::IsPlainHost(std::string(254, 'a'))) << "longer than any host name";
}

}  // namespace
