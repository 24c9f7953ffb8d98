#include "foundation/settings/prefs.h"

#include <cstdlib>
#include <cstring>

#include "foundation/crypto/crc32.h"
#include "foundation/files/byteorder.h"
#include "foundation/log/debuglog.h"
#include "foundation/files/readfile.h"
#include "foundation/settings/settings.h"
#include "foundation/xml/xmlnode.h"

namespace {

const char kPrefsFile[] = "user:prefs.dat";
const char kInstallFile[] = "install.txt";
const char kUnknownInstall[] = "unknown";

// File blocks: a 4-byte tag, a 4-byte little-endian length, the payload.
const size_t kBlockHeader = 8;
const uint32_t kMaxBlock = 4194304;
// Largest plaintext whose encrypted form (1 to 8 bytes of padding) fits a block.
const int64_t kMaxPlain = kMaxBlock - 1;
const size_t kMaxTableIndex = 1024;
const int kMaxUser = static_cast<int>(kMaxTableIndex) - 1;
const int kMaxKeyLength = 65534;
// The cipher's blocks: an encrypted payload is a whole number of them.
const size_t kCipherBlock = 8;
// The file's last block holds the CRC-32 of every byte before it, plain.
// Files written before it have none; readers that stop at a block they do
// not know have read every pair by then.
const char kCheckTag[] = "CSUM";
const uint32_t kCheckSize = 4;
const size_t kCheckBlock = kBlockHeader + kCheckSize;
// The first block, the installation key, is tagged so in a file that must
// end in its check: cut at a block's end, such a file is damage, not a file
// written before the check. Files without the mark begin with "IKEY", and
// readers know the key block by its first letter alone.
const char kMarkedKeyTag[] = "ICRC";
const char kKeyTag[] = "IKEY";

void AppendU16LE(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Bytes up to the first zero, never past their end.
TString TextOf(const uint8_t* bytes, size_t size) {
    if (size == 0) {
        return TString();
    }
    const void* zero = std::memchr(bytes, 0, size);
    size_t length = zero ? static_cast<const uint8_t*>(zero) - bytes : size;
    return TString(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
}

TString TextOf(const std::vector<uint8_t>& bytes) {
    return TextOf(bytes.data(), bytes.size());
}

// Text with its terminating zero, as stored in the tables and key blocks.
std::vector<uint8_t> BytesWithZero(const TString& text) {
    const char* begin = text.c_str();
    return std::vector<uint8_t>(begin, begin + text.Length() + 1);
}

// Each signed byte, sign-extended, XORed in at a shift of (i mod 4) bytes.
uint32_t LegacyChecksum(const TString& text) {
    uint32_t sum = 0;
    const char* bytes = text.c_str();
    const int length = text.Length();
    for (int i = 0; i < length; ++i) {
        int32_t byte = static_cast<signed char>(bytes[i]);
        sum ^= static_cast<uint32_t>(byte) << ((i % 4) * 8);
    }
    return sum;
}

// What the file's check block says of the bytes before it.
enum class TFileCheck {
    kNone,     // no check block: written before files carried one, or the block itself is damaged
    kMissing,  // no check block where the file's mark asks for one: the file was cut short
    kSound,
    kFailed,
};

bool IsMarked(const std::string& contents) {
    return contents.compare(0, 4, kMarkedKeyTag) == 0;
}

// When the file ends in a check block, body becomes the length of what it
// checks. A check block whose own tag or length is damaged is not one: the
// block reader then finds a last block that no sound file ends in.
TFileCheck CheckFile(const std::string& contents, size_t& body) {
    body = contents.size();
    const TFileCheck none = IsMarked(contents) ? TFileCheck::kMissing : TFileCheck::kNone;
    if (contents.size() < kCheckBlock) {
        return none;
    }
    const size_t start = contents.size() - kCheckBlock;
    const uint8_t* block = reinterpret_cast<const uint8_t*>(contents.data()) + start;
    if (std::memcmp(block, kCheckTag, 4) != 0 || ReadU32LE(block + 4) != kCheckSize) {
        return none;
    }
    body = start;
    return ReadU32LE(block + kBlockHeader) == Crc32(contents.data(), start) ? TFileCheck::kSound : TFileCheck::kFailed;
}

enum class TBlockState {
    kEnd,      // no bytes left
    kBroken,   // a header or length that cannot be followed to the next block
    kDamaged,  // a payload that does not decrypt; the next block can still be read
    kGood,
};

}  // namespace

// Walks the blocks of a prefs file up to its end (where its check block
// begins), decrypting every payload but that of "USER".
class TPrefs::TBlockReader {
public:
    TBlockReader(const std::string& contents, size_t end, TCryptCodec& codec)
        : mContents(contents), mEnd(end), mCodec(codec) {}

    TBlockState Next(char& kind, std::vector<uint8_t>& payload) {
        size_t left = mEnd - mAt;
        if (left == 0) {
            return TBlockState::kEnd;
        }
        if (left < kBlockHeader) {
            return TBlockState::kBroken;
        }
        mBlockStart = mAt;
        const uint8_t* block = reinterpret_cast<const uint8_t*>(mContents.data()) + mAt;
        uint32_t length = ReadU32LE(block + 4);
        if (length == 0 || length > kMaxBlock || left - kBlockHeader < length) {
            return TBlockState::kBroken;
        }
        kind = static_cast<char>(block[0]);
        payload.assign(block + kBlockHeader, block + kBlockHeader + length);
        mAt += kBlockHeader + length;
        return kind == 'U' || Decrypt(payload) ? TBlockState::kGood : TBlockState::kDamaged;
    }

    // Where the block last read began.
    size_t BlockStart() const { return mBlockStart; }

private:
    // The cipher never writes a part block: one is damage, whatever it would decrypt to.
    bool Decrypt(std::vector<uint8_t>& bytes) {
        if (bytes.size() % kCipherBlock != 0) {
            return false;
        }
        std::vector<uint8_t> plain(bytes.size());
        int size = static_cast<int>(bytes.size());
        if (mCodec.Decrypt(bytes.data(), size, plain.data(), size, false) != 0) {
            return false;
        }
        plain.resize(mCodec.GetLastLength());
        bytes.swap(plain);
        return !bytes.empty();
    }

    const std::string& mContents;
    const size_t mEnd;
    TCryptCodec& mCodec;
    size_t mAt = 0;
    size_t mBlockStart = 0;
};

TPrefs::TPrefs(bool saveEnabled, const TString& userKey)
    : mCodec(GetSetting(kSettingEncryptionKey, "")),
      mEncryptionKey(GetSetting(kSettingEncryptionKey, "")),
      mFile(kPrefsFile, "TPrefs::Save"),
      mInstallKey(GetSetting(kSettingInstallKey, "").Lowered()),
      mUserKey(userKey),
      mSaveEnabled(saveEnabled) {
    if (mEncryptionKey.Length() == 0) {
        DebugLog("ERROR: No encryption key set before TPrefs construction!");
    }
    if (mInstallKey.Length() == 0) {
        mInstallKey = kUnknownInstall;
    }
    Init();
}

TPrefs::~TPrefs() {
    Save();
}

void TPrefs::UsePartition(const TString& key) {
    mCurrent = &mPartitions[key];
}

void TPrefs::Init() {
    std::string installText;
    bool keyFromFile = false;
    if (ReadWholeFile(kInstallFile, installText)) {
        TString text(installText.c_str());
        if (installText.empty()) {
            keyFromFile = true;
        } else if (text.Length() >= kMaxPlain) {
            DebugLog("ERROR: TPrefs: %s is too long to be an installation key", kInstallFile);
        } else if (text.Length() > 0) {
            mInstallKey = text.Lowered();
        }
    }
    const TString installKey = mInstallKey;
    bool legacy = false;
    mFile.Load([&](const std::string& contents) {
        mPartitions.clear();
        mLoadLost.clear();
        mInstallKey = installKey;
        legacy = contents.size() >= 2 && contents[0] == '<' && contents[1] == '>';
        const TUserFileRead read = legacy ? LoadLegacy(contents, keyFromFile) : LoadBlocks(contents, keyFromFile);
        return read == TUserFileRead::kWhole && !UsersWhole() ? TUserFileRead::kPart : read;
    });
    UsePartition(mInstallKey);
    KeepLostSpans();
    // Only a file that loaded whole in this format holds what memory holds.
    mUnsaved = legacy || mFile.GetLoadResult() != TUserFileLoad::kWhole;
    if (legacy) {
        Save();
    }
}

// A file cut at a block's end, or written before it carried its mark, loses
// its last pairs without a sign; a user's table that lacks the key every
// user's holds shows the loss.
bool TPrefs::UsersWhole() {
    const auto partition = mPartitions.find(mInstallKey);
    if (mUserKey.Length() == 0 || partition == mPartitions.end()) {
        return true;
    }
    const TTableSet& set = partition->second;
    bool whole = true;
    for (size_t index = 1; index < set.size(); ++index) {
        if (set[index].count(mUserKey) == 0) {
            DebugLog("ERROR: TPrefs: user %zu of %s has no \"%s\"; pairs were lost", index - 1,
                     mFile.GetName().c_str(), mUserKey.c_str());
            const TString last = set[index].empty() ? TString() : set[index].rbegin()->first;
            mLoadLost[{&set, index}].push_back({last, TString()});
            whole = false;
        }
    }
    return whole;
}

// What the partition in use lost, by table, follows its tables from here on.
void TPrefs::KeepLostSpans() {
    mLost.assign(mCurrent->size(), TLostSpans());
    for (auto& [owner, spans] : mLoadLost) {
        if (owner.first == mCurrent && owner.second < mLost.size()) {
            mLost[owner.second] = std::move(spans);
        }
    }
    mLoadLost.clear();
}

// Files the pairs of a block file into the partitions, one block at a time.
// Where a block is damaged but its length is sound, only that block is
// lost: pairs that may belong to a lost "USER" or "IKEY" block are skipped
// up to the next sound one, rather than filed under another user.
class TPrefs::TBlockLoad {
public:
    TBlockLoad(TPrefs& prefs, const TBlockReader& reader, const std::string& contents, TTableSet* set)
        : mPrefs(prefs), mReader(reader), mContents(contents), mSet(set) {}

    void File(char kind, const std::vector<uint8_t>& payload) {
        if (kind == 'I') {
            mSet = &mPrefs.mPartitions[TextOf(payload).Lowered()];
            EnterTable();
        } else if (kind == 'U') {
            StartTable(payload);
        } else if (kind == 'K') {
            AddPair(payload);
        } else {
            // The table's later pairs are skipped with it.
            LoseInTable();
            Skip("unknown block");
            mTableKnown = false;
        }
    }

    void Recover(char kind) {
        if (kind == 'K') {
            LoseInTable();
        }
        Skip("it does not decrypt");
        if (kind == 'I') {
            mSet = nullptr;
        }
        mTableKnown = mTableKnown && kind == 'K';
    }

    void LoseTheRest() {
        LoseInTable();
        DebugLog("ERROR: TPrefs: %s is cut short or has a bad block length; the rest is lost", FileName());
        ++mSkipped;
    }

    // A file cut at a block's end: the last table may have gone on.
    void LoseTheEnd() { LoseInTable(); }

    TUserFileRead Result() const {
        return mSkipped == 0 ? TUserFileRead::kWhole : mPairs > 0 ? TUserFileRead::kPart : TUserFileRead::kNothing;
    }

private:
    void StartTable(const std::vector<uint8_t>& payload) {
        EnterTable();
        // The index is all a sound block holds.
        mTableKnown = payload.size() == 2 && ReadU16LE(payload.data()) <= kMaxTableIndex;
        if (!mTableKnown) {
            Skip("bad user index");
            return;
        }
        mTable = ReadU16LE(payload.data());
        if (mSet && mSet->size() <= mTable) {
            mSet->resize(mTable + 1);
        }
    }

    void AddPair(const std::vector<uint8_t>& payload) {
        const size_t keySize = payload.size() >= 2 ? ReadU16LE(payload.data()) : 0;
        if (payload.size() < keySize + 2 || !mSet || !mTableKnown || mTable >= mSet->size()) {
            LoseInTable();
            Skip("no table for the pair, or the pair is cut short");
            return;
        }
        TString key = TextOf(payload.data() + 2, keySize);
        (*mSet)[mTable][key].assign(payload.begin() + 2 + keySize, payload.end());
        ++mPairs;
        if (mOpenSpan) {
            mOpenSpan->before = key;
            mOpenSpan = nullptr;
        }
        mLastKey = key;
    }

    void EnterTable() {
        mOpenSpan = nullptr;
        mLastKey = TString();
    }

    // Pairs of the table being read are lost from the last one read, up to
    // the next one read or the table's end. A span already open goes on.
    void LoseInTable() {
        if (!mSet || !mTableKnown || mOpenSpan) {
            return;
        }
        TLostSpans& spans = mPrefs.mLoadLost[{mSet, mTable}];
        spans.push_back({mLastKey, TString()});
        mOpenSpan = &spans.back();
    }

    void Skip(const char* why) {
        const size_t start = mReader.BlockStart();
        DebugLog("ERROR: TPrefs: skipped block \"%.4s\" at offset %zu of %s: %s", mContents.data() + start, start,
                 FileName(), why);
        ++mSkipped;
    }

    const char* FileName() const { return mPrefs.mFile.GetName().c_str(); }

    TPrefs& mPrefs;
    const TBlockReader& mReader;
    const std::string& mContents;
    TTableSet* mSet;
    size_t mTable = 0;
    bool mTableKnown = true;
    TString mLastKey;
    TLostSpan* mOpenSpan = nullptr;
    int mSkipped = 0;
    int mPairs = 0;
};

// A file that fails its check is read as well as it can be, for when no
// sound backup is left, but never counts as whole.
TUserFileRead TPrefs::LoadBlocks(const std::string& contents, bool keyFromFile) {
    size_t body = 0;
    const TFileCheck check = CheckFile(contents, body);
    if (check == TFileCheck::kFailed) {
        DebugLog("ERROR: TPrefs: %s does not match its check; a changed byte may read as another pair",
                 mFile.GetName().c_str());
    } else if (check == TFileCheck::kMissing) {
        DebugLog("ERROR: TPrefs: %s ends without its check; it was cut short", mFile.GetName().c_str());
    }
    TBlockReader reader(contents, body, mCodec);
    char kind = 0;
    std::vector<uint8_t> payload;
    if (reader.Next(kind, payload) != TBlockState::kGood || kind != 'I') {
        DebugLog("ERROR: TPrefs: %s does not begin with an installation key; nothing loaded", mFile.GetName().c_str());
        return TUserFileRead::kNothing;
    }
    TString partition = TextOf(payload).Lowered();
    if (keyFromFile) {
        mInstallKey = partition;
    }
    TBlockLoad load(*this, reader, contents, &mPartitions[partition]);
    TBlockState state = TBlockState::kEnd;
    while ((state = reader.Next(kind, payload)) != TBlockState::kEnd) {
        if (state == TBlockState::kBroken) {
            load.LoseTheRest();
            break;
        }
        if (state == TBlockState::kDamaged) {
            load.Recover(kind);
        } else {
            load.File(kind, payload);
        }
    }
    if (state == TBlockState::kEnd && check == TFileCheck::kMissing) {
        load.LoseTheEnd();
    }
    const TUserFileRead result = load.Result();
    const bool checked = check == TFileCheck::kNone || check == TFileCheck::kSound;
    return !checked && result == TUserFileRead::kWhole ? TUserFileRead::kPart : result;
}

TUserFileRead TPrefs::LoadLegacy(const std::string& contents, bool keyFromFile) {
    TXmlNode file;
    file.ParseString(contents.c_str(), static_cast<int>(contents.size()));
    TXmlNode inner;
    TXmlNode* document = &file;
    if (mEncryptionKey.Length() > 0) {
        // The encrypted inner document and its checksum; empty tables when they disagree.
        document = &inner;
        TXmlNode* data = file.FindChild("data1");
        TXmlNode* checksum = file.FindChild("data2");
        if (!data || !checksum) {
            return TUserFileRead::kNothing;
        }
        TString text = mCodec.DecryptString(data->GetAttribute("data"));
        uint32_t expected = static_cast<uint32_t>(std::strtoll(checksum->GetAttribute("data").c_str(), nullptr, 10));
        if (LegacyChecksum(text) != expected) {
            DebugLog("ERROR: TPrefs: the old-style %s fails its checksum; nothing loaded", mFile.GetName().c_str());
            return TUserFileRead::kNothing;
        }
        inner.ParseString(text.c_str());
    }
    if (keyFromFile) {
        if (TXmlNode* install = document->FindChild("install")) {
            mInstallKey = install->GetAttribute("qminstallkey").Lowered();
        }
    }
    ReadLegacyDocument(*document);
    return TUserFileRead::kWhole;
}

// Each "install" element is a partition; its children are the tables in
// order, and each attribute of a table is one text entry.
void TPrefs::ReadLegacyDocument(TXmlNode& document) {
    TString name;
    TXmlNode* install = nullptr;
    document.ResetChildIterator();
    while (document.NextChild(name, install)) {
        if (!(name == TString("install"))) {
            continue;
        }
        TTableSet set;
        TXmlNode* table = nullptr;
        install->ResetChildIterator();
        while (install->NextChild(name, table)) {
            const int user = static_cast<int>(set.size()) + kGlobal;
            if (user > kMaxUser) {
                DebugLog("ERROR: TPrefs: legacy file has more tables than can be saved; the rest are dropped");
                break;
            }
            TTable& entries = set.emplace_back();
            TString key;
            TString value;
            table->ResetAttributeIterator();
            while (table->NextAttribute(key, value)) {
                std::vector<uint8_t> bytes = BytesWithZero(value);
                if (Storable("legacy", user, key, static_cast<int64_t>(bytes.size()))) {
                    entries[key] = std::move(bytes);
                }
            }
        }
        mPartitions[install->GetAttribute("qminstallkey").Lowered()] = std::move(set);
    }
}

// Whether the file can hold this value and read it back.
bool TPrefs::Storable(const char* caller, int user, const TString& key, int64_t length) {
    if (user < kGlobal || user > kMaxUser) {
        DebugLog("ERROR: TPrefs::%s: user %d out of range for key %s", caller, user, key.c_str());
        return false;
    }
    if (key.Length() > kMaxKeyLength) {
        DebugLog("ERROR: TPrefs::%s: key of %d bytes is too long", caller, key.Length());
        return false;
    }
    // The stored pair is the key length, the key with its zero and the value.
    if (length < 0 || 2 + key.Length() + 1 + length > kMaxPlain) {
        DebugLog("ERROR: TPrefs::%s: value of %lld bytes for key %s does not fit", caller,
                 static_cast<long long>(length), key.c_str());
        return false;
    }
    return true;
}

const TPrefs::TTable* TPrefs::FindTable(int user) const {
    if (user < kGlobal || static_cast<size_t>(user + 1) >= mCurrent->size()) {
        return nullptr;
    }
    return &(*mCurrent)[user + 1];
}

TString TPrefs::GetString(int user, const TString& key, const TString& fallback) const {
    const TTable* table = FindTable(user);
    if (!table) {
        return fallback;
    }
    auto found = table->find(key);
    return found == table->end() ? fallback : TextOf(found->second);
}

int TPrefs::GetInt(int user, const TString& key, int fallback) const {
    const TTable* table = FindTable(user);
    if (!table) {
        return fallback;
    }
    auto found = table->find(key);
    return found == table->end() ? fallback : TextOf(found->second).ToInt();
}

int TPrefs::GetData(int user, const TString& key, void* buffer, int size) const {
    const TTable* table = FindTable(user);
    if (!table) {
        return -1;
    }
    auto found = table->find(key);
    if (found == table->end()) {
        return -1;
    }
    const std::vector<uint8_t>& value = found->second;
    int length = static_cast<int>(value.size());
    if (!buffer || size < length) {
        return length;
    }
    if (length > 0) {
        std::memcpy(buffer, value.data(), value.size());
    }
    return 0;
}

bool TPrefs::SetString(int user, const TString& key, const TString& value, bool saveNow) {
    return SetData(user, key, value.c_str(), value.Length() + 1, saveNow);
}

bool TPrefs::SetInt(int user, const TString& key, int value, bool saveNow) {
    return SetString(user, key, TString::Format("%d", value), saveNow);
}

bool TPrefs::SetData(int user, const TString& key, const void* bytes, int length, bool saveNow) {
    if (!bytes && length > 0) {
        DebugLog("ERROR: TPrefs::SetData: no bytes given for key %s", key.c_str());
        return false;
    }
    if (!Storable("SetData", user, key, length)) {
        return false;
    }
    if (mCurrent->size() < static_cast<size_t>(user + 2)) {
        mCurrent->resize(user + 2);
    }
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    std::vector<uint8_t> value(begin, begin + length);
    std::vector<uint8_t>& stored = (*mCurrent)[user + 1][key];
    // A value stored again as it was leaves the file as it is.
    if (stored != value || stored.empty()) mUnsaved = true;
    stored = std::move(value);
    return !saveNow || !mUnsaved || Save();
}

int TPrefs::GetNumUsers() const {
    return mCurrent->empty() ? 0 : static_cast<int>(mCurrent->size()) - 1;
}

void TPrefs::RemoveUser(int user) {
    if (user >= 0 && user < GetNumUsers()) {
        mCurrent->erase(mCurrent->begin() + user + 1);
        if (static_cast<size_t>(user + 1) < mLost.size()) {
            mLost.erase(mLost.begin() + user + 1);
        }
        mUnsaved = true;
    }
}

bool TPrefs::LostPairs(int user) const {
    return user >= kGlobal && static_cast<size_t>(user + 1) < mLost.size() && !mLost[user + 1].empty();
}

bool TPrefs::WasLost(int user, const TString& key) const {
    const TTable* table = FindTable(user);
    if (!table || table->count(key) != 0 || !LostPairs(user)) {
        return false;
    }
    for (const TLostSpan& span : mLost[user + 1]) {
        if ((span.after.Length() == 0 || span.after < key) && (span.before.Length() == 0 || key < span.before)) {
            return true;
        }
    }
    return false;
}

std::vector<uint8_t> TPrefs::Encrypt(const std::vector<uint8_t>& plain) {
    // The cipher pads to the next multiple of 8, adding a whole block when already there.
    std::vector<uint8_t> out(plain.size() / 8 * 8 + 8);
    int size = static_cast<int>(out.size());
    mCodec.Encrypt(plain.data(), static_cast<int>(plain.size()), out.data(), size, false);
    out.resize(mCodec.GetLastLength());
    return out;
}

void TPrefs::AppendBlock(std::string& out, const char* tag, const std::vector<uint8_t>& payload) {
    uint32_t length = static_cast<uint32_t>(payload.size());
    out.append(tag, 4);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>(length >> shift));
    }
    if (!payload.empty()) {
        out.append(reinterpret_cast<const char*>(payload.data()), payload.size());
    }
}

void TPrefs::AppendKeyBlock(std::string& out, const char* tag, const TString& key) {
    AppendBlock(out, tag, Encrypt(BytesWithZero(key)));
}

bool TPrefs::Save() {
    if (!mSaveEnabled) {
        return true;
    }
    std::string out;
    AppendKeyBlock(out, kMarkedKeyTag, mInstallKey);
    for (const auto& [partition, set] : mPartitions) {
        AppendKeyBlock(out, kKeyTag, partition);
        for (size_t index = 0; index < set.size(); ++index) {
            std::vector<uint8_t> user;
            AppendU16LE(user, index);
            AppendBlock(out, "USER", user);
            for (const auto& [key, value] : set[index]) {
                std::vector<uint8_t> pair;
                AppendU16LE(pair, key.Length() + 1);
                std::vector<uint8_t> keyBytes = BytesWithZero(key);
                pair.insert(pair.end(), keyBytes.begin(), keyBytes.end());
                pair.insert(pair.end(), value.begin(), value.end());
                AppendBlock(out, "KVPR", Encrypt(pair));
            }
        }
    }
    std::vector<uint8_t> check(kCheckSize);
    WriteU32LE(check.data(), Crc32(out.data(), out.size()));
    AppendBlock(out, kCheckTag, check);
    bool saved = mFile.Save(out.data(), out.size());
    if (saved) mUnsaved = false;
    return saved;
}
