/*
 * Loads libcurl at run time and fills a CurlLibrary with its functions by name. Curl runs this
 * once through a function-local static and hands the same pointer, or null, to every caller.
 */
#include "platform/http/curllibrary.h"

#include <cstdio>

#include "platform/os/library.h"

namespace http {

namespace {

const char kCurlName[] = "libcurl.so.4";

template <typename Function>
bool Bind(os::Library& library, const char* name, Function& function) {
    // Each symbol is cast to the exact pointer type its field was declared with.
    function = reinterpret_cast<Function>(library.Symbol(name));
    return function != nullptr;
}

bool BindAll(os::Library& library, CurlLibrary& curl) {
    // Stops at the first missing symbol, and Open then answers null, so no caller sees a partly
    // filled table.
    return Bind(library, "curl_global_init", curl.globalInit) && Bind(library, "curl_easy_init", curl.easyInit) &&
           Bind(library, "curl_easy_cleanup", curl.easyCleanup) &&
           Bind(library, "curl_easy_setopt", curl.easySetopt) &&
           Bind(library, "curl_easy_perform", curl.easyPerform) &&
           Bind(library, "curl_slist_append", curl.slistAppend) &&
           Bind(library, "curl_slist_free_all", curl.slistFreeAll);
}

const CurlLibrary* Open() {
    // Never closed: requests on other threads may outlive exit-time destructors.
    static os::Library* library = new os::Library;
    static CurlLibrary curl;
    // A failure is not retried, because Curl keeps the null from its only call.
    if (!library->Open(kCurlName) || !BindAll(*library, curl)) {
        std::fprintf(stderr, "HTTP: cannot use %s: %s\n", kCurlName, library->Error().c_str());
        return nullptr;
    }
    // Runs once, since Open is only called to initialise Curl's static.
    curl.globalInit(CURL_GLOBAL_DEFAULT);
    return &curl;
}

}  // namespace

const CurlLibrary* Curl() {
    static const CurlLibrary* curl = Open();
    return curl;
}

}  // namespace http
