-- The level screen: the shop floor of the current level with its HUD, over
-- the floor picture, and the layer of floating texts in front of it. The
-- screen loads the level, asks for the pre-level shop, and the game counts
-- as played until the level closes.
ReadFile("scripts/dialogparts.lua")
-- The common customers first: the location's own kinds are made with them.
ReadFile("scripts/shop/posse.lua")

local kHudFont = { "myriad_pro", 22, Color(255, 224, 156) }
local kHudSmallFont = { "myriad_pro", 16, Color(236, 206, 166) }
local kHudFigureFont = { "myriad_pro", 20, Color(255, 224, 156) }
local kHudBoard = "ui/backgrounds/title_board.png"
local kBoardCorner = 16
-- The story's levels, not endless mode.
local kStory = GetCurrentGameMode() == 0

-- A dark sign of the HUD with its windows on it.
local function Board(name, x, y, w, h, windows)
    windows.name = name
    windows.x = x
    windows.y = y
    windows.w = w
    windows.h = h
    windows.image = kHudBoard
    windows.x1 = kBoardCorner
    windows.x2 = kBoardCorner
    windows.y1 = kBoardCorner
    windows.y2 = kBoardCorner
    return KSplit9Image(windows)
end

local function HudText(name, x, y, w, h, font, label, flags)
    return Text
    {
        name = name, x = x, y = y, w = w, h = h, font = font, label = label,
        flags = flags or kHAlignLeft + kVAlignCenter,
    }
end

-- Each of the gauge's layers: the dial's face of that leg under the needle
-- and the sign beside it.
local function DialFace(leg)
    return Bitmap { name = "dial_face_" .. leg, x = 0, y = 0, image = "shop/hud/dial_face_" .. leg .. ".png" }
end
local function GaugeSign(sign)
    return Bitmap { name = "gauge_" .. sign, x = 38, y = 2, image = "shop/hud/gauge_" .. sign .. ".png" }
end

-- The six locations in the order of their levels, ten levels each.
local kLocations = { "grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun" }
local locations = {}
for _, key in ipairs(kLocations) do
    locations[key] = ReadFile("scripts/shop/" .. key .. ".lua")
end

-- The location of the current level (the first before any is chosen); its
-- register digits are those of the level's location.
local function CurrentLocation()
    local index = 1
    while index < table.getn(kLocations) and GetCurrentLevel() > 10 * index do
        index = index + 1
    end
    return locations[kLocations[index]]
end
local location = CurrentLocation()

-- Endless mode has no quests: where the story's quest board hangs, a sign
-- counts the level's takings on a register and the angry customers, clear
-- of the customers' thought bubbles.
local function EndlessRegister()
    if kStory then
        return function() end
    end
    return Board("register_board", 214, 0, 260, 38,
    {
        VRegister
        {
            name = "register", x = 10, y = 3, w = 6 * location.digit.w, h = 32, numDigits = 6,
            digit = location.digit,
        },
        HudText("anger_label", 146, 4, 50, 30, kHudSmallFont, "hud_angry"),
        HudText("anger_score", 196, 4, 56, 30, kHudFont),
    })
end

-- The score sign's figures beside the dial: endless mode's scores on one
-- line, the story's under the day's takings.
local kHudRowFont = { "myriad_pro", 15, Color(236, 206, 166) }
local kHudRowFigureFont = { "myriad_pro", 16, Color(255, 224, 156) }
local kHudTakingsFont = { "myriad_pro", 18, Color(255, 236, 190) }
local kHudWaitingFont = { "myriad_pro", 14, Color(170, 226, 140) }
-- The story's two lines need a sign a little taller than the others,
-- still clear of the bubbles over the counters below it.
local kScoreBoardHeight = 38
local kGaugeY = 3
if kStory then
    kScoreBoardHeight = 44
    kGaugeY = 6
end
local function StoryScores()
    if not kStory then
        return Group
        {
            HudText("goal_label", 76, 4, 36, 30, kHudSmallFont),
            HudText("goal_score", 110, 4, 68, 30, kHudFigureFont),
            HudText("mastery_label", 180, 4, 60, 30, kHudSmallFont),
            HudText("mastery_score", 238, 4, 70, 30, kHudFigureFont),
        }
    end
    return Group
    {
        HudText("takings_label", 78, 6, 56, 17, kHudRowFont, "hud_takings"),
        HudText("takings_score", 134, 6, 66, 17, kHudTakingsFont),
        HudText("takings_on_counters", 200, 6, 106, 17, kHudWaitingFont),
        HudText("goal_label", 78, 23, 34, 17, kHudRowFont, "hud_goal"),
        HudText("goal_score", 112, 23, 70, 17, kHudRowFigureFont),
        HudText("mastery_label", 182, 23, 58, 17, kHudRowFont, "hud_mastery"),
        HudText("mastery_score", 240, 23, 66, 17, kHudRowFigureFont),
    }
end

-- The clock's top on its sign. The HUD raises endless mode's clock by
-- kEndlessClockRaise, so the script sets it that much lower.
local kClockY = 8
local kEndlessClockRaise = 10
local clockY = kClockY
if not kStory then
    clockY = kClockY + kEndlessClockRaise
end

-- Two low signs along the top edge, clear of the customers' thought
-- bubbles: on the left the sweep of the time left, the time and the level;
-- on the right the takings' dial and gauge and the goal and mastery scores.
local kHud = VShopHud
{
    name = "shop_hud", x = 0, y = 0, w = 800, h = 80,
    Board("clock_board", 8, 0, 200, 38,
    {
        Bitmap { name = "clock_face", x = 8, y = 3, image = "shop/hud/clock_face.png" },
        KSweepDial
        {
            name = "timer_sweep", x = 8, y = 3, w = 32, h = 32, center_x = 16, center_y = 16,
            sweep = "shop/hud/clock_sweep.png", overlay = "shop/hud/clock_ring.png", startpos = 1,
        },
        RTimer
        {
            name = "game_timer", x = 46, y = clockY, w = 64, h = 30, font = kHudFont,
            flags = kHAlignLeft + kVAlignCenter, isincrementing = false,
        },
        HudText("level_name", 110, 4, 84, 30, kHudSmallFont),
    }),
    Board("score_board", 480, 0, 312, kScoreBoardHeight,
    {
        -- The takings fill the dial to the goal on a bronze face, then from
        -- the goal to mastery on a green one ringed in gold, the gold coin
        -- beside it ticked: the second leg reads as the goal reached. Past
        -- mastery the coin carries a star.
        BLayeredWindow
        {
            name = "progress_gauge", x = 8, y = kGaugeY, w = 66, h = 32,
            SelectLayer(0), DialFace("goal"), GaugeSign("below"),
            SelectLayer(1), DialFace("mastery"), GaugeSign("past"),
            SelectLayer(2), DialFace("anger"), GaugeSign("anger"),
        },
        -- Over the gauge's coin, shown by the HUD once mastery is passed.
        Bitmap { name = "gauge_mastered", x = 8 + 38, y = kGaugeY + 2, image = "shop/hud/gauge_mastered.png" },
        KDial
        {
            name = "dialPower", x = 8, y = kGaugeY, w = 32, h = 32, center_x = 16, center_y = 16,
            needle = "shop/hud/dial_needle.png", needle_regx = 2, needle_regy = 13, minrot = -1.5708, maxrot = 1.5708,
        },
        -- Room for the five figures of the last locations' scores. Endless
        -- mode has no goal, so its sign names none. A story day reads out
        -- its takings over the scores, with the money lying on the
        -- counters, which counts once collected, beside them.
        StoryScores(),
    }),
    EndlessRegister(),
}

-- The active quests hang from the top edge between the two signs: their
-- names and progress ("now / goal") over a panel that ends below the lines.
-- One quest shows at a time, the next after four seconds, so the panel
-- stays above the customers' bubbles. The name reads from the left and its
-- progress from the right on the line below, as a long name and a long
-- progress ("3 angry customers (none allowed)") do not fit on one line. A
-- quest is cream while its goal is not reached, green once it holds, red
-- once it is missed.
local kQuestFont = { "myriad_pro", 14, Color(255, 240, 214) }
local kQuests = VQuestWindow
{
    name = "quest_window", x = 214, y = 0, w = 260, h = 80, marginY = 3, lines = 1, pageTime = 4000,
    progressbelow = 1,
    colors = { Color(255, 240, 214), Color(150, 230, 120), Color(255, 140, 120) },
    outlinecolor = Color(40, 20, 8), outlinesize = 1,
    Bitmap { name = "background", x = 0, y = 0, w = 260, h = 80, image = "shop/hud/quest_panel.png" },
    Text
    {
        name = "txt_quest_names", x = 10, y = 1, w = 240, h = 72, font = kQuestFont,
        flags = kHAlignLeft + kVAlignTop,
    },
    Text
    {
        name = "txt_quest_status", x = 10, y = 1, w = 240, h = 72, font = kQuestFont,
        flags = kHAlignRight + kVAlignTop,
    },
}

MakeDialog
{
    -- Opaque at full alpha, the floor hides the screens below it, which are
    -- then not drawn.
    RWindow
    {
        name = "shop_floor", x = 0, y = 0, w = 800, h = 600, image = "shop/floor.png", imagealpha = 1,
        -- Made first, the screen moves it in front of itself.
        RActiveTextLayer { name = "text_window", x = 0, y = 0, w = 800, h = 600 },
        ShopWindow
        {
            name = "shop", x = 0, y = 0, w = 800, h = 600,
            location_grytviken = locations.grytviken,
            location_namche = locations.namche,
            location_krakatoa = locations.krakatoa,
            location_kamchatka = locations.kamchatka,
            location_iquitos = locations.iquitos,
            location_gaberoun = locations.gaberoun,
            posse = posse,
            tutorials = ReadFile("scripts/shop/tutorials.lua"),
            kHud,
            kQuests,
        },
    },
}

LevelSetup()
ReadyForPrelevel()
InsideGame(true)
