// libcurl is no part of the program's start: a transport can be made without
// it, and the first request opens it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "platform/http/curllibrary.h"
#include "platform/http/curltransport.h"
#include "tests/support/testhttpserver.h"

namespace {

bool CurlLoaded() {
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// In a fresh process, so that no earlier request has opened it.
void MakeThenRequest() {
    if (CurlLoaded()) std::exit(1);
    http::CurlTransport transport;
    if (CurlLoaded()) std::exit(2);
    TestHttpServer server;
    http::Request request;
    request.url = server.Url("/");
    std::atomic<bool> abort{false};
    transport.Perform(request, [](const char*, size_t) { return true; }, abort);
    std::exit(CurlLoaded() && http::Curl() ? 0 : 3);
}

TEST(CurlLibraryDeathTest, OpenedByTheFirstRequestNotWithTheProgramOrATransport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MakeThenRequest(), testing::ExitedWithCode(0), "");
}

}  // namespace
