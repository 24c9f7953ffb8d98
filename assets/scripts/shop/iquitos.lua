-- The fifth location, a river town in the rainforest: leaf-green walls and
-- dark mahogany counters. Runs after "posse.lua", whose Customer makes a
-- customer kind.
local Location = ReadFile("scripts/shop/floor.lua")

return Location("iquitos",
{
    boatman = Customer("boatman", 105000, 130),
    botanist = Customer("botanist", 120000, 190),
})
