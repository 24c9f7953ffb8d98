/*
 * Carries out one HTTP request on a worker thread and records how it ended in the request's shared
 * state. Run hands the state to Perform, which opens a ReplyWriter and builds the transport
 * request from the state's address, method, options and body. The reply streams through the writer
 * as it arrives. The transport also gets the state's released flag, so a release can end the
 * transfer early, and such a request leaves status untouched. status is stored before finished.
 */
#include "online/httprequeststate.h"

#include <cstdio>

#include "foundation/log/debuglog.h"
#include "platform/http/transport.h"

namespace {

const char kPragmaNoCache[] = "Pragma: no-cache";
const char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";

// A prefix test on the first six bytes, so only a lower-case "https:" at the very start counts as
// secure.
bool IsHttps(const std::string& address) {
    return address.compare(0, 6, "https:") == 0;
}

http::Request BuildRequest(const HttpRequestState& state) {
    http::Request request;
    request.url = state.address;
    request.method = state.post ? "POST" : "GET";
    request.checkHostName = (state.options & HttpRequestState::kOptionIgnoreHostName) == 0;
    // No-cache is asked for on secure and on posted requests; a plain GET over http goes without
    // it.
    if (IsHttps(state.address) || state.post) {
        request.headers.push_back(kPragmaNoCache);
    }
    // Only a POST carries a body, sent form-encoded; for a GET the parameters are already part of
    // the address.
    if (state.post) {
        request.headers.push_back(kFormContentType);
        request.body = state.body;
    }
    return request;
}

// Which of the three connection paths the request takes, as its log line names it.
const char* ConnectionKind(const HttpRequestState& state) {
    // HTTPS is checked first, so a secure POST is logged as HTTPS.
    if (IsHttps(state.address)) {
        return "HTTPS";
    }
    return state.post ? "POST" : "InternetOpenUrl";
}

// Where the reply goes: the output file, or the state's reply text up to its cap.
class ReplyWriter {
public:
    explicit ReplyWriter(HttpRequestState& state) : mState(state) {}
    ~ReplyWriter() { Close(); }
    ReplyWriter(const ReplyWriter&) = delete;
    ReplyWriter& operator=(const ReplyWriter&) = delete;

    // With no output path the reply is kept in memory and there is nothing to open; a file that
    // cannot be opened fails the request before any transfer starts.
    bool Open() {
        if (mState.outputPath.empty()) {
            return true;
        }
        mFile = std::fopen(mState.outputPath.c_str(), "wb");
        if (!mFile) {
            DebugLog("ERROR: TSimpleHttp: cannot open %s for the reply", mState.outputPath.c_str());
        }
        return mFile != nullptr;
    }

    // Returning false tells the transport to stop. In memory the test subtracts the kept size from
    // the cap instead of adding the chunk to it, so it cannot overflow: with 10 bytes of room
    // left, an 11-byte chunk is refused whole.
    bool Put(const char* data, size_t size) {
        if (mFile) {
            mFailed = std::fwrite(data, 1, size, mFile) != size;
        } else {
            mFailed = size > HttpRequestState::kMaxReplyBytes - mState.reply.size();
            if (!mFailed) {
                mState.reply.append(data, size);
            }
        }
        return !mFailed;
    }

    // False when the file could not be written whole.
    bool Close() {
        // fclose can report a failed flush of buffered data, so its result counts toward success;
        // mFile is cleared so the destructor's second Close does nothing.
        if (mFile && std::fclose(mFile) != 0) {
            mFailed = true;
        }
        mFile = nullptr;
        return !mFailed;
    }

    // The message follows where the reply was going: a refused chunk means a write error for a
    // file, but the size cap in memory.
    void LogFailure() const {
        if (!mState.outputPath.empty()) {
            DebugLog("ERROR: TSimpleHttp: cannot write the reply to %s", mState.outputPath.c_str());
        } else {
            DebugLog("ERROR: TSimpleHttp: reply larger than %zu bytes dropped", HttpRequestState::kMaxReplyBytes);
        }
    }

private:
    HttpRequestState& mState;
    std::FILE* mFile = nullptr;
    bool mFailed = false;
};

// The status the request ends with; kRunning when it was released first.
int Perform(HttpRequestState& state, http::Transport& transport) {
    ReplyWriter writer(state);
    if (!writer.Open()) {
        return HttpRequestState::kFileError;
    }
    auto sink = [&writer](const char* data, size_t size) { return writer.Put(data, size); };
    const http::Result result = transport.Perform(BuildRequest(state), sink, state.released);
    // Closed before the outcome is read, so a failed final flush can still turn a complete
    // transfer into a failure.
    const bool written = writer.Close();
    switch (result.outcome) {
    case http::Outcome::kComplete:
        if (written) {
            return HttpRequestState::kComplete;
        }
        writer.LogFailure();
        break;
    case http::Outcome::kAborted:
        // A released request returns before the cleanup below, and Run then leaves status as it
        // was.
        return HttpRequestState::kRunning;
    case http::Outcome::kConnectFailed:
        DebugLog("Error creating connection (%s) %d", ConnectionKind(state), result.code);
        break;
    case http::Outcome::kSinkRefused:
        writer.LogFailure();
        break;
    case http::Outcome::kTransferFailed:
        DebugLog("ERROR: TSimpleHttp: reply of %s broke off (%d)", state.address.c_str(), result.code);
        break;
    }
    // A failed request keeps no data.
    state.reply.clear();
    // shrink_to_fit also gives back the memory, which can approach kMaxReplyBytes.
    state.reply.shrink_to_fit();
    return HttpRequestState::kFailed;
}

}  // namespace

void HttpRequestState::Run(http::Transport& transport) {
    const int result = Perform(*this, transport);
    // kRunning marks a release, so status is not overwritten; finished is set in every case and
    // last, so the registry can then join the thread without waiting.
    if (result != kRunning) {
        status.store(result);
    }
    finished.store(true);
}
