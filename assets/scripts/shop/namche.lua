-- The second location, a village below snowy peaks: saffron walls and red
-- lacquered counters. Its porters come down from the passes and its monks
-- from the monastery, both less patient after the long climb. Runs after
-- "posse.lua", whose Customer makes a customer kind.
local Location = ReadFile("scripts/shop/floor.lua")

return Location("namche",
{
    porter = Customer("porter", 95000, 100),
    monk = Customer("monk", 110000, 160),
})
