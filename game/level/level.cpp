/*
 * Loads a level file into a VLevel and, for shop levels, into a ZqLevel. VLevel::Load passes each
 * top-level "level" element to LoadLevelElement. That method reads the common children and hands
 * every other child to the virtual LoadElement, which ZqLevel overrides for layers, customers,
 * airship orders, lockdown and decays. Any bad value goes through Require, which marks the level
 * damaged and logs only the first fault. Once the level is damaged the child loop stops. Goal and
 * mastery are shown as whole numbers, and a ZqLevel shows them as money.
 */
#include "game/level/level.h"

#include "foundation/log/debuglog.h"
#include "foundation/text/stringtable.h"
#include "foundation/xml/xmlnode.h"
#include "game/level/customerdata.h"
#include "game/level/datafile.h"
#include "game/texts/scorerformat.h"
#include "game/scripting/localised.h"
#include "lua/numbercast.h"
#include "runtime/platform.h"

namespace {

// A location names a folder: lower-case letters only, so never a path.
bool IsLocationName(const TString& text) {
    if (text.Length() == 0) return false;
    for (const char* c = text.c_str(); *c != '\0'; ++c) {
        // Only ASCII a to z pass: "iquitos" is accepted, while "Iquitos", "../x" or a name
        // containing a digit is refused.
        if (*c < 'a' || *c > 'z') return false;
    }
    return true;
}

constexpr int kMaxSeconds = 59;
constexpr int kMaxLayers = 10;
constexpr float kMaxCustomerDecay = 100.0f;
constexpr int kMaxChocolateDecay = 100000000;

}  // namespace

VLevel::VLevel(int number) : mNumber(number) {
    // Both script functions are bound to this object during construction, before any file is
    // loaded.
    mFunctions.Publish("NeedPrelevel", this, &VLevel::NeedPrelevel);
    mFunctions.Publish("NeedPlot", this, &VLevel::NeedPlot);
}

void VLevel::Load(const TString& fileName) {
    mFileName = fileName;
    // An unreadable or damaged file, or one without a "level" element, marks the level damaged;
    // values already read are kept.
    bool read = ReadDataFile(fileName, "level", "VLevel::Load", [this](TXmlNode& level) { LoadLevelElement(level); });
    if (!read) mDamaged = true;
}

void VLevel::Require(bool ok, const char* element, const TString& text) {
    // Once the level is damaged, later faults are neither logged nor change anything, so the log
    // names only the first fault.
    if (ok || mDamaged) return;
    mDamaged = true;
    DebugLog("VLevel::Load: %s is damaged: <%s> \"%.80s\"", mFileName.c_str(), element, text.c_str());
}

void VLevel::LoadLevelElement(TXmlNode& level) {
    TString name;
    TXmlNode* child = nullptr;
    // The damage test runs before each child, so a fault stops reading at once; any later "level"
    // element then reads nothing either.
    for (level.ResetChildIterator(); !mDamaged && level.NextChild(name, child);) {
        TString text = child->GetText();
        if (name == "name") {
            mName = Localised(text);
        } else if (name == "location") {
            mLocation = text;
            // The location is stored before it is checked, so a damaged level still holds the bad
            // text.
            Require(IsLocationName(text), "location", text);
        } else if (name == "minutes") {
            // When the read fails, the minutes keep their earlier value, since ReadDataCount
            // leaves it untouched.
            Require(ReadDataCount(text, kMaxMinutes, mMinutes), "minutes", text);
        } else if (name == "seconds") {
            Require(ReadDataCount(text, kMaxSeconds, mSeconds), "seconds", text);
        } else if (name == "goal") {
            Require(ReadDataNumber(text, kMaxScore, mGoal), "goal", text);
        } else if (name == "mastery") {
            Require(ReadDataNumber(text, kMaxScore, mMastery), "mastery", text);
        } else if (name == "plot") {
            // Plots and upgrades are appended unchecked, one per element, in file order.
            mPlots.push_back(child->GetText());
        } else if (name == "upgrade") {
            mUpgrades.emplace_back(child->GetAttribute("category"), child->GetAttribute("name"));
        } else {
            // Every other name goes to LoadElement, whether a subclass knows it or not; the base
            // version ignores it.
            LoadElement(name, *child);
        }
    }
}

void VLevel::LoadElement(const TString&, TXmlNode&) {}

TString VLevel::GetGoalText() const {
    return TString::Format("%i", script::truncateNumber<int>(mGoal));
}

TString VLevel::GetMasteryText() const {
    return TString::Format("%i", script::truncateNumber<int>(mMastery));
}

std::shared_ptr<ZqLevel> ZqLevel::Create(int number, const TString& fileName) {
    auto level = std::make_shared<ZqLevel>(number);
    // An empty file name gives a level with defaults that was never loaded and is not marked
    // damaged.
    if (fileName.Length() > 0) level->Load(fileName);
    return level;
}

ZqLevel::ZqLevel(int number) : VLevel(number) {
    // Only levels numbered above kLastLevelWithoutPrelevel need a prelevel.
    SetNeedPrelevel(number > kLastLevelWithoutPrelevel);
}

void ZqLevel::LoadElement(const TString& name, TXmlNode& node) {
    TString text = node.GetText();
    if (name == "maxlayers") {
        Require(ReadDataCount(text, kMaxLayers, mMaxLayers), "maxlayers", text);
    } else if (name == "customer") {
        // A customer past the limit is still read and appended, but the level is then damaged and
        // reading stops after this child.
        Require(mCustomers.size() < kMaxCustomers, "customer", TString::Format("more than %i", kMaxCustomers));
        auto customer = VCustomerData::Create();
        TString problem = customer->Read(&node);
        // The log shows the problem text from VCustomerData::Read, for example "tip 5000".
        Require(problem.Length() == 0, "customer", problem);
        mCustomers.push_back(customer);
    } else if (name == "zeppelin") {
        LoadAirshipOrders(node);
    } else if (name == "lockdown") {
        TString min = node.GetAttribute("min");
        TString max = node.GetAttribute("max");
        // Both bounds must read. Because of &&, a failed min leaves max unread with its earlier
        // value, and the log shows both texts joined by a space.
        Require(ReadDataNumber(min, kMaxPercent, mLockdownMin) && ReadDataNumber(max, kMaxPercent, mLockdownMax),
                "lockdown", min + " " + max);
    } else if (name == "chocolatedecay") {
        Require(ReadDataCount(text, kMaxChocolateDecay, mChocolateDecay), "chocolatedecay", text);
    } else if (name == "customerdecay") {
        Require(ReadDataNumber(text, kMaxCustomerDecay, mCustomerDecay), "customerdecay", text);
    }
}

void ZqLevel::LoadAirshipOrders(TXmlNode& zeppelin) {
    TString name;
    TXmlNode* child = nullptr;
    for (zeppelin.ResetChildIterator(); zeppelin.NextChild(name, child);) {
        if (name != "order") continue;
        VChocolateSpec order;
        order.Read(*child);
        // An order of unknown type damages the level but is still appended, and this loop goes on
        // to read the element's remaining orders.
        Require(order.kind >= 0, "order", child->GetAttribute("type"));
        mAirshipOrders.push_back(order);
    }
}

TString ZqLevel::GetGoalText() const {
    return FormatMoney(script::truncateNumber<int>(GetGoal()));
}

TString ZqLevel::GetMasteryText() const {
    return FormatMoney(script::truncateNumber<int>(GetMastery()));
}

TString FormatMoney(int32_t amount) {
    TPlatform* platform = TPlatform::GetInstance();
    // Without a platform instance, no string table is passed to FormatDigitGroups.
    return FormatDigitGroups(amount, platform ? platform->GetStringTable() : nullptr, "localizer_currency");
}
