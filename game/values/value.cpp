/*
 * Implements the named tuning value. Its number helpers keep results inside the float range. It
 * loads from an XML element and its "modify" children, and it keeps per-user persistence as
 * truncated integers in the game prefs. Load resets the modifiers and the current value from the
 * attributes, then LoadSaved overwrites the current value from the store, so a saved value's
 * stored number wins over the file. GetModified adds each applying modifier's amount times the
 * current value, so amounts act as fractions. A "byval" modifier reads another value through the
 * manager.
 */
#include "game/values/value.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "foundation/log/debuglog.h"
#include "foundation/settings/prefs.h"
#include "foundation/xml/xmlnode.h"
#include "game/saves/playerstore.h"
#include "game/values/valueconditions.h"
#include "game/values/valuemanager.h"
#include "lua/numbercast.h"

namespace {

// The store and the current user for saved values; null without either.
TPrefs* SavedValueStore(int& user) {
    // A negative user number means there is no current user, so nothing is read or written.
    user = GetCurrentUserNumber();
    return user >= 0 ? GetGamePrefs() : nullptr;
}

int StoredInteger(float v) {
    return script::truncateNumber<int>(v);
}

}  // namespace

float NumberToFloat(double number) {
    // For example, 1e40 gives FLT_MAX. NaN fails both comparisons and comes back as NaN.
    if (number > FLT_MAX) {
        return FLT_MAX;
    }
    if (number < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(number);
}

float TextToFloat(const TString& text) {
    return NumberToFloat(std::atof(text.c_str()));
}

bool IsFiniteNumberText(const TString& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double number = std::strtod(begin, &end);
    // No digits leave end at begin. "inf", "nan" and an overflowing "1e999" parse but are not
    // finite.
    if (end == begin || !std::isfinite(number)) return false;
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    // Trailing blanks are allowed (strtod already skips leading ones), so "  2.5 " passes and
    // "2.5x" does not.
    return *end == '\0';
}

float ClampToLimits(float v, float min, float max) {
    if (v > max) {
        v = max;
    }
    // When min exceeds max the result is min. NaN compares false both times and also gives min, so
    // ClampToLimits(NaN, 0, 10) is 0.
    return v > min ? v : min;
}

std::shared_ptr<VValue> VValue::Create(const TString& name, float initial) {
    return std::make_shared<VValue>(name, initial);
}

VValue::VValue(const TString& name, float initial)
    : mName(name), mInitial(initial), mCurrent(initial), mMin(-FLT_MAX), mMax(FLT_MAX) {}

void VValue::Load(TXmlNode& node) {
    mModifiers.clear();
    // Limits missing from the element keep whatever the value already had, which is the full float
    // range for a fresh one.
    mInitial = TextToFloat(node.GetAttribute("value"));
    mCurrent = mInitial;
    TString min = node.GetAttribute("min");
    if (min.Length() > 0) {
        mMin = TextToFloat(min);
    }
    TString max = node.GetAttribute("max");
    if (max.Length() > 0) {
        mMax = TextToFloat(max);
    }
    // Only the exact text "true" makes the value saved.
    mSaved = node.GetAttribute("saved") == "true";
    TString name;
    TXmlNode* child = nullptr;
    node.ResetChildIterator();
    while (node.NextChild(name, child)) {
        if (name == "modify") {
            AddModifier(*child);
        }
    }
    LoadSaved();
}

void VValue::AddModifier(TXmlNode& node) {
    Modifier modifier;
    modifier.amount = TextToFloat(node.GetAttribute("value"));
    modifier.category = node.GetAttribute("category");
    const struct {
        const char* attribute;
        int kind;
    } kKeyed[] = {{"upgrade", kUpgrade}, {"plot", kPlot}, {"byval", kByValue}};
    for (const auto& keyed : kKeyed) {
        TString key = node.GetAttribute(keyed.attribute);
        if (key.Length() > 0) {
            modifier.key = key;
            modifier.kind = keyed.kind;
            break;
        }
    }
    mModifiers.push_back(modifier);
}

void VValue::LoadSaved() {
    int user = -1;
    TPrefs* prefs = mSaved ? SavedValueStore(user) : nullptr;
    if (prefs) {
        // The stored default is the truncated initial, so a user with no entry reads that. The
        // stored number is not clamped here.
        mCurrent = static_cast<float>(prefs->GetInt(user, mName, StoredInteger(mInitial)));
    }
}

void VValue::Save() {
    int user = -1;
    TPrefs* prefs = mSaved ? SavedValueStore(user) : nullptr;
    if (prefs) {
        prefs->SetInt(user, mName, StoredInteger(mCurrent), true);
    }
}

void VValue::Set(float v, bool save) {
    mCurrent = ClampToLimits(v, mMin, mMax);
    if (save) {
        Save();
    }
}

float VValue::Add(float amount, bool save) {
    // Unlike Set, this adds without clamping, and GetModified clamps only the result it returns.
    mCurrent += amount;
    if (save) {
        Save();
    }
    return mCurrent;
}

float VValue::Subtract(float amount, bool save) {
    return Add(-amount, save);
}

bool VValue::Applies(const Modifier& modifier, float& amount) const {
    amount = modifier.amount;
    switch (modifier.kind) {
    case kUpgrade:
        return GetValueConditions().IsUpgradeOwned(modifier.key, modifier.category);
    case kPlot:
        return GetValueConditions().IsStepQueued(modifier.key);
    case kByValue:
        // The amount is the other value's effective value. An undeclared name is made with 0 and
        // so contributes nothing.
        amount = VValueManager::Get()->GetReal(modifier.key, 0.0f);
        return true;
    default:
        return true;
    }
}

float VValue::GetModified() {
    // A "byval" chain that comes back here while this value is being summed gets its clamped
    // current value. The loop is logged once for the value's lifetime, because mLoopLogged is
    // never cleared.
    if (mEvaluating) {
        if (!mLoopLogged) {
            DebugLog("VValue: \"%s\" is modified by itself; its own current value counts", mName.c_str());
            mLoopLogged = true;
        }
        return ClampToLimits(mCurrent, mMin, mMax);
    }
    mEvaluating = true;
    float sum = mCurrent;
    for (const Modifier& modifier : mModifiers) {
        float amount = 0.0f;
        if (Applies(modifier, amount)) {
            // For example, current 10 with applying amounts 0.5 and -0.2 sums to 10 + 5 - 2 = 13,
            // which is then clamped.
            sum += amount * mCurrent;
        }
    }
    mEvaluating = false;
    return ClampToLimits(sum, mMin, mMax);
}
