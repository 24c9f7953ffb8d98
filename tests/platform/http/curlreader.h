// A stand-in for libcurl's option setter that reads each value as the
// library does. It is C, as the library is: C++ may promote the enum named
// before the variable arguments, which leaves va_start undefined.
#pragma once

#include <curl/curl.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// One value as the setter read it.
struct CurlOptionRead {
    CURLoption option;
    long number;
    const void* pointer;
};

// Reads the value as the type the option's number names and keeps it.
CURLcode ReadCurlOptionAsTheLibraryDoes(CURL* easy, CURLoption option, ...);
void ForgetCurlOptionsRead(void);
size_t CountCurlOptionsRead(void);
// The read of that place, all zero past the last one kept.
struct CurlOptionRead GetCurlOptionRead(size_t index);

#ifdef __cplusplus
}
#endif
