/*
 * Records each value passed to a libcurl-style option setter into a 32-entry table that tests read
 * by index and clear between cases. Each value is read with the type that the option's number
 * range names. The count keeps growing past 32, so an overflow shows in it even though only the
 * first 32 reads are kept.
 */
#include "tests/platform/http/curlreader.h"

#include <stdarg.h>

enum { kMostReads = 32 };

static struct CurlOptionRead gReads[kMostReads];
static size_t gReadCount = 0;

CURLcode ReadCurlOptionAsTheLibraryDoes(CURL* easy, CURLoption option, ...) {
    (void)easy;
    va_list values;
    va_start(values, option);
    struct CurlOptionRead read = {option, 0, NULL};
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        read.number = va_arg(values, long);
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        read.pointer = va_arg(values, void*);
    } else if (option == CURLOPT_XFERINFOFUNCTION) {
        read.pointer = (const void*)va_arg(values, curl_xferinfo_callback);
    } else if (option < CURLOPTTYPE_OFF_T) {
        read.pointer = (const void*)va_arg(values, curl_write_callback);
    } else {
        read.number = (long)va_arg(values, curl_off_t);
    }
    va_end(values);
    if (gReadCount < kMostReads) gReads[gReadCount] = read;
    ++gReadCount;
    return CURLE_OK;
}

void ForgetCurlOptionsRead(void) {
    gReadCount = 0;
}

size_t CountCurlOptionsRead(void) {
    return gReadCount;
}

struct CurlOptionRead GetCurlOptionRead(size_t index) {
    struct CurlOptionRead none = {(CURLoption)0, 0, NULL};
    return index < gReadCount && index < kMostReads ? gReads[index] : none;
}
