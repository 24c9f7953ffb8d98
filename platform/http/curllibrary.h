// libcurl, opened at the first request instead of with the program: linked
// in, it and the twenty-odd libraries it needs are loaded and relocated at
// every start, before the first screen, by a game that may never go online.
#pragma once

#include <curl/curl.h>

namespace http {

struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

// The library, opened and initialised on the first call (thread-safe) and
// kept to the end; null, with the reason on standard error once, when it
// cannot be opened or lacks a function.
const CurlLibrary* Curl();

}  // namespace http
