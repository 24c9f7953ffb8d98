/*
 * Holds the hiscore client's saved logins, per-mode score tables and medals in three maps, which
 * are moved to and from one encrypted user file. Load hands the file's bytes to Read, which
 * size-checks them, opens them through OpenHiscoreFile and parses the XML. Save seals the text
 * that WriteToString builds. AddLocalScore keeps a table best first, at most kMaxRows long and
 * ranked, then saves. Read clears the maps first, so a rejected file leaves no data.
 */
#include "online/hiscoredata.h"

#include <algorithm>

#include "foundation/log/debuglog.h"
#include "foundation/crypto/guid.h"
#include "foundation/settings/settings.h"
#include "foundation/xml/xmlnode.h"
#include "online/hiscorefile.h"

namespace {

const char kFileName[] = "user:hiscore.dat";
const size_t kMaxFileBytes = 4 * 1024 * 1024;

void Append(std::string& out, TXmlNode& node) {
    TString text;
    node.WriteToString(text);
    out.append(text.c_str(), static_cast<size_t>(text.Length()));
}

// Only the exact text "1" counts as set, matching the 1 or 0 that WriteToString writes.
bool IsSet(const TString& flag) {
    return flag == TString("1");
}

// Rank is taken as stored, not recomputed, and valid is not stored, so every loaded row keeps its
// default of true.
THiscoreRow ReadRow(const TXmlNode& node) {
    THiscoreRow row;
    row.rank = node.GetAttribute("rank").ToInt();
    row.score = node.GetAttribute("score").ToInt();
    row.submitted = IsSet(node.GetAttribute("submit"));
    row.guid = node.GetAttribute("guid");
    row.name = node.GetAttribute("name");
    row.gameData = node.GetAttribute("gameData");
    row.serverData = node.GetAttribute("serverData");
    row.version = node.GetAttribute("version");
    return row;
}

// Children other than "row" are skipped, and reading stops at kMaxRows rows in file order, so a
// table saved with 600 rows loads only its first 500.
THiscoreTable ReadTable(TXmlNode& node) {
    THiscoreTable table;
    table.mode = node.GetAttribute("name");
    TString name;
    TXmlNode* child = nullptr;
    node.ResetChildIterator();
    while (table.rows.size() < THiscoreData::kMaxRows && node.NextChild(name, child)) {
        if (name == TString("row")) {
            table.rows.push_back(ReadRow(*child));
        }
    }
    return table;
}

std::vector<THiscoreMedal> ReadMedals(TXmlNode& node) {
    std::vector<THiscoreMedal> medals;
    TString name;
    TXmlNode* child = nullptr;
    node.ResetChildIterator();
    while (node.NextChild(name, child)) {
        if (name == TString("medal")) {
            THiscoreMedal& medal = medals.emplace_back();
            medal.medalName = child->GetAttribute("medalname");
            medal.type = child->GetAttribute("type");
            medal.mode = child->GetAttribute("mode");
            medal.gameData = child->GetAttribute("gameData");
            medal.submitted = IsSet(child->GetAttribute("submit"));
        }
    }
    return medals;
}

// Where a score goes in rows ordered best first: behind every row at least as high.
size_t InsertPosition(const std::vector<THiscoreRow>& rows, int score) {
    // E.g. for scores 900, 700, 700, 500 a new 700 passes both 700s and lands at 3, after the
    // earlier equal scores.
    size_t at = 0;
    while (at < rows.size() && rows[at].score >= score) {
        ++at;
    }
    return at;
}

// Equal scores share a rank; any other row's rank is its position.
void Rank(std::vector<THiscoreRow>& rows) {
    // E.g. scores 900, 700, 700, 500 get ranks 1, 2, 2, 4: the tied row copies the rank above it
    // and the next row takes its position.
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool tied = i > 0 && rows[i].score == rows[i - 1].score;
        rows[i].rank = tied ? rows[i - 1].rank : static_cast<int>(i + 1);
    }
}

}  // namespace

THiscoreData::THiscoreData(const TString& encryptionKey) : mCodec(encryptionKey), mFile(kFileName, "HiScores") {}

void THiscoreData::Clear() {
    mTables.clear();
    mLogins.clear();
    mMedals.clear();
}

TUserFileLoad THiscoreData::Load() {
    return mFile.Load([this](const std::string& bytes) { return Read(bytes); });
}

TUserFileRead THiscoreData::Read(const std::string& bytes) {
    Clear();
    if (bytes.size() > kMaxFileBytes) {
        DebugLog("HiScores: Saved score data of %zu bytes is too large! Ignoring it.\n", bytes.size());
        return TUserFileRead::kNothing;
    }
    std::string text;
    const THiscoreEnvelope envelope = OpenHiscoreFile(mCodec, bytes, text);
    // kNone means the bytes fit in one eight-byte block, too few for text plus the checksum
    // trailer.
    if (envelope == THiscoreEnvelope::kNone) {
        DebugLog("HiScores: Saved score data of %zu bytes is too short! Ignoring it.\n", bytes.size());
        return TUserFileRead::kNothing;
    }
    if (envelope == THiscoreEnvelope::kDamaged) {
        DebugLog("HiScores: Checksum did not match! Ignoring saved score data.\n");
        return TUserFileRead::kNothing;
    }
    // Parse reports nothing back, so once the envelope opens the read counts as whole whatever the
    // XML holds.
    Parse(text);
    return TUserFileRead::kWhole;
}

// Later elements replace earlier ones with the same key: a second "score" element of the same name
// overwrites the first table, and likewise "user" by player and "medals" by user. Other element
// names are ignored.
void THiscoreData::Parse(const std::string& text) {
    TXmlNode document;
    document.ParseString(text.data(), static_cast<int>(text.size()));
    TString name;
    TXmlNode* node = nullptr;
    document.ResetChildIterator();
    while (document.NextChild(name, node)) {
        if (name == TString("user")) {
            const TString player = node->GetAttribute("player");
            mLogins[player] = {player, node->GetAttribute("name"), node->GetAttribute("pass")};
        } else if (name == TString("score")) {
            THiscoreTable table = ReadTable(*node);
            mTables[table.mode] = std::move(table);
        } else if (name == TString("medals")) {
            mMedals[node->GetAttribute("user")] = ReadMedals(*node);
        }
    }
}

std::string THiscoreData::WriteToString() const {
    // Output order is logins, then tables, then medals, each in its map's key order, with the
    // attribute names that Parse and the read helpers expect.
    std::string out = kXmlDeclaration;
    for (const auto& [player, login] : mLogins) {
        TXmlNode node("user");
        node.SetAttribute("player", login.player);
        node.SetAttribute("name", login.account);
        node.SetAttribute("pass", login.password);
        Append(out, node);
    }
    for (const auto& [mode, table] : mTables) {
        TXmlNode node("score");
        node.SetAttribute("name", table.mode);
        for (const THiscoreRow& row : table.rows) {
            TXmlNode* child = node.AddChild("row");
            child->SetAttributeInt("rank", row.rank);
            child->SetAttributeInt("score", row.score);
            child->SetAttributeInt("submit", row.submitted ? 1 : 0);
            child->SetAttribute("guid", row.guid);
            child->SetAttribute("name", row.name);
            child->SetAttribute("gameData", row.gameData);
            child->SetAttribute("serverData", row.serverData);
            child->SetAttribute("version", row.version);
        }
        Append(out, node);
    }
    for (const auto& [player, medals] : mMedals) {
        TXmlNode node("medals");
        node.SetAttribute("user", player);
        for (const THiscoreMedal& medal : medals) {
            TXmlNode* child = node.AddChild("medal");
            child->SetAttribute("medalname", medal.medalName);
            child->SetAttribute("type", medal.type);
            child->SetAttribute("mode", medal.mode);
            child->SetAttribute("gameData", medal.gameData);
            child->SetAttributeInt("submit", medal.submitted ? 1 : 0);
        }
        Append(out, node);
    }
    return out;
}

bool THiscoreData::Save() {
    const std::string bytes = SealHiscoreFile(mCodec, WriteToString());
    return mFile.Save(bytes.data(), bytes.size());
}

bool THiscoreData::AddLocalScore(const TString& mode, const TString& player, int score, bool replaceLower,
                                 const TString& gameData, const TString& medals) {
    // Every path below ends in Save, so the result tells whether the file was written, not whether
    // the score was kept.
    THiscoreTable& table = mTables[mode];
    table.mode = mode;
    std::vector<THiscoreRow>& rows = table.rows;
    TString guid;
    if (replaceLower) {
        // Only the first row with the player's name is considered; rows are best first, so that is
        // the player's highest.
        auto own = std::find_if(rows.begin(), rows.end(), [&](const THiscoreRow& row) { return row.name == player; });
        if (own != rows.end()) {
            // E.g. a held 800 against a new 800 or 750 leaves the table unchanged, though it is
            // still saved.
            if (score <= own->score) {
                return Save();
            }
            guid = own->guid;
            rows.erase(own);
        }
    }
    const size_t at = InsertPosition(rows, score);
    // E.g. a full table of 500 rows, all at least this score, gives position 500, and the score is
    // dropped.
    if (at >= static_cast<size_t>(kMaxRows)) {
        return Save();
    }
    THiscoreRow row;
    row.score = score;
    row.name = player;
    row.gameData = gameData;
    row.serverData = medals;
    row.version = GetSetting(kSettingVersion, "");
    row.guid = guid.Length() > 0 ? guid : NewGuidString();
    rows.insert(rows.begin() + static_cast<long>(at), row);
    // Inserting into a full table pushes its lowest row to place 501, which is removed here.
    if (rows.size() > static_cast<size_t>(kMaxRows)) {
        rows.pop_back();
    }
    // Ranks are recomputed over the whole table, since an insert shifts every row below it.
    Rank(rows);
    return Save();
}
