#pragma once
// The proxy port as main.ini keeps it. Numbers of 16 bits stay 16-bit entries
// as they always were; higher ports are written as 32-bit entries rather than
// wrapping to a negative number. A negative 16-bit entry, as older files hold
// for the high ports, reads back as the port it stood for.

#include "app/program/CamValue.h"
#include "app/program/RunError.h"

#include <cstdint>

namespace kestrum {

inline constexpr std::int32_t kHighestPort = 65535;

inline CamValue StoredProxyPort(std::int32_t port)
{
    if (port >= INT16_MIN && port <= INT16_MAX)
        return CamValue(static_cast<std::int16_t>(port));
    return CamValue(port);
}

// A number that cannot be a port overflows, as any option too large for its type.
inline std::int32_t ProxyPortFromStored(std::int32_t stored)
{
    if (stored < 0 && stored >= INT16_MIN)
        stored += 65536;
    if (stored < 0 || stored > kHighestPort)
        throw RunError(kErrOverflow, "Overflow");
    return stored;
}

}  // namespace kestrum
