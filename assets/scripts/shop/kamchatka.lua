-- The fourth location, a harbour among snow-capped volcanoes: slate walls
-- and pale birch counters. Runs after "posse.lua", whose Customer makes a
-- customer kind.
local Location = ReadFile("scripts/shop/floor.lua")

return Location("kamchatka",
{
    ranger = Customer("ranger", 100000, 120),
    skier = Customer("skier", 115000, 180),
})
