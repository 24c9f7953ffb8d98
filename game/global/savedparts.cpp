/*
 * Tells which parts of a player's saved game lost pairs when the players file loaded. A fixed
 * table gives each part a label, its plain keys, and prefixes for keys kept per location.
 * LostSavedParts walks the table in order and asks TPrefs::WasLost about each key for the given
 * user.
 */
#include "game/global/savedparts.h"

#include "foundation/settings/prefs.h"

namespace {

struct TSavedPart {
    const char* label;
    std::vector<const char*> keys;
    // Keys of one pair a location: the prefix, then the location's name.
    std::vector<const char*> perLocation;
};

// The progress blocks, the saved named values and the sound options.
const TSavedPart kSavedParts[] = {
    {"lost_money", {"current_worth"}, {}},
    {"lost_levels",
     {"current_level", "highest_level", "level", "level_status", "level_best_score", "level_score",
      "num_levels_mastered", "do_map_transition"},
     {"completed_"}},
    {"lost_upgrades", {"num_char_upgrades"}, {"upgrades_"}},
    {"lost_story", {}, {"plot_", "plot_value_"}},
    {"lost_medals", {"achievements"}, {}},
    {"lost_tips", {"show_tutorials", "tutorials"}, {}},
    {"lost_totals",
     {"score", "total_worth", "num_bars", "num_truffles", "num_infusions", "num_disposed", "num_served", "num_angry",
      "num_sauce_sold", "num_deliveries"},
     {}},
    {"lost_sound", {"soundlevel", "musiclevel", "soundoff"}, {}},
};

// Returns true at the first lost key. Each per-location prefix is joined to every name in
// kLocationNames, so "completed_" alone stands for six keys.
bool PartLost(const TPrefs& prefs, int user, const TSavedPart& part) {
    for (const char* key : part.keys) {
        if (prefs.WasLost(user, key)) return true;
    }
    for (const char* prefix : part.perLocation) {
        for (const char* location : kLocationNames) {
            if (prefs.WasLost(user, TString(prefix) + location)) return true;
        }
    }
    return false;
}

}  // namespace

// Labels come out in table order, each at most once; when nothing was lost the list is empty.
std::vector<const char*> LostSavedParts(const TPrefs& prefs, int user) {
    std::vector<const char*> lost;
    for (const TSavedPart& part : kSavedParts) {
        if (PartLost(prefs, user, part)) lost.push_back(part.label);
    }
    return lost;
}
