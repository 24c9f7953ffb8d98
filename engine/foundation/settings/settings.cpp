#include "foundation/settings/settings.h"

#include "foundation/crypto/cryptcodec.h"
#include "foundation/log/debuglog.h"
#include "foundation/xml/xmlnode.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

namespace {

std::map<TString, TString>& Table()
{
    static std::map<TString, TString> table;
    return table;
}

bool gLegacyLineWrap = false;
TSettingChangeHandler gChangeHandler = nullptr;

// The developer cheat code is this machine's id, encrypted with the game's key.
void EvaluateCheatMode()
{
    const TString code = GetSetting(kSettingCheatCode, "");
    const TString key = GetSetting(kSettingEncryptionKey, "");
    if (code.Length() == 0 || key.Length() == 0) {
        return;
    }
    TCryptCodec codec(key);
    const TString decrypted = codec.DecryptString(code);
    // A code that decrypts to nothing must not match a machine without an id.
    const bool match = decrypted.Length() > 0 && decrypted == GetSetting(kSettingComputerId, "");
    Table()[kSettingCheatMode] = match ? "1" : "0";
}

// The whole number the text starts with, as atoi reads it: where it ends,
// or null when there is none or it does not fit an int (a number past that
// is as damaged as a word).
const char* ReadLeadingNumber(const char* text, int& number)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return nullptr;
    }
    number = static_cast<int>(value);
    return end;
}

// What a switch's text holds: a whole number that fits an int (spaces
// around and a sign allowed), a whole number past that, or something else.
enum class SwitchText { kNumber, kOutOfRange, kNoNumber };

SwitchText ReadSwitchText(const char* text)
{
    char* end = nullptr;
    static_cast<void>(std::strtoll(text, &end, 10));
    if (end == text) {
        return SwitchText::kNoNumber;
    }
    while (std::isspace(static_cast<unsigned char>(*end))) {
        ++end;
    }
    if (*end != '\0') {
        return SwitchText::kNoNumber;
    }
    int number = 0;
    return ReadLeadingNumber(text, number) != nullptr ? SwitchText::kNumber : SwitchText::kOutOfRange;
}

// The frame drawing's switches are set by hand for a diagnosis: a word or a
// number too large there reads as off, which the one diagnosing must learn.
void NoteSwitchReadAsOff(const TString& key, const TString& value)
{
    const bool frameSwitch = key == TString(kSettingWholeFrames) || key == TString(kSettingCheckFrames);
    if (!frameSwitch) {
        return;
    }
    const SwitchText text = ReadSwitchText(value.c_str());
    if (text == SwitchText::kNumber) {
        return;
    }
    DebugLog("Settings: the setting \"%s\" is \"%.80s\", which is %s: it is off", key.c_str(), value.c_str(),
             text == SwitchText::kOutOfRange ? "out of range" : "no number");
}

} // namespace

void SetSetting(TString key, TString value)
{
    NoteSwitchReadAsOff(key, value);
    Table()[key] = value;
    if (key == TString(kSettingEncryptionKey) || key == TString(kSettingCheatCode)) {
        EvaluateCheatMode();
    }
    if (key == TString("legacylinewrap")) {
        gLegacyLineWrap = true;
    }
    if (gChangeHandler != nullptr) {
        gChangeHandler(key, value);
    }
}

TString GetSetting(const TString& key, const TString& fallback)
{
    const auto found = Table().find(key);
    return found != Table().end() ? found->second : fallback;
}

bool GetSettingBool(const TString& key)
{
    int number = 0;
    return ReadLeadingNumber(GetSetting(key, "").c_str(), number) != nullptr && number != 0;
}

void ClearSettings()
{
    Table().clear();
}

void LoadSettingsFile(const TString& fileName)
{
    TXmlNode document;
    if (document.LoadFile(fileName) && !document.IsWhole()) {
        DebugLog("Settings: %s is cut short or damaged; what comes before the damage is read", fileName.c_str());
    }
    TXmlNode* settings = document.FindChild("settings");
    if (settings == nullptr) {
        return;
    }
    TString name;
    TXmlNode* child = nullptr;
    settings->ResetChildIterator();
    while (settings->NextChild(name, child)) {
        SetSetting(name, child->GetText());
    }
}

bool GetLegacyLineWrap()
{
    return gLegacyLineWrap;
}

void SetSettingChangeHandler(TSettingChangeHandler handler)
{
    gChangeHandler = handler;
}
