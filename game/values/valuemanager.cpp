/*
 * Implements the table of named values. Load clears everything, then reads each named "value"
 * element under every top-level "values" element. A later duplicate name replaces an earlier one.
 * Reads go through GetOrCreate, so asking for an undeclared name inserts an unsaved value with the
 * caller's default, and later reads ignore their default. Integer reads floor the effective value
 * before converting it.
 */
#include "game/values/valuemanager.h"

#include <cfloat>
#include <cmath>

#include "foundation/log/debuglog.h"
#include "foundation/xml/xmlnode.h"
#include "game/scripting/mainscript.h"
#include "game/values/valuefunctions.h"
#include "lua/numbercast.h"

namespace {

const char kValuesFile[] = "values.xml";

// A number that does not read is still taken as before (as atof reads it),
// but told: "abc", "nan" or "1e999" is a slip in the file.
void LogUnreadableNumbers(TXmlNode& value, const TString& name, const TString& fileName) {
    // This only logs: Load still reads these attributes with atof, so a bad one becomes 0 or a
    // float limit.
    for (const char* attribute : {"value", "min", "max"}) {
        TString text = value.GetAttribute(attribute);
        if (text.Length() > 0 && !IsFiniteNumberText(text)) {
            DebugLog("ERROR: VValueManager::Load: %s: the value \"%s\" has %s=\"%s\", which is no finite number",
                     fileName.c_str(), name.c_str(), attribute, text.c_str());
        }
    }
}

}  // namespace

VValueManager::VValueManager() {
    if (lua_State* L = GetMainScriptState()) PublishValueFunctions(L);
    Load(kValuesFile);
}

void VValueManager::Load(const TString& fileName) {
    mValues.clear();
    TXmlNode document;
    if (!document.LoadFile(fileName)) {
        DebugLog("ERROR: VValueManager::Load: cannot read %s", fileName.c_str());
        return;
    }
    TString name;
    TXmlNode* child = nullptr;
    document.ResetChildIterator();
    while (document.NextChild(name, child)) {
        // Several "values" sections all feed the same table.
        if (name == "values") {
            LoadSection(*child, fileName);
        }
    }
    // What a cut file holds is read, so the values it declares still work.
    if (!document.IsWhole()) {
        DebugLog("ERROR: VValueManager::Load: %s is cut short or malformed", fileName.c_str());
    } else if (mValues.empty()) {
        DebugLog("ERROR: VValueManager::Load: %s declares no values", fileName.c_str());
    }
}

void VValueManager::LoadSection(TXmlNode& section, const TString& fileName) {
    TString element;
    TXmlNode* child = nullptr;
    section.ResetChildIterator();
    while (section.NextChild(element, child)) {
        TString name = child->GetAttribute("name");
        // Other elements and unnamed values are skipped without a message.
        if (element == "value" && name.Length() > 0) {
            LogUnreadableNumbers(*child, name, fileName);
            // The initial 0 is replaced, because VValue::Load reads "value" (0 when the attribute
            // is absent).
            auto value = VValue::Create(name, 0.0f);
            value->Load(*child);
            mValues[name] = value;
        }
    }
}

std::shared_ptr<VValue> VValueManager::Find(const TString& name) const {
    auto found = mValues.find(name);
    return found == mValues.end() ? nullptr : found->second;
}

std::shared_ptr<VValue> VValueManager::GetOrCreate(const TString& name, float def) {
    // operator[] inserts an empty pointer for a new name, so def is used only when the value is
    // first made.
    std::shared_ptr<VValue>& value = mValues[name];
    if (!value) {
        value = VValue::Create(name, def);
    }
    return value;
}

float VValueManager::GetReal(const TString& name, float def) {
    return GetOrCreate(name, def)->GetModified();
}

int VValueManager::GetInt(const TString& name, int def) {
    // Floor first, so an effective 2.7 gives 2 and -0.5 gives -1.
    return script::truncateNumber<int>(std::floor(GetOrCreate(name, static_cast<float>(def))->GetModified()));
}

unsigned VValueManager::GetUint(const TString& name, unsigned def) {
    return script::truncateNumber<unsigned>(std::floor(GetOrCreate(name, static_cast<float>(def))->GetModified()));
}

void VValueManager::SetValue(const TString& name, float value, bool save) {
    if (std::shared_ptr<VValue> existing = Find(name)) {
        // A declared value is clamped to its limits by Set.
        existing->Set(value, save);
        return;
    }
    // A new value takes the number as its initial, with the full float range as limits.
    auto made = VValue::Create(name, value);
    mValues[name] = made;
    if (save) {
        made->Save();
    }
}

float VValueManager::AddToValue(const TString& name, float amount, float def, bool save) {
    return GetOrCreate(name, def)->Add(amount, save);
}

float VValueManager::SubtractFromValue(const TString& name, float amount, float def, bool save) {
    return GetOrCreate(name, def)->Subtract(amount, save);
}

float VValueManager::GetMin(const TString& name) const {
    std::shared_ptr<VValue> value = Find(name);
    return value ? value->GetMin() : FLT_MIN;
}

float VValueManager::GetMax(const TString& name) const {
    std::shared_ptr<VValue> value = Find(name);
    return value ? value->GetMax() : FLT_MAX;
}

float VValueManager::WithinLimits(const TString& name, float v, bool clamp) const {
    return clamp ? ClampToLimits(v, GetMin(name), GetMax(name)) : v;
}

float VValueManager::ScaleWithinLimits(const TString& name, float factor, bool clamp) {
    // GetReal runs before WithinLimits looks up the limits, so an undeclared name has already been
    // made with the full float range by then. The same holds below.
    return WithinLimits(name, GetReal(name, 1.0f) * factor, clamp);
}

float VValueManager::OffsetWithinLimits(const TString& name, float amount, bool clamp) {
    return WithinLimits(name, GetReal(name, 0.0f) + amount, clamp);
}

void VValueManager::SaveAll() {
    for (const auto& entry : mValues) {
        // Each value decides for itself: only saved ones, with a current user, write anything.
        entry.second->Save();
    }
}

void LoadManagedValues() {
    // A manager made here has just read the file in its constructor.
    if (auto manager = VValueManager::GetIfCreated()) {
        // Each value's Load ends in LoadSaved, which is what brings back the current user's saved
        // numbers.
        manager->Load(kValuesFile);
    } else {
        VValueManager::Get();
    }
}
