/*
 * CurlOptions::Set is checked two ways. At compile time, the SettableAs concept shows that Set
 * refuses a value whose kind does not match its option. At run time, easySetopt is pointed at a
 * recorder that reads each value the way libcurl does, and what it read is compared with what was
 * passed.
 */
#include "platform/http/curloptions.h"

#include <gtest/gtest.h>

#include <iterator>

#include "tests/platform/http/curlreader.h"

namespace {

// A write callback of the shape libcurl calls; the test compares its address.
size_t WrittenNowhere(char*, size_t size, size_t count, void*) {
    return size * count;
}

// A progress callback of the shape libcurl calls; the test compares its address.
int NeverAborts(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return 0;
}

// True just when Set<option>(value) compiles on a const CurlOptions.
template <CURLoption option, typename Value>
concept SettableAs = requires(const http::CurlOptions& options, Value value) { options.Set<option>(value); };

// A value of another kind than its option's does not compile.
static_assert(SettableAs<CURLOPT_CONNECTTIMEOUT, int>, "a smaller integer is widened to the long read");
// A string is refused for an integer option, a long for a string option, a callback for a data
// pointer, and one kind of callback for another.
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
    // The recorder is cleared, so the reads counted below are this test's alone.
    ForgetCurlOptionsRead();
    http::CurlLibrary library;
    // Each Set through options now reaches the recorder in place of libcurl.
    library.easySetopt = ReadCurlOptionAsTheLibraryDoes;
    int place = 0;
    CURL* easy = reinterpret_cast<CURL*>(&place);
    const http::CurlOptions options(library, easy);
    const char text[] = "http://example.invalid/";
    curl_slist list{};
    // An int -1 for a long option must arrive as the long -1.
    options.Set<CURLOPT_LOW_SPEED_TIME>(-1);
    // 1L << 40 needs more than 32 bits, so a value cut to an int on its way would show.
    options.Set<CURLOPT_CONNECTTIMEOUT>(1L << 40);
    options.Set<CURLOPT_POSTFIELDSIZE_LARGE>(static_cast<curl_off_t>(-3));
    options.Set<CURLOPT_URL>(text);
    options.Set<CURLOPT_HTTPHEADER>(&list);
    options.Set<CURLOPT_WRITEDATA>(&place);
    options.Set<CURLOPT_WRITEFUNCTION>(WrittenNowhere);
    options.Set<CURLOPT_XFERINFOFUNCTION>(NeverAborts);

    // Integer options are compared by number and the others by pointer, in the order the Set calls
    // were made.
    const CurlOptionRead expected[] = {
        {CURLOPT_LOW_SPEED_TIME, -1, nullptr},
        {CURLOPT_CONNECTTIMEOUT, 1L << 40, nullptr},
        {CURLOPT_POSTFIELDSIZE_LARGE, -3, nullptr},
        {CURLOPT_URL, 0, text},
        {CURLOPT_HTTPHEADER, 0, &list},
        {CURLOPT_WRITEDATA, 0, &place},
        {CURLOPT_WRITEFUNCTION, 0, reinterpret_cast<const void*>(&WrittenNowhere)},
        {CURLOPT_XFERINFOFUNCTION, 0, reinterpret_cast<const void*>(&NeverAborts)},
    };
    // Exactly one read for each Set, with none lost and none extra.
    ASSERT_EQ(CountCurlOptionsRead(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].option);
        CurlOptionRead read = GetCurlOptionRead(i);
        EXPECT_EQ(read.option, expected[i].option);
        EXPECT_EQ(read.number, expected[i].number);
        EXPECT_EQ(read.pointer, expected[i].pointer);
    }
}

}  // namespace
