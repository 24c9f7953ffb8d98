// The parts of a player's saved game as the player knows them (money, levels,
// upgrades...), each by the keys its pairs are stored under, and the
// locations whose keys each player keeps one of.
#pragma once

#include <vector>

class TPrefs;

inline constexpr const char* kLocationNames[] = {"grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun"};

// The string labels of the parts of the user's saved game that lost pairs
// as the players file loaded (TPrefs::WasLost), in the order they are told.
std::vector<const char*> LostSavedParts(const TPrefs& prefs, int user);
