#pragma once
// libcurl as the stand-ins use it: one global initialisation for the whole
// program, and easy handles with one owner that cleans them up.

#include <curl/curl.h>

#include <memory>

namespace knet {

struct CurlEasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;

// Initialises libcurl once (thread-safe) and makes an easy handle; null when
// libcurl cannot make one.
CurlEasy NewCurlEasy();

}  // namespace knet
