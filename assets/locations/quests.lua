-- The quests of the story: each measures a named value against its
-- threshold while the levels from minlevel to maxlevel are played, and pays
-- its reward at the end of the first of them in which the goal holds.
-- A worth is measured with the day's takings, before they are banked: a
-- saving goal asks what a player at a person's pace who buys the shop's
-- upgrades as it goes holds after a few days of its levels, not at their
-- first.
-- The quest board shows the value now against the goal, "$" before both
-- with format "currency", and the units after them.
-- A player's state of each quest is kept in the place of its key in byte
-- order: a new quest needs a key that sorts after the others. The quests of
-- the later locations begin "tour_" for that, and a quest's reward names an
-- upgrade of the catalogue of the location its levels lie in.
quests =
{
    morning_rush =
    {
        name = "quest_morning_rush", units = "quest_units_served",
        minlevel = 1, maxlevel = 3,
        compvalue = "served_this_level", compare = "greaterthan + equal", threshold = 4,
        rewardtype = "money", reward = "150",
    },
    nest_egg =
    {
        name = "quest_nest_egg",
        minlevel = 3, maxlevel = 6,
        compvalue = "current_worth", compare = ">=", threshold = 4000,
        format = "currency",
        rewardtype = "reveal", rewardcategory = "gameplay", reward = "kComfySeats",
    },
    regulars =
    {
        name = "quest_regulars", units = "quest_units_served",
        minlevel = 3, maxlevel = 8,
        compvalue = "num_served", compare = ">=", threshold = 40,
        rewardtype = "activate", rewardcategory = "station", reward = "kMixerQ1",
    },
    busy_day =
    {
        name = "quest_busy_day", units = "quest_units_served",
        minlevel = 5, maxlevel = 8,
        compvalue = "served_this_level", compare = ">=", threshold = 7,
        rewardtype = "money", reward = "300",
    },
    small_fortune =
    {
        name = "quest_small_fortune",
        minlevel = 7, maxlevel = 9,
        compvalue = "current_worth", compare = "not + less than", threshold = 9000,
        format = "currency",
        rewardtype = "money", reward = "500",
    },
    tour_namche_supplies =
    {
        name = "quest_tour_namche_supplies", units = "quest_units_served",
        minlevel = 11, maxlevel = 14,
        compvalue = "served_this_level", compare = ">=", threshold = 7,
        rewardtype = "reveal", rewardcategory = "gameplay", reward = "kComfySeats",
    },
    tour_namche_trade =
    {
        name = "quest_tour_namche_trade",
        minlevel = 15, maxlevel = 19,
        compvalue = "current_worth", compare = ">=", threshold = 8000,
        format = "currency",
        rewardtype = "money", reward = "600",
    },
    tour_krakatoa_calm =
    {
        name = "quest_tour_krakatoa_calm", units = "quest_units_angry",
        minlevel = 21, maxlevel = 25,
        compvalue = "angry_this_level", compare = "lessthan", threshold = 1,
        rewardtype = "reveal", rewardcategory = "gameplay", reward = "kComfySeats",
    },
    tour_krakatoa_output =
    {
        name = "quest_tour_krakatoa_output", units = "quest_units_made",
        minlevel = 26, maxlevel = 30,
        compvalue = "chocolates_made_this_level", compare = ">=", threshold = 8,
        rewardtype = "activate", rewardcategory = "aesthetic", reward = "kStation1",
    },
    tour_kamchatka_regulars =
    {
        name = "quest_tour_kamchatka_regulars", units = "quest_units_served",
        minlevel = 31, maxlevel = 35,
        compvalue = "num_served", compare = ">=", threshold = 240,
        rewardtype = "reveal", rewardcategory = "gameplay", reward = "kComfySeats",
    },
    tour_kamchatka_furs =
    {
        name = "quest_tour_kamchatka_furs",
        minlevel = 36, maxlevel = 39,
        compvalue = "current_worth", compare = "greaterthan + equal", threshold = 5500,
        format = "currency",
        rewardtype = "money", reward = "900",
    },
    tour_iquitos_river =
    {
        name = "quest_tour_iquitos_river", units = "quest_units_served",
        minlevel = 41, maxlevel = 45,
        compvalue = "served_this_level", compare = ">=", threshold = 8,
        rewardtype = "reveal", rewardcategory = "gameplay", reward = "kComfySeats",
    },
    tour_iquitos_tidy =
    {
        name = "quest_tour_iquitos_tidy", units = "quest_units_wasted",
        minlevel = 46, maxlevel = 50,
        compvalue = "disposed_this_level", compare = "lessthan", threshold = 3,
        rewardtype = "activate", rewardcategory = "aesthetic", reward = "kBackground1",
    },
    tour_gaberoun_oasis =
    {
        name = "quest_tour_gaberoun_oasis", units = "quest_units_served",
        minlevel = 51, maxlevel = 55,
        compvalue = "served_this_level", compare = ">=", threshold = 8,
        rewardtype = "reveal", rewardcategory = "gameplay", reward = "kComfySeats",
    },
    tour_gaberoun_caravan =
    {
        name = "quest_tour_gaberoun_caravan",
        minlevel = 56, maxlevel = 59,
        compvalue = "current_worth", compare = "not + less than", threshold = 5000,
        format = "currency",
        rewardtype = "money", reward = "1500",
    },
}
