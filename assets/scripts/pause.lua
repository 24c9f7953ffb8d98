-- The pause dialog of a level: Resume goes back to the play (Return and
-- Escape too), Options opens the options over it, To the map leaves the
-- level for the story's map and Menu for the main menu. It is a low band
-- along the bottom edge, over the machines' bench: a player who pauses to
-- plan still reads every counter, customer, bubble and word of the floor.
ReadFile("scripts/dialogparts.lua")

local kStory = GetCurrentGameMode() == 0
local kBandX, kBandY, kBandWidth, kBandHeight = 6, 538, 788, 58
local kTitleWidth = 128
-- The oval buttons drawn smaller, their labels in a font to match.
local kButtonScale = 0.7
local kButtonWidth, kButtonHeight = 220 * kButtonScale, 60 * kButtonScale
local kSmallButtonFont = { "myriad_pro", 20, Color(20, 52, 96) }
local kGap = 8

-- The level's modal goes, and this dialog above it; the story's loop of
-- maps opens the map again when asked.
local function LeaveLevel(toMap)
    return function()
        InsideGame(false)
        gBackToMap = toMap
        PopModal("scripts/loading.lua")
    end
end

local buttons = {
    { "resume", "button_resume", function()
        InsideGame(true)
        CloseWindow()
    end, kPressedByEnterAndEscape },
    { "options", "menu_options", function() DoModal("scripts/options.lua") end },
}
if kStory then
    table.insert(buttons, { "map", "button_map", LeaveLevel(true) })
end
table.insert(buttons, { "menu", "button_menu", LeaveLevel(false) })

local function BandButton(name, x, y, label, command, keys)
    keys = keys or {}
    return Button
    {
        name = name, x = x, y = y, graphics = kOvalButtonImages, scale = kButtonScale, command = command,
        default = keys.default, cancel = keys.cancel,
        Text
        {
            name = "label", x = 0, y = 0, w = kButtonWidth, h = kButtonHeight, label = label, font = kSmallButtonFont,
            flags = kHAlignCenter + kVAlignCenter,
        },
    }
end

local windows = {
    name = "pause", x = kBandX, y = kBandY, w = kBandWidth, h = kBandHeight,
    image = "ui/backgrounds/split9_dialog_small.png", x1 = 24, x2 = 24, y1 = 24, y2 = 24,
    RShrinkText
    {
        name = "message", x = 14, y = 4, w = kTitleWidth - 14, h = kBandHeight - 8, label = "pause_title",
        font = kDialogFont, flags = kHAlignCenter + kVAlignCenter,
    },
}
-- One row right of the title, the buttons spread over the rest of the band.
local count = table.getn(buttons)
local room = kBandWidth - kTitleWidth - 10
local spare = room - count * kButtonWidth
local step = kButtonWidth + kGap * 3
if spare < kGap * 3 * count then
    step = kButtonWidth + spare / count
end
local x = kTitleWidth + (room - (count * step - (step - kButtonWidth))) / 2
for i, b in ipairs(buttons) do
    table.insert(windows, BandButton(b[1], x, (kBandHeight - kButtonHeight) / 2, b[2], b[3], b[4]))
    x = x + step
end

MakeDialog { KSplit9Image(windows) }
-- The floor's words standing under the band move up clear of it.
if KeepWordsClear then
    KeepWordsClear()
end
