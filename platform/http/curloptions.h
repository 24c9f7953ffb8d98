// The options of one easy handle, each set with the type libcurl reads it
// as. The library's setter takes its value through variable arguments and
// reads it as the type that the option's number names, whatever was passed:
// here the option is a template argument, so a value is converted to that
// type before the call and a value of another kind does not compile.
#pragma once

#include "platform/http/curllibrary.h"

namespace http {

// libcurl numbers each option from the base of its value's type; the bases
// lie CURLOPTTYPE_OBJECTPOINT apart.
constexpr bool IsOptionOfType(CURLoption option, long base) {
    return option >= base && option < base + CURLOPTTYPE_OBJECTPOINT;
}

class CurlOptions {
public:
    CurlOptions(const CurlLibrary& curl, CURL* easy) : mCurl(curl), mEasy(easy) {}

    template <CURLoption option>
        requires(IsOptionOfType(option, CURLOPTTYPE_LONG))
    void Set(long value) const {
        mCurl.easySetopt(mEasy, option, value);
    }
    template <CURLoption option>
        requires(IsOptionOfType(option, CURLOPTTYPE_OFF_T))
    void Set(curl_off_t value) const {
        mCurl.easySetopt(mEasy, option, value);
    }
    template <CURLoption option>
        requires(IsOptionOfType(option, CURLOPTTYPE_OBJECTPOINT))
    void Set(const char* text) const {
        mCurl.easySetopt(mEasy, option, text);
    }
    template <CURLoption option>
        requires(IsOptionOfType(option, CURLOPTTYPE_OBJECTPOINT))
    void Set(curl_slist* list) const {
        mCurl.easySetopt(mEasy, option, list);
    }
    // What the library hands back to a callback.
    template <CURLoption option>
        requires(IsOptionOfType(option, CURLOPTTYPE_OBJECTPOINT))
    void Set(void* data) const {
        mCurl.easySetopt(mEasy, option, data);
    }
    // Callbacks are called as their option's type: each takes only its own.
    template <CURLoption option>
        requires(option == CURLOPT_WRITEFUNCTION || option == CURLOPT_HEADERFUNCTION)
    void Set(curl_write_callback callback) const {
        mCurl.easySetopt(mEasy, option, callback);
    }
    template <CURLoption option>
        requires(option == CURLOPT_XFERINFOFUNCTION)
    void Set(curl_xferinfo_callback callback) const {
        mCurl.easySetopt(mEasy, option, callback);
    }

private:
    const CurlLibrary& mCurl;
    CURL* mEasy;
};

}  // namespace http
