/*
 * Speaks to the online hiscore service for the game. Each request is built on TSimpleHttp and sent
 * either over HTTP or, when it opened, through the local server library; PollReply reads the reply
 * later. mRequestKind records the request in flight so PollReply knows how to read its reply, and
 * only the last one is tracked. Score and medal submissions are XML documents encrypted with
 * mCodec and sent as a single parameter. Their accepted replies mark rows and medals submitted in
 * mData, which holds local scores, medals and logins by player name.
 */
#include "online/qmhiscores.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/log/debuglog.h"
#include "foundation/files/file.h"
#include "foundation/settings/settings.h"
#include "foundation/xml/xmlescape.h"
#include "online/hiscoreconfig.h"
#include "platform/http/curltransport.h"

namespace {

// kNoRequest matches mRequestKind's starting value of -1, whose reply PollReply accepts unread.
enum TRequestKind { kNoRequest = -1, kSubmission = 0, kScores = 1, kCategories = 2 };

const char kProtocolVersion[] = "1.0";
const int kScoresAsked = 500;
// Passed to Send as option bit 1.
const int kNoCacheWrite = 1;
const char kServerFile[] = "::hiscoreserver.txt";
const int kServerLineSize = 512;

const char kConnectFailed[] = "Unable to connect to server. Please try again later.";
const char kModeNotValid[] = "Score request failed because game mode is not valid";
const char kNoCategories[] = "Score request failed because no category information has been received yet";
const char kMissingType[] = "Missing required parameter: type";
// Searched for in the text of a failed submission reply; finding it forgets the remembered login.
const char kBadLogin[] = "hiscore.error.invalidUsernameOrPassword";

// Null and empty both count as not given.
bool Given(const char* text) {
    return text && *text;
}

// Copies at most size - 1 bytes and a NUL; refuses a buffer without room.
bool CopyText(const TString& text, char* buffer, int size) {
    if (!buffer || size <= 0) {
        return false;
    }
    // With size 8 and a 20-character text, 7 characters are copied and the eighth byte is the
    // terminator; size 1 gives an empty string.
    const int count = std::min(text.Length(), size - 1);
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(count));
    buffer[count] = '\0';
    return true;
}

bool HasRoom(const char* buffer, int size) {
    return buffer && size > 0;
}

// Writes through an optional out-pointer; null means the caller does not want that value.
template <typename Value>
void Put(Value* out, Value value) {
    if (out) {
        *out = value;
    }
}

TString TrimLineEnd(const char* line) {
    int length = static_cast<int>(std::strlen(line));
    // Blanks, tabs and line-end characters are stripped from the end only; leading ones stay.
    while (length > 0 && std::strchr(" \t\r\n", line[length - 1])) {
        --length;
    }
    return TString(line, length);
}

// The element's text with extra lines placed before its closing tag.
TString WithLinesInside(TXmlNode& element, const char* name, const TString& lines) {
    TString text;
    element.WriteToString(text);
    if (lines.Length() == 0) {
        return text;
    }
    const TString closing = TString("</") + name + ">";
    int at = -1;
    // The search keeps the last match, so the lines go before the element's own closing tag even
    // if the same tag appears earlier in the text.
    for (int next = text.Find(closing); next >= 0; next = text.Find(closing, 0, next + 1)) {
        at = next;
    }
    if (at >= 0) {
        // Erase drops the closing tag and anything after it; the tag is put back after the lines.
        text.Erase(at);
    }
    return text + lines + closing;
}

}  // namespace

// Defaults to the libcurl transport and the library name given in hiscoreserverlib.h.
TQmHiscores::TQmHiscores() : TQmHiscores(std::make_shared<http::CurlTransport>(), kHiscoreServerLibrary) {}

// mData and mCodec are built from the key. This works because mEncryptionKey is declared before
// them, and members start in declaration order.
TQmHiscores::TQmHiscores(std::shared_ptr<http::Transport> transport, const TString& libraryName)
    : mEncryptionKey(GetSetting(kSettingEncryptionKey, "")),
      mHttp(std::move(transport)),
      mData(mEncryptionKey),
      mCodec(mEncryptionKey) {
    // An empty key is only logged; construction goes on.
    if (mEncryptionKey.Length() == 0) {
        DebugLog("ERROR: No encryption key set before TQmHiscores construction!");
    }
    mGameId = GetSetting(kSettingQmGameHandle, "");
    // The game handle setting wins; the game name is the fallback for mGameId.
    if (mGameId.Length() == 0) {
        mGameId = GetSetting(kSettingGameName, "");
    }
    mUserRow.valid = false;
    mData.Load();
    // A failed Open leaves IsOpen false, and every request then goes over HTTP.
    mServerLib.Open(libraryName, mGameId, mEncryptionKey);

    THiscoreConfig config;
    config.Load();
    mLanguage = config.language;
    // A fixed language makes SetSessionValue ignore later language changes.
    mLanguageFixed = config.languageFixed;
    mDefaultError = config.defaultError;
    ReadServerAddress();
}

// The first line of the file names the service; its line end is no part of it.
void TQmHiscores::ReadServerAddress() {
    TFile file;
    char line[kServerLineSize];
    // A missing file, an unreadable first line, or one that is blank after trimming keeps the
    // default address.
    if (!file.Open(kServerFile, kFileReadText) || !file.Gets(line, sizeof line)) {
        return;
    }
    const TString address = TrimLineEnd(line);
    if (address.Length() > 0) {
        mServerAddress = address;
    }
}

void TQmHiscores::SetSessionValue(int index, const TString& value) {
    switch (index) {
        case kLanguage:
            if (!mLanguageFixed) {
                mLanguage = value;
            }
            break;
        case kPlayerName:
            mPlayerName = value;
            // A new player drops the account name, so the next scores request does not ask for the
            // previous player's row.
            mAccountName = TString();
            break;
        case kGameMode:
            mGameMode = value;
            break;
        default:
            break;
    }
}

void TQmHiscores::BeginRequest(const char* action) {
    // Every request starts as a GET to the service address with no output file, carrying language
    // and protocol version first.
    mHttp.BeginRequest(mServerAddress.c_str(), nullptr, false);
    mHttp.AddParam("lang", mLanguage.c_str());
    mHttp.AddParam("ver", kProtocolVersion);
    if (action) {
        mHttp.AddParam("action", action);
    }
}

void TQmHiscores::RequestCategoryInformation() {
    BeginRequest("tables");
    mHttp.AddParam("game", mGameId.c_str());
    // The HTTP request is built even when the library takes over; only Send is skipped.
    if (mServerLib.IsOpen()) {
        mServerLib.RequestCategoryInformation(mGameId);
    } else {
        mHttp.Send(kNoCacheWrite);
    }
    mRequestKind = kCategories;
}

void TQmHiscores::RequestScores(int tableIndex) {
    // An index outside 0 to count-1 leaves out the table parameter, and the library then gets a
    // null table.
    const bool known = tableIndex >= 0 && tableIndex < GetCategoryCount();
    const char* table = known ? mCategories[static_cast<size_t>(tableIndex)].table.c_str() : nullptr;
    // mAccountName is set only by a submission with a password, so players who submitted
    // anonymously ask without a username.
    const char* account = mAccountName.Length() > 0 ? mAccountName.c_str() : nullptr;
    BeginRequest("get");
    mHttp.AddParam("game", mGameId.c_str());
    mHttp.AddParam("type", mGameMode.c_str());
    if (table) {
        mHttp.AddParam("table", table);
    }
    mHttp.AddParamInt("numScores", kScoresAsked);
    if (account) {
        mHttp.AddParam("username", account);
    }
    if (mServerLib.IsOpen()) {
        mServerLib.RequestScores(mGameId, mGameMode, table, account);
    } else {
        mHttp.Send(kNoCacheWrite);
    }
    mRequestKind = kScores;
}

// The document travels as base64 text of its Blowfish blocks.
void TQmHiscores::AddEncryptedDocument(const char* name, const TString& element) {
    const std::string document = kXmlDeclaration + std::string(element.c_str(), static_cast<size_t>(element.Length()));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(document.data());
    const int length = static_cast<int>(document.size());
    // The first Encrypt call, with no output buffer, gives the size of the encoded text; the
    // second writes it into a string of that size.
    std::string text(static_cast<size_t>(mCodec.Encrypt(bytes, length, nullptr, 0, true)), '\0');
    mCodec.Encrypt(bytes, length, reinterpret_cast<uint8_t*>(text.data()), static_cast<int>(text.size()), true);
    mHttp.AddParam(name, text.c_str());
}

bool TQmHiscores::SubmitScore(const char* accountName, const char* password, bool remember) {
    // Cleared first so that a refused or medal-only submission does not leave an earlier flag
    // standing.
    mMedalsPending = false;
    THiscoreTable& table = CurrentTable();
    // Only the player's first row in the mode's table is considered; when that row is already
    // submitted, later unsubmitted rows are not sent here.
    auto own = std::find_if(table.rows.begin(), table.rows.end(),
                            [&](const THiscoreRow& row) { return row.name == mPlayerName; });
    // With no unsubmitted score, the medals alone are sent, and mMedalsPending takes SubmitMedals'
    // result.
    if (own == table.rows.end() || own->submitted) {
        const TString medalLines = UnsubmittedMedalLines();
        if (medalLines.Length() == 0) {
            return false;
        }
        mMedalsPending = SubmitMedals(medalLines, accountName, password, remember);
        return mMedalsPending;
    }
    const THiscoreRow& row = *own;
    TXmlNode score("score");
    score.SetAttribute("guid", row.guid);
    if (accountName) {
        score.SetAttribute("name", accountName);
    }
    // Only with a password does the account name become mAccountName for later scores requests;
    // otherwise it is cleared.
    if (Given(password)) {
        score.SetAttribute("password", password);
        mAccountName = accountName;
    } else {
        mAccountName = TString();
    }
    score.SetAttribute("type", mGameMode);
    if (mGameId.Length() > 0) {
        score.SetAttribute("game", mGameId);
    }
    score.SetAttributeInt("score", row.score);
    if (row.gameData.Length() > 0) {
        score.SetAttribute("data", row.gameData);
    }
    if (row.version.Length() > 0) {
        score.SetAttribute("ver", row.version);
    }

    // action is added after game rather than by BeginRequest, so the order is lang, ver, game,
    // action, score.
    BeginRequest(nullptr);
    mHttp.AddParam("game", mGameId.c_str());
    mHttp.AddParam("action", "submit");
    // row.serverData goes inside the score element and is what the library receives as the medals.
    AddEncryptedDocument("score", WithLinesInside(score, "score", row.serverData));
    if (mServerLib.IsOpen()) {
        mServerLib.SubmitScore(mGameId, mGameMode, accountName, password, row.guid, row.version, row.gameData,
                               row.score, mEncryptionKey, row.serverData);
    } else {
        mHttp.Send(kNoCacheWrite);
    }
    mRequestKind = kSubmission;
    // Set so that the accepted reply marks all of the player's stored medals submitted.
    mMedalsPending = true;
    // The login is remembered or forgotten, and mData saved, when the request is sent, before any
    // reply arrives.
    RememberLogin(remember, accountName, password);
    return true;
}

// One line per medal of the player not yet submitted: its name, the mode it
// was earned in as "per", and its type when it has one.
TString TQmHiscores::UnsubmittedMedalLines() const {
    TString lines;
    auto medals = mData.Medals().find(mPlayerName);
    if (medals == mData.Medals().end()) {
        return lines;
    }
    for (const THiscoreMedal& medal : medals->second) {
        if (medal.submitted) {
            continue;
        }
        // For name "Gold", mode "easy" and type "x" this gives <medal name="Gold" per="easy"
        // type="x"/> and a CRLF.
        lines += TString::Format("<medal name=\"%s\" per=\"%s\"", XmlEscape(medal.medalName).c_str(),
                                 XmlEscape(medal.mode).c_str());
        if (medal.type.Length() > 0) {
            lines += TString::Format(" type=\"%s\"", XmlEscape(medal.type).c_str());
        }
        lines += "/>\r\n";
    }
    return lines;
}

bool TQmHiscores::SubmitMedals(const TString& medalLines, const char* accountName, const char* password,
                               bool remember) {
    // Called on its own, the flag stays false, so its accepted reply marks no medals; SubmitScore
    // sets the flag from the return value.
    mMedalsPending = false;
    TXmlNode medals("medals");
    medals.SetAttribute("name", accountName);
    medals.SetAttribute("password", password);
    if (mGameId.Length() > 0) {
        medals.SetAttribute("game", mGameId);
    }
    BeginRequest(nullptr);
    mHttp.AddParam("game", mGameId.c_str());
    mHttp.AddParam("action", "medals");
    AddEncryptedDocument("medals", WithLinesInside(medals, "medals", medalLines));
    if (mServerLib.IsOpen()) {
        mServerLib.SubmitMedals(mGameId, mGameMode, accountName, password, medalLines, mEncryptionKey);
    } else {
        mHttp.Send(kNoCacheWrite);
    }
    // Medal replies are read as submissions; ReadSubmissionReply tells them apart by their
    // "medals" element.
    mRequestKind = kSubmission;
    RememberLogin(remember, accountName, password);
    return true;
}

void TQmHiscores::RememberLogin(bool remember, const char* accountName, const char* password) {
    if (remember) {
        // Keyed by player name, so a player has at most one remembered login, and a repeat
        // overwrites it.
        mData.Logins()[mPlayerName] = {mPlayerName, accountName, password};
    } else {
        mData.Logins().erase(mPlayerName);
    }
    // Saved either way, so forgetting a login is also written out.
    mData.Save();
}

int TQmHiscores::RequestStatus() {
    return mServerLib.IsOpen() ? mServerLib.GetStatus() : mHttp.GetStatus();
}

int TQmHiscores::PollReply(char* errorBuffer, int bufferSize, bool* ranked) {
    const int status = RequestStatus();
    // Any status other than 0 and 1, such as 3 for an output file error, fails without reading a
    // reply.
    if (status == 0) {
        return kRequestRunning;
    }
    // A library that reports a reply but hands over none failed as well.
    const char* contents = status == 1 ? (mServerLib.IsOpen() ? mServerLib.GetContents() : mHttp.GetData()) : nullptr;
    if (!contents) {
        // Cleared so that Fail falls back to the configured or built-in message.
        mErrorText = TString();
        return Fail(errorBuffer, bufferSize);
    }
    // Copied before parsing, since GetData's text lasts only until the request is released and the
    // error checks below search mReplyText.
    mReplyText = contents;
    const THiscoreReply reply(mReplyText.c_str());
    switch (mRequestKind) {
        case kScores:
            return ReadScoresReply(reply, errorBuffer, bufferSize);
        case kCategories:
            // Check is handed mErrorText, so any text it leaves there is what Fail shows.
            if (reply.Check(mErrorText) && reply.ReadCategories(mCategories)) {
                return kReplyAccepted;
            }
            return Fail(errorBuffer, bufferSize);
        case kSubmission:
            return ReadSubmissionReply(reply, errorBuffer, bufferSize, ranked);
        default:
            return kReplyAccepted;
    }
}

int TQmHiscores::ReadScoresReply(const THiscoreReply& reply, char* errorBuffer, int bufferSize) {
    if (reply.Check(mErrorText) && reply.ReadScores(mScores, mUserRow)) {
        return kReplyAccepted;
    }
    // Known failures get plainer texts: a missing type means the mode was not valid; otherwise an
    // empty category list is named as the cause.
    if (mReplyText.Find(kMissingType) >= 0) {
        mErrorText = kModeNotValid;
    } else if (mCategories.empty()) {
        mErrorText = kNoCategories;
    }
    return Fail(errorBuffer, bufferSize);
}

int TQmHiscores::ReadSubmissionReply(const THiscoreReply& reply, char* errorBuffer, int bufferSize, bool* ranked) {
    if (!reply.Check(mErrorText)) {
        // A login error forgets the remembered login at once, so it is not offered again.
        if (mReplyText.Find(kBadLogin) >= 0) {
            mData.Logins().erase(mPlayerName);
            mData.Save();
        }
        return Fail(errorBuffer, bufferSize);
    }
    bool scoreRanked = false;
    // A reply holding "medals" answers a medal submission, so no score row is marked. Otherwise
    // every row of the player in the mode's table is marked, not just the one sent.
    if (!reply.Holds("medals")) {
        for (THiscoreRow& row : CurrentTable().rows) {
            if (row.name == mPlayerName) {
                row.submitted = true;
            }
        }
        scoreRanked = reply.Holds("score");
    }
    // Only with the flag set are all of the player's stored medals marked submitted.
    if (mMedalsPending) {
        auto medals = mData.Medals().find(mPlayerName);
        if (medals != mData.Medals().end()) {
            for (THiscoreMedal& medal : medals->second) {
                medal.submitted = true;
            }
        }
        mMedalsPending = false;
    }
    mData.Save();
    // ranked stays false for a medal reply.
    Put(ranked, scoreRanked);
    return kReplyAccepted;
}

// The error text, else the configured text, else the client's own.
int TQmHiscores::Fail(char* errorBuffer, int bufferSize) {
    if (mErrorText.Length() > 0) {
        CopyText(mErrorText, errorBuffer, bufferSize);
    } else {
        CopyText(mDefaultError.Length() > 0 ? mDefaultError : TString(kConnectFailed), errorBuffer, bufferSize);
    }
    // A null buffer or a size of zero gets no text, but failure is still reported.
    return kRequestFailed;
}

THiscoreTable& TQmHiscores::CurrentTable() {
    // operator[] creates an empty table for a new mode, so CurrentTable can add to mData; the
    // const lookups below never do.
    THiscoreTable& table = mData.Tables()[mGameMode];
    table.mode = mGameMode;
    return table;
}

const THiscoreTable* TQmHiscores::FindCurrentTable() const {
    const auto& tables = mData.Tables();
    auto found = tables.find(mGameMode);
    return found == tables.end() ? nullptr : &found->second;
}

// Local rows come from the mode's saved table, the others from the last scores reply.
const THiscoreRow* TQmHiscores::ScoreRow(bool local, int index) const {
    if (index < 0) {
        return nullptr;
    }
    const size_t at = static_cast<size_t>(index);
    if (!local) {
        return at < mScores.size() ? &mScores[at] : nullptr;
    }
    const THiscoreTable* table = FindCurrentTable();
    return table && at < table->rows.size() ? &table->rows[at] : nullptr;
}

const THiscoreRow* TQmHiscores::FirstUnsubmittedRow() const {
    const THiscoreTable* table = FindCurrentTable();
    if (!table) {
        return nullptr;
    }
    for (const THiscoreRow& row : table->rows) {
        if (row.name == mPlayerName && !row.submitted) {
            return &row;
        }
    }
    return nullptr;
}

bool TQmHiscores::GetCategoryName(int index, char* buffer, int bufferSize) const {
    if (index < 0 || index >= GetCategoryCount()) {
        return false;
    }
    return CopyText(mCategories[static_cast<size_t>(index)].name, buffer, bufferSize);
}

int TQmHiscores::GetScoreCount(bool local) const {
    if (!local) {
        return static_cast<int>(mScores.size());
    }
    const THiscoreTable* table = FindCurrentTable();
    return table ? static_cast<int>(table->rows.size()) : 0;
}

bool TQmHiscores::GetScoreEntry(bool local, int index, int* rank, char* name, int nameSize, bool* submitted,
                                int* score, char* data, int dataSize) const {
    const THiscoreRow* row = ScoreRow(local, index);
    // The name and data buffers are required; rank, submitted and score may be null.
    if (!row || !HasRoom(name, nameSize) || !HasRoom(data, dataSize)) {
        return false;
    }
    Put(rank, row->rank);
    CopyText(row->name, name, nameSize);
    Put(submitted, row->submitted);
    Put(score, row->score);
    CopyText(row->gameData, data, dataSize);
    return true;
}

bool TQmHiscores::GetUserEntry(int source, int* score, int* rank, char* data, int dataSize) const {
    // Any source other than 0 reads the user row of the last scores reply, and only when that row
    // is valid.
    const THiscoreRow* row = source == 0 ? FirstUnsubmittedRow() : (mUserRow.valid ? &mUserRow : nullptr);
    if (!row || !HasRoom(data, dataSize)) {
        return false;
    }
    Put(score, row->score);
    Put(rank, row->rank);
    CopyText(row->gameData, data, dataSize);
    return true;
}

bool TQmHiscores::AddLocalScore(int score, bool replaceLower, const TString& gameData, const TString& medals) {
    // Stored under the current mode and player name.
    return mData.AddLocalScore(mGameMode, mPlayerName, score, replaceLower, gameData, medals);
}

bool TQmHiscores::GetSavedLogin(TString* accountName, TString* password) const {
    const auto& logins = mData.Logins();
    auto found = logins.find(mPlayerName);
    if (found == logins.end()) {
        return false;
    }
    // Either out-pointer may be null.
    Put(accountName, found->second.account);
    Put(password, found->second.password);
    return true;
}
