#pragma once
// The one check of a server name that goes into a URL: a host name or an
// address ("[v6]" in brackets), nothing that could change the URL around it.

#include <string>

namespace knet {

bool IsPlainHost(const std::string& host);

}  // namespace knet
