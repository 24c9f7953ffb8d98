/*
 * Runs one HTTP request through libcurl synchronously. Perform takes the shared library, makes an
 * easy handle and a header list that free themselves on every return, and sets the options. It
 * then runs the transfer and turns its code into an Outcome. The body, header and progress
 * callbacks share one Transfer on Perform's stack, which lets Classify tell an abort, a refusing
 * sink and a server that never answered apart.
 */
#include "platform/http/curltransport.h"

#include <memory>
#include <utility>

#include "platform/http/curllibrary.h"
#include "platform/http/curloptions.h"

namespace http {

namespace {

const char kAgent[] = "davor";
const long kMaxRedirects = 10;
// With the low-speed time, a transfer slower than 1 byte per second for stallSeconds is ended as
// stalled.
const long kStallBytesPerSecond = 1;

// What the callbacks of one request share.
struct Transfer {
    // References only, valid for the duration of Perform, which outlives every callback.
    const Sink& sink;
    const std::atomic<bool>& abort;
    bool responded = false;
    bool sinkRefused = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than given makes libcurl end the transfer with a write error; the flag
    // records why.
    if (!transfer.sink(data, bytes)) {
        transfer.sinkRefused = true;
        return 0;
    }
    return bytes;
}

size_t OnHeader(char*, size_t size, size_t count, void* user) {
    // Any header line means a server answered, which separates a failed connection from a failed
    // transfer.
    static_cast<Transfer*>(user)->responded = true;
    return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero answer makes libcurl stop with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<Transfer*>(user)->abort.load() ? 1 : 0;
}

struct EasyDeleter {
    const CurlLibrary& curl;
    void operator()(CURL* easy) const { curl.easyCleanup(easy); }
};

class HeaderList {
public:
    explicit HeaderList(const CurlLibrary& curl) : mCurl(curl) {}
    ~HeaderList() { mCurl.slistFreeAll(mList); }
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;

    bool Add(const std::string& line) {
        // On failure the old list is kept, so the destructor still frees what was built.
        curl_slist* grown = mCurl.slistAppend(mList, line.c_str());
        if (!grown) {
            return false;
        }
        mList = grown;
        return true;
    }
    curl_slist* Get() const { return mList; }

private:
    const CurlLibrary& mCurl;
    curl_slist* mList = nullptr;
};

// Checked in order: an abort wins over a refused sink, and either wins over silence. A transfer
// ends as kConnectFailed only when no header arrived, as when a host cannot be resolved; otherwise
// it is kTransferFailed.
Result Classify(CURLcode code, const Transfer& transfer) {
    if (code == CURLE_OK) {
        return {Outcome::kComplete, 0};
    }
    Outcome outcome = Outcome::kTransferFailed;
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        outcome = Outcome::kAborted;
    } else if (transfer.sinkRefused) {
        outcome = Outcome::kSinkRefused;
    } else if (!transfer.responded) {
        outcome = Outcome::kConnectFailed;
    }
    return {outcome, static_cast<int>(code)};
}

}  // namespace

std::string EncodeUrlBytes(const std::string& url) {
    // Example: a space (0x20) becomes %20 and byte 0xC3 becomes %C3, while '%' and other printable
    // ASCII pass unchanged, so encoded input is not encoded twice.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

CurlTransport::CurlTransport() : CurlTransport(Timeouts{}) {}

CurlTransport::CurlTransport(const Timeouts& timeouts) : CurlTransport(timeouts, std::string()) {}

CurlTransport::CurlTransport(const Timeouts& timeouts, std::string caFile)
    : mTimeouts(timeouts), mCaFile(std::move(caFile)) {}

Result CurlTransport::Perform(const Request& request, const Sink& sink, const std::atomic<bool>& abort) {
    const CurlLibrary* curl = Curl();
    if (!curl) {
        return {Outcome::kConnectFailed, static_cast<int>(CURLE_FAILED_INIT)};
    }
    // The handle is cleaned up on each return path, including the early ones below.
    std::unique_ptr<CURL, EasyDeleter> easy(curl->easyInit(), EasyDeleter{*curl});
    if (!easy) {
        return {Outcome::kConnectFailed, static_cast<int>(CURLE_FAILED_INIT)};
    }
    HeaderList headers(*curl);
    for (const std::string& line : request.headers) {
        if (!headers.Add(line)) {
            return {Outcome::kConnectFailed, static_cast<int>(CURLE_OUT_OF_MEMORY)};
        }
    }
    Transfer transfer{sink, abort};
    const std::string url = EncodeUrlBytes(request.url);
    const CurlOptions options(*curl, easy.get());
    options.Set<CURLOPT_URL>(url.c_str());
    // No signals are used for timeouts, which libcurl needs when it runs outside the main thread.
    options.Set<CURLOPT_NOSIGNAL>(1L);
    options.Set<CURLOPT_USERAGENT>(kAgent);
    options.Set<CURLOPT_FOLLOWLOCATION>(1L);
    options.Set<CURLOPT_MAXREDIRS>(kMaxRedirects);
    options.Set<CURLOPT_PROTOCOLS_STR>("http,https");
    options.Set<CURLOPT_REDIR_PROTOCOLS_STR>("http,https");
    options.Set<CURLOPT_CONNECTTIMEOUT>(mTimeouts.connectSeconds);
    options.Set<CURLOPT_LOW_SPEED_LIMIT>(kStallBytesPerSecond);
    options.Set<CURLOPT_LOW_SPEED_TIME>(mTimeouts.stallSeconds);
    options.Set<CURLOPT_SSL_VERIFYPEER>(1L);
    // 2 checks the certificate names the host; 0 skips the name check but still verifies the
    // chain.
    options.Set<CURLOPT_SSL_VERIFYHOST>(request.checkHostName ? 2L : 0L);
    if (!mCaFile.empty()) {
        options.Set<CURLOPT_CAINFO>(mCaFile.c_str());
    }
    // The list is not copied, so it is kept alive in headers until easyPerform returns.
    options.Set<CURLOPT_HTTPHEADER>(headers.Get());
    if (request.method == "POST") {
        options.Set<CURLOPT_POST>(1L);
        // The size is given explicitly, so the body is sent whole even when it contains zero
        // bytes.
        options.Set<CURLOPT_POSTFIELDSIZE_LARGE>(static_cast<curl_off_t>(request.body.size()));
        // The body is used in place, so it must stay unchanged until the transfer ends.
        options.Set<CURLOPT_POSTFIELDS>(request.body.c_str());
    }
    options.Set<CURLOPT_WRITEFUNCTION>(OnBody);
    options.Set<CURLOPT_WRITEDATA>(&transfer);
    options.Set<CURLOPT_HEADERFUNCTION>(OnHeader);
    options.Set<CURLOPT_HEADERDATA>(&transfer);
    // Without this, libcurl does not call the progress function, and abort would go unnoticed.
    options.Set<CURLOPT_NOPROGRESS>(0L);
    options.Set<CURLOPT_XFERINFOFUNCTION>(OnProgress);
    options.Set<CURLOPT_XFERINFODATA>(&transfer);
    return Classify(curl->easyPerform(easy.get()), transfer);
}

}  // namespace http
