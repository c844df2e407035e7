/*
 * Creates libcurl easy handles, with the library's global initialisation done before the first.
 */
#include "platform/network/Curl.h"

namespace knet {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

CurlEasy NewCurlEasy()
{
    static CurlGlobal once;
    return CurlEasy(curl_easy_init());
}

}  // namespace knet
