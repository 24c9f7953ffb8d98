-- The tutorials of the shop floor: each one a list of steps, every step a
-- cream panel with its text and the floor's objects it points out. The
-- level screen hands this table to the tutorial manager. No tutorial names
-- a window: clicks reach the floor, which takes them only on the objects
-- that the step opens.
local kPanel = { anim = false, { file = "ui/backgrounds/split9_dialog_small.png" } }
local kCorner = 24
local kFont = { "myriad_pro", 18, Color(74, 40, 20) }
local kButtonFont = { "myriad_pro", 18, Color(20, 52, 96) }

-- A small oval button centred on (x, y), its label on it.
local function Button(name, label, x, y)
    return
    {
        name = name, label = label, x = x, y = y, font = kButtonFont,
        assets =
        {
            button =
            {
                anim = false,
                { file = "ui/buttons/tutorial_default.png" },
                { state = "over", file = "ui/buttons/tutorial_over.png" },
            },
        },
    }
end

-- A step's panel at (x, y) with its text; the keys of step add the rest.
local function Step(label, x, y, w, h, step)
    step.label = label
    step.x = x
    step.y = y
    step.w = w
    step.h = h
    step.x1 = kCorner
    step.x2 = kCorner
    step.y1 = kCorner
    step.y2 = kCorner
    step.font = kFont
    step.margin = { 20, 14, 20, 14 }
    step.assets = { background = kPanel }
    return step
end

-- A step that waits for a move on the floor: a click it holds back is
-- answered with its line of what it waits for ("<label>_waits").
local function MoveStep(label, x, y, step)
    step.waits = label .. "_waits"
    return Step(label, x, y, 380, 100, step)
end

-- A step read at leisure: the player moves on with its button, which has
-- the panel's bottom to itself, under the words.
local function ReadingStep(label, x, y, step)
    step = Step(label, x, y, 380, 150, step or {})
    step.margin = { 20, 14, 20, 52 }
    step.trigger_objects = step.trigger_objects or {}
    table.insert(step.trigger_objects, { "tutorial_next", 1 })
    step.button = Button("tutorial_next", "tutorial_next", 290, 120)
    return step
end

-- Below the counters' right end, where it covers no customer's order.
local kSkip = Button("tutorial_skip", "tutorial_skip", 700, 340)

-- A tip the first time the floor shows a machine ("floor_machine", named by
-- its kind) or a customer shows a kind of order ("order_kind"): its panel
-- over the floor, read on with Next, while the station or the customer of
-- the event ("$trigger"), and the station named, stay lit and the rest of
-- the floor dims. The level waits meanwhile. In the story, and in endless
-- mode, whose steps bring machines and options as the story's levels do.
local kEveryMode = { 0, 1, 2, 3 }
local kEndlessModes = { 1, 2, 3 }
local function Tip(slot, trigger, kind, label, station, modes)
    return
    {
        slot = slot, trigger_type = trigger, trigger_object = kind, modes = modes or kEveryMode, skip = kSkip,
        steps = { ReadingStep(label, 210, 300, { highlight_objects = { "$trigger", station } }) },
    }
end

-- Each tutorial's "slot" is the byte of the player's saved block that keeps
-- how far she got in it: a slot never changes or is reused, and a new
-- tutorial takes the next free one.
return
{
    -- The first level, as it plays: the player visits the first customer,
    -- who orders; the mixer makes the bar once its option is chosen; the
    -- bar is taken to the press, shaped there and handed to the customer,
    -- whose coins on the counter are collected.
    -- Steps that wait on the floor let the level run; value 2 moves on when
    -- the object's hold ends, 3 when the player uses the station, and 0 only
    -- lets the player click the object (a customer clicks through to their
    -- counter).
    tutorial_intro =
    {
        slot = 1,
        trigger_type = "customer_arrival", trigger_object = "first_customer",
        minlevel = 1, maxlevel = 1, modes = { 0 }, skip = kSkip,
        steps =
        {
            MoveStep("tutorial_intro_1", 210, 300,
                { trigger_objects = { { "station01", 3 }, { "first_customer", 0 } } }),
            MoveStep("tutorial_intro_2", 210, 300,
                { trigger_objects = { { "first_customer", 2, action = false } }, pause = false }),
            MoveStep("tutorial_intro_3", 210, 300,
                { highlight_objects = { "first_customer" }, trigger_objects = { { "mixer_button1", 1 } } }),
            MoveStep("tutorial_intro_4", 210, 300,
                { trigger_objects = { { "station07", 2, action = false } }, pause = false }),
            MoveStep("tutorial_intro_5", 210, 300, { trigger_objects = { { "station07", 3 }, { "mixer", 0 } } }),
            MoveStep("tutorial_intro_6", 210, 300, { trigger_objects = { { "press_button1", 1 } } }),
            MoveStep("tutorial_intro_7", 210, 300,
                { trigger_objects = { { "station09", 2, action = false } }, pause = false }),
            MoveStep("tutorial_intro_8", 210, 300, { trigger_objects = { { "station09", 3 }, { "press", 0 } } }),
            MoveStep("tutorial_intro_9", 210, 330,
                { trigger_objects = { { "station01", 3 }, { "first_customer", 0 } } }),
            MoveStep("tutorial_intro_10", 210, 330, { trigger_objects = { { "station01", 3 } } }),
            ReadingStep("tutorial_intro_11", 210, 300, { dim = false }),
        },
    },
    -- The second level's new mixer option, when a customer first orders:
    -- either option moves on, so the player makes what the order shows.
    tutorial_machines =
    {
        slot = 2,
        trigger_type = "customer_order", minlevel = 2, maxlevel = 2, modes = { 0 }, skip = kSkip,
        steps =
        {
            MoveStep("tutorial_machines_1", 210, 300,
                { trigger_objects = { { "mixer_button1", 1 }, { "mixer_button2", 1 } } }),
        },
    },
    -- The upgrade shop before the fourth level.
    tutorial_upgrades =
    {
        slot = 3,
        minlevel = 4, maxlevel = 4, modes = { 0 }, skip = kSkip,
        steps = { ReadingStep("tutorial_upgrades_1", 210, 400, { dim = false, pause = false }) },
    },
    -- The first airship at the delivery station.
    tutorial_zepplin =
    {
        slot = 4,
        modes = { 0 }, skip = kSkip,
        steps = { ReadingStep("tutorial_zepplin_1", 210, 300, { highlight_objects = { "station14" } }) },
    },
    -- The machines, each the first time the floor shows it.
    tip_disposal = Tip(5, "floor_machine", "disposal", "tip_disposal_1"),
    tip_ingredient = Tip(6, "floor_machine", "ingredient", "tip_ingredient_1"),
    tip_display = Tip(7, "floor_machine", "display", "tip_display_1"),
    tip_topping = Tip(8, "floor_machine", "topping", "tip_topping_1"),
    tip_sauce = Tip(9, "floor_machine", "sauce", "tip_sauce_1"),
    tip_delivery = Tip(10, "floor_machine", "delivery", "tip_delivery_1"),
    tip_infusion = Tip(11, "floor_machine", "infusion", "tip_infusion_1"),
    tip_drink = Tip(12, "floor_machine", "drink", "tip_drink_1"),
    tip_conveyor = Tip(13, "floor_machine", "conveyor", "tip_conveyor_1"),
    -- The kinds of order, each the first time a customer shows one.
    tip_order_layers = Tip(14, "order_kind", "layers", "tip_order_layers_1"),
    tip_order_two_items = Tip(15, "order_kind", "two_items", "tip_order_two_items_1"),
    tip_order_sauce = Tip(16, "order_kind", "sauce", "tip_order_sauce_1", "station11"),
    tip_order_drink = Tip(17, "order_kind", "drink", "tip_order_drink_1", "station13"),
    -- The options of a chocolate ("chocolate_", "shape_", "ingredient_" and
    -- the option's number), each the first time a customer orders it: the
    -- press's truffle and novelty, the mixer's white, the ingredient
    -- machine's fruit and spice. The mixer's milk has the second level's
    -- tutorial in the story, this tip in endless mode.
    tip_order_shape_1 = Tip(18, "order_kind", "shape_1", "tip_order_truffle_1", "station09"),
    tip_order_shape_2 = Tip(19, "order_kind", "shape_2", "tip_order_novelty_1", "station09"),
    tip_order_chocolate_2 = Tip(20, "order_kind", "chocolate_2", "tip_order_white_1", "station07"),
    tip_order_ingredient_1 = Tip(21, "order_kind", "ingredient_1", "tip_order_fruit_1", "station08"),
    tip_order_ingredient_2 = Tip(22, "order_kind", "ingredient_2", "tip_order_spice_1", "station08"),
    tip_order_chocolate_1 = Tip(23, "order_kind", "chocolate_1", "tip_order_milk_1", "station07", kEndlessModes),
    -- The start of endless mode, in each of its difficulties.
    tutorial_endless_2 =
    {
        slot = 0,
        modes = { 1, 2, 3 }, skip = kSkip,
        steps = { ReadingStep("tutorial_endless_1", 210, 300) },
    },
}
