/*
 * Judges a server name by its length and characters alone, without resolving it; a colon passes
 * only inside square brackets, so "host:80" is refused.
 */
#include "platform/network/Hosts.h"

#include <algorithm>
#include <cctype>

namespace knet {

bool IsPlainHost(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    if (host.front() == '[')
        return host.size() > 2 && host.back() == ']' &&
            std::all_of(host.begin() + 1, host.end() - 1,
                [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
    return std::all_of(host.begin(), host.end(),
        [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

}  // namespace knet
