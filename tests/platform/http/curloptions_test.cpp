#include "platform/http/curloptions.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <vector>

namespace {

// One value as the library's setter read it.
struct OptionRead {
    CURLoption option;
    long number;
    const void* pointer;
};

std::vector<OptionRead>& OptionsRead() {
    static std::vector<OptionRead> read;
    return read;
}

// Reads the value as libcurl does: as the type the option's number names.
CURLcode ReadAsTheLibraryDoes(CURL*, CURLoption option, ...) {
    va_list values;
    va_start(values, option);
    OptionRead read{option, 0, nullptr};
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        read.number = va_arg(values, long);
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        read.pointer = va_arg(values, void*);
    } else if (option == CURLOPT_XFERINFOFUNCTION) {
        read.pointer = reinterpret_cast<const void*>(va_arg(values, curl_xferinfo_callback));
    } else if (option < CURLOPTTYPE_OFF_T) {
        read.pointer = reinterpret_cast<const void*>(va_arg(values, curl_write_callback));
    } else {
        read.number = static_cast<long>(va_arg(values, curl_off_t));
    }
    va_end(values);
    OptionsRead().push_back(read);
    return CURLE_OK;
}

size_t WrittenNowhere(char*, size_t size, size_t count, void*) {
    return size * count;
}

int NeverAborts(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return 0;
}

template <CURLoption option, typename Value>
concept SettableAs = requires(const http::CurlOptions& options, Value value) { options.Set<option>(value); };

// A value of another kind than its option's does not compile.
static_assert(SettableAs<CURLOPT_CONNECTTIMEOUT, int>, "a smaller integer is widened to the long read");
static_assert(!SettableAs<CURLOPT_CONNECTTIMEOUT, const char*>);
static_assert(!SettableAs<CURLOPT_URL, long>);
static_assert(!SettableAs<CURLOPT_POSTFIELDSIZE_LARGE, const char*>);
static_assert(!SettableAs<CURLOPT_WRITEDATA, curl_write_callback>);
static_assert(!SettableAs<CURLOPT_WRITEFUNCTION, void*>);
static_assert(!SettableAs<CURLOPT_WRITEFUNCTION, curl_xferinfo_callback>);
static_assert(!SettableAs<CURLOPT_XFERINFOFUNCTION, curl_write_callback>);

// Every value reaches the library as the type it reads, whatever the caller
// passed: an int is widened, not read with a long's bits beside it.
TEST(CurlOptionsTest, EachValueIsReadAsThePassedValue) {
    OptionsRead().clear();
    http::CurlLibrary library;
    library.easySetopt = ReadAsTheLibraryDoes;
    int place = 0;
    CURL* easy = reinterpret_cast<CURL*>(&place);
    const http::CurlOptions options(library, easy);
    const char text[] = "http://example.invalid/";
    curl_slist list{};
    options.Set<CURLOPT_LOW_SPEED_TIME>(-1);
    options.Set<CURLOPT_CONNECTTIMEOUT>(1L << 40);
    options.Set<CURLOPT_POSTFIELDSIZE_LARGE>(static_cast<curl_off_t>(-3));
    options.Set<CURLOPT_URL>(text);
    options.Set<CURLOPT_HTTPHEADER>(&list);
    options.Set<CURLOPT_WRITEDATA>(&place);
    options.Set<CURLOPT_WRITEFUNCTION>(WrittenNowhere);
    options.Set<CURLOPT_XFERINFOFUNCTION>(NeverAborts);

    const OptionRead expected[] = {
        {CURLOPT_LOW_SPEED_TIME, -1, nullptr},
        {CURLOPT_CONNECTTIMEOUT, 1L << 40, nullptr},
        {CURLOPT_POSTFIELDSIZE_LARGE, -3, nullptr},
        {CURLOPT_URL, 0, text},
        {CURLOPT_HTTPHEADER, 0, &list},
        {CURLOPT_WRITEDATA, 0, &place},
        {CURLOPT_WRITEFUNCTION, 0, reinterpret_cast<const void*>(&WrittenNowhere)},
        {CURLOPT_XFERINFOFUNCTION, 0, reinterpret_cast<const void*>(&NeverAborts)},
    };
    ASSERT_EQ(OptionsRead().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].option);
        EXPECT_EQ(OptionsRead()[i].option, expected[i].option);
        EXPECT_EQ(OptionsRead()[i].number, expected[i].number);
        EXPECT_EQ(OptionsRead()[i].pointer, expected[i].pointer);
    }
}

}  // namespace
