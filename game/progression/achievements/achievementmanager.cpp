/*
 * Reads the achievements file into categories of lower-cased names, with indexes running over the
 * whole file in order. The level-end check awards each unearned achievement that its managed value
 * meets and gathers it in mNewlyEarned. ShowNewAchievements empties that list into a notification
 * window that a script builds. Open notifications are tracked so new ones stack below them, and
 * shared hold flags let HideNotification end the ones shown without a time.
 */
#include "game/progression/achievements/achievementmanager.h"

#include "core/app/gamestate.h"
#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "foundation/xml/xmlescape.h"
#include "foundation/xml/xmlnode.h"
#include "game/objects/objectdescription.h"
#include "game/progression/achievements/achievement.h"
#include "game/progression/achievements/rewardnotify.h"
#include "game/values/valuemanager.h"

namespace {

const char kAchievementsFile[] = "achievements.xml";
const char kNotificationScript[] = "scripts/rewardnotify.lua";
const char kEarnedStatistic[] = "SweetRewardsEarnedID";

// The notification the script made in the window, taken out of it.
VRewardNotify* TakeNotification(TWindow& window) {
    TWindow* found = window.FindChildWindow("reward_notify", -1);
    if (!found || !found->IsA(VRewardNotify::ClassId())) return nullptr;
    if (TWindow* parent = found->GetParent()) parent->RemoveChild(found);
    return static_cast<VRewardNotify*>(found);
}

// Edges that only touch do not overlap: a right edge at 100 and a left edge at 100 leave the two
// apart.
bool Overlaps(const TRect& a, const TRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Loads the file first, then makes the three script functions callable on this manager.
VAchievementManager::VAchievementManager() {
    Load(kAchievementsFile);
    mFunctions.Publish("CheckAllAchievements", this, &VAchievementManager::CheckAllAchievements);
    mFunctions.Publish("ShowNewAchievements", this, &VAchievementManager::ShowNewAchievements);
    mFunctions.Publish("HideNotification", this, &VAchievementManager::HideNotification);
}

VAchievementManager::~VAchievementManager() = default;

void VAchievementManager::Load(const TString& fileName) {
    mFileName = fileName;
    TXmlNode root;
    // A file cut short counts as unreadable and the tree is cleared, so LoadFrom leaves no
    // achievements.
    bool read = root.LoadFile(fileName) && root.IsWhole();
    if (!read) {
        DebugLog("VAchievementManager: cannot read '%s', or it is cut short; no achievements", fileName.c_str());
        root.Clear();
    }
    LoadFrom(root);
    if (read && mAchievements.empty()) DebugLog("VAchievementManager: %s: holds no achievements", fileName.c_str());
}

void VAchievementManager::LoadFrom(TXmlNode& root) {
    mAchievements.clear();
    mNewlyEarned.clear();
    // One index runs over every achievement in file order, damaged and repeated ones included, so
    // adding or moving an achievement in the file shifts which saved byte each later one reads.
    int index = 0;
    ReadCounts counts;
    TString tag;
    TXmlNode* child = nullptr;
    for (root.ResetChildIterator(); root.NextChild(tag, child);) {
        // Only top-level "achievements" elements are read, in any letter case; if there are
        // several, they share the running index.
        if (LowerCase(tag) == "achievements") LoadCategory(*child, TString(), index, counts);
    }
    // A repeated name keeps the last achievement in the map, and the index of each earlier one
    // goes unused.
    for (const auto& [key, count] : counts) {
        if (count < 2) continue;
        DebugLog("VAchievementManager: %s: achievement \"%s\" is there %i times; the last stands", mFileName.c_str(),
                 key.second.c_str(), count);
    }
}

// The achievements standing in the element; categories inside the top
// "achievements" element bring their own.
void VAchievementManager::LoadCategory(TXmlNode& parent, const TString& category, int& index, ReadCounts& counts) {
    TString tag;
    TXmlNode* child = nullptr;
    for (parent.ResetChildIterator(); parent.NextChild(tag, child);) {
        TString kind = LowerCase(tag);
        // Categories nest one level only: a category element inside a category is ignored, and
        // achievements outside any category get the empty category.
        if (kind == "achievementcategory" && category.Length() == 0) {
            LoadCategory(*child, child->GetAttribute("name"), index, counts);
        } else if (kind == "achievement") {
            auto achievement = VAchievement::Create(child->GetAttribute("name"), category, index++);
            TString problem = achievement->Load(*child);
            if (problem.Length() > 0) {
                DebugLog("VAchievementManager: %s: achievement \"%s\" is damaged: %s", mFileName.c_str(),
                         achievement->GetName().c_str(), problem.c_str());
            }
            // Names are lower-cased by VAchievement, so names that differ only in case collide; a
            // damaged achievement is still stored.
            mAchievements[category][achievement->GetName()] = achievement;
            ++counts[{category, achievement->GetName()}];
        }
    }
}

void VAchievementManager::ForEach(const std::function<void(const std::shared_ptr<VAchievement>&)>& visit) const {
    for (const auto& [category, achievements] : mAchievements) {
        for (const auto& [name, achievement] : achievements) visit(achievement);
    }
}

void VAchievementManager::LoadProgress() {
    ForEach([](const std::shared_ptr<VAchievement>& achievement) { achievement->LoadEarned(); });
}

std::shared_ptr<VAchievement> VAchievementManager::GetAchievement(const TString& category,
                                                                  const TString& name) const {
    auto inCategory = mAchievements.find(category);
    if (inCategory == mAchievements.end()) return nullptr;
    auto found = inCategory->second.find(LowerCase(name));
    return found == inCategory->second.end() ? nullptr : found->second;
}

bool VAchievementManager::IsEarned(const TString& name, const TString& category) const {
    std::shared_ptr<VAchievement> achievement = GetAchievement(category, name);
    return achievement && achievement->IsEarned();
}

void VAchievementManager::Award(const TString& name, const TString& category) {
    if (std::shared_ptr<VAchievement> achievement = GetAchievement(category, name)) achievement->SetEarned(true);
}

void VAchievementManager::Revoke(const TString& name, const TString& category) {
    std::shared_ptr<VAchievement> achievement = GetAchievement(category, name);
    if (!achievement) return;
    if (achievement->GetValueName().Length() > 0) {
        VValueManager::Get()->SetValue(achievement->GetValueName(), 0, true);
    }
    achievement->SetEarned(false);
}

bool VAchievementManager::Check(float value, const TString& name, const TString& category, bool award) {
    std::shared_ptr<VAchievement> achievement = GetAchievement(category, name);
    // Earned ones answer false, so repeated checks never award or list an achievement twice.
    if (!achievement || achievement->IsEarned() || !achievement->Evaluate(value)) return false;
    if (award) achievement->SetEarned(true);
    return true;
}

void VAchievementManager::AwardNewAchievements(const TString& filter, bool show, int hold) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    for (const auto& [category, achievements] : mAchievements) {
        // A non-empty filter must match a category exactly, so achievements of the empty category
        // are checked only with an empty filter.
        if (filter.Length() > 0 && category != filter) continue;
        for (const auto& [name, achievement] : achievements) {
            float value = values->GetReal(achievement->GetValueName(), 0);
            // mNewlyEarned keeps growing across calls until ShowNewAchievements takes it.
            if (Check(value, name, category, true)) mNewlyEarned.push_back(achievement);
        }
    }
    if (mNewlyEarned.empty()) return;
    RecordInStatistics();
    if (show) ShowNewAchievements(hold);
}

void VAchievementManager::RecordInStatistics() const {
    TGameState* statistics = TGameState::Get();
    if (!statistics) return;
    TString earned = statistics->GetState(kEarnedStatistic);
    // The value "-1" counts as no list; with "gold" stored and "silver" new, the statistic becomes
    // "gold,silver".
    if (earned == "-1") earned = TString();
    for (const std::shared_ptr<VAchievement>& achievement : mNewlyEarned) {
        if (earned.Length() > 0) earned += ",";
        earned += achievement->GetName();
    }
    statistics->SetState(kEarnedStatistic, earned);
}

void VAchievementManager::ShowNotification(const AchievementList& list, int hold) {
    TWindowManager* windows = TWindowManager::GetInstance();
    TModalWindow* top = windows ? windows->GetTopModal() : nullptr;
    // Nothing is shown without a top modal window to host it.
    if (list.empty() || !top) return;
    auto* holder = new TWindow();
    // The script builds the notification inside a temporary holder window, and it is then taken
    // out of that window.
    windows->RunWindowScript(holder, kNotificationScript);
    VRewardNotify* notification = TakeNotification(*holder);
    delete holder;
    if (!notification) {
        DebugLog("VAchievementManager: %s made no \"reward_notify\"", kNotificationScript);
        return;
    }
    notification->ShowRewards(list);
    // It is placed before it joins the open list, so it is not compared with itself.
    PlaceBelowOpenNotifications(*notification);
    top->AddChild(notification, true);
    mOpenNotifications.push_back(notification);
    // Its animation needs the modal it now lives in.
    notification->StartAnimation();
    std::shared_ptr<bool> flag;
    // A notification with hold 0 gets a shared flag that HideNotification sets; any other hold
    // gets none.
    if (hold == 0) {
        flag = std::make_shared<bool>(false);
        mHoldFlags.push_back(flag);
    }
    notification->SetHold(hold, flag);
}

void VAchievementManager::PlaceBelowOpenNotifications(VRewardNotify& notification) const {
    TRect rect = notification.GetRect();
    // One pass in list order, and each overlap pushes it down by that window's height. Example: at
    // top 10 over an open window spanning 10..60, it moves to 60; if the next open window spans
    // 60..110, it moves on to 110.
    for (const VRewardNotify* open : mOpenNotifications) {
        if (!Overlaps(open->GetRect(), rect)) continue;
        rect.top += open->GetHeight();
        rect.bottom += open->GetHeight();
    }
    notification.SetPosition(rect.left, rect.top);
}

void VAchievementManager::DropNotification(VRewardNotify* notification) {
    // Only the pointer leaves the list; the window itself is not touched.
    mOpenNotifications.remove(notification);
}

void VAchievementManager::GetMedalsXml(TString& out) const {
    // The output is cleared first; each medal name is XML-escaped and each line ends in CR LF.
    out = TString();
    ForEach([&out](const std::shared_ptr<VAchievement>& achievement) {
        if (!achievement->IsEarned() || achievement->GetMedal().Length() == 0) return;
        out += TString("<medal name=\"") + XmlEscape(achievement->GetMedal()) + "\" per=\"type\"/>\r\n";
    });
}

void VAchievementManager::AwardAll() {
    ForEach([](const std::shared_ptr<VAchievement>& achievement) { achievement->SetEarned(true); });
}

void VAchievementManager::RevokeAll() {
    ForEach([this](const std::shared_ptr<VAchievement>& achievement) {
        // Revoke also sets each watched value back to 0.
        Revoke(achievement->GetName(), achievement->GetCategory());
    });
}

void VAchievementManager::ListAll(AchievementList& out) const {
    ForEach([&out](const std::shared_ptr<VAchievement>& achievement) { out.push_back(achievement); });
}

void VAchievementManager::ListEarned(AchievementList& out) const {
    ForEach([&out](const std::shared_ptr<VAchievement>& achievement) {
        if (achievement->IsEarned()) out.push_back(achievement);
    });
}

void VAchievementManager::CheckAllAchievements(TString filter, bool show, int hold) {
    AwardNewAchievements(filter, show, hold);
}

void VAchievementManager::ShowNewAchievements(int hold) {
    AchievementList shown;
    // Swapping empties mNewlyEarned before showing, so a later call has nothing to show until more
    // are earned.
    shown.swap(mNewlyEarned);
    ShowNotification(shown, hold);
}

void VAchievementManager::HideNotification() {
    // Each notification holding one of these flags sees it set; the flags are forgotten
    // afterwards.
    for (const std::shared_ptr<bool>& flag : mHoldFlags) *flag = true;
    mHoldFlags.clear();
}
