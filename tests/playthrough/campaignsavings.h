// What the steady player (a click every 1.5 s of level time) of the story
// played in order had earned in the level's location by the level's upgrade
// shop, spent or banked: bench/campaign_table's "earned" column of that run.
// A player set up at a level with these savings shops as that run did.
#pragma once

inline constexpr int kCampaignSavings[60] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
