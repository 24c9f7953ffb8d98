// Player data that survives between runs: a global key/value table and one
// table per user, kept encrypted in "user:prefs.dat". Tables are partitioned
// by installation key, so installations sharing a data folder keep apart.
// The file ends in a check of every byte before it, so that a changed byte
// is told as damage rather than read as another pair, and is marked at its
// start as one that does, so that a file cut at a block's end is told too;
// files written before it carried either load as they did.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/crypto/cryptcodec.h"
#include "foundation/text/tstring.h"
#include "foundation/files/userfile.h"

class TXmlNode;

class TPrefs {
public:
    // User numbers: -1 is the global table, 0 and up the users.
    static const int kGlobal = -1;

    // userKey: a key that every user's table holds once written (empty for
    // none); a file with a user without it lost pairs, and loads as damaged.
    explicit TPrefs(bool saveEnabled, const TString& userKey = TString());
    ~TPrefs();
    TPrefs(const TPrefs&) = delete;
    TPrefs& operator=(const TPrefs&) = delete;

    // The value up to its first zero byte, or fallback when absent.
    TString GetString(int user, const TString& key, const TString& fallback) const;
    int GetInt(int user, const TString& key, int fallback) const;
    // -1 when the user or the key has no value; the value's length when no
    // buffer is given or it is too small; else copies the value and returns 0.
    int GetData(int user, const TString& key, void* buffer, int size) const;

    // Setters grow the table set to reach the user and save when saveNow is
    // set and something changed since the last save. They refuse (false, with a log line) users outside -1..1023, keys
    // longer than 65534 bytes and values too large for one file block.
    bool SetString(int user, const TString& key, const TString& value, bool saveNow);
    bool SetData(int user, const TString& key, const void* bytes, int length, bool saveNow);
    bool SetInt(int user, const TString& key, int value, bool saveNow);

    int GetNumUsers() const;
    // Later users move down by one. Does not save.
    void RemoveUser(int user);

    // Whether pairs of the user's table could not be read as the file
    // loaded (never for a file that loaded whole or from its backup).
    bool LostPairs(int user) const;
    // Whether the user's pair of that key may be one of them: it is absent,
    // and its place in the table, whose pairs are stored in key order, lies
    // where pairs could not be read.
    bool WasLost(int user, const TString& key) const;

    // Rewrites the file when saving is enabled; false (logged) when writing
    // failed, in which case the old file is kept.
    bool Save();
    // How the file loaded: whole, from its backup after damage, in part or
    // not at all.
    TUserFileLoad GetLoadResult() const { return mFile.GetLoadResult(); }
    // Where a file that loaded with damage was set aside in this run (by the
    // first save); empty when none was.
    const TString& GetDamagedCopyPath() const { return mFile.GetDamagedCopyPath(); }

private:
    using TTable = std::map<TString, std::vector<uint8_t>>;
    using TTableSet = std::vector<TTable>;
    // Where a table's pairs could not be read: between two keys that were
    // (an empty one stands for the table's start or end).
    struct TLostSpan {
        TString after;
        TString before;
    };
    using TLostSpans = std::vector<TLostSpan>;

    class TBlockReader;
    class TBlockLoad;

    void Init();
    // kPart when a block was damaged or the data ended inside one, but
    // pairs were read.
    TUserFileRead LoadBlocks(const std::string& contents, bool keyFromFile);
    TUserFileRead LoadLegacy(const std::string& contents, bool keyFromFile);
    // Whether every user of the partition in use holds the user key; a
    // table without it lost pairs after its last key.
    bool UsersWhole();
    void KeepLostSpans();
    void ReadLegacyDocument(TXmlNode& document);
    void UsePartition(const TString& key);
    static bool Storable(const char* caller, int user, const TString& key, int64_t length);
    const TTable* FindTable(int user) const;
    std::vector<uint8_t> Encrypt(const std::vector<uint8_t>& plain);
    static void AppendBlock(std::string& out, const char* tag, const std::vector<uint8_t>& payload);
    void AppendKeyBlock(std::string& out, const char* tag, const TString& key);

    TCryptCodec mCodec;
    std::map<TString, TTableSet> mPartitions;
    // By partition and table as the file loads; then by table of the
    // partition in use.
    std::map<std::pair<const TTableSet*, size_t>, TLostSpans> mLoadLost;
    std::vector<TLostSpans> mLost;
    TTableSet* mCurrent = nullptr;
    TString mEncryptionKey;
    TUserFile mFile;
    TString mInstallKey;
    const TString mUserKey;
    bool mSaveEnabled;
    // Memory holds what the file does not: a change since the last save, or
    // a file that did not load whole.
    bool mUnsaved = true;
};
